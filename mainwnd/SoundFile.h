// Sound files of the limit alarms: whether a file chosen on the Sound page can be played,
// judged by its contents (the alarms play WAV files only).
#pragma once

#include <QString>

enum class SoundFileCheck
{
    Playable,
    Missing,  // no such file, or a folder
    NotSound, // a file without the RIFF/WAVE header
};

SoundFileCheck CheckSoundFile(const QString& path);
