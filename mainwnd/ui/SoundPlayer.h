// Plays the alarm sounds: asynchronously, from a file name, and never over a sound that is
// still playing (that one is then skipped). Without an audio output nothing is played,
// because a sound effect would only pretend to play.
#pragma once

#include <QString>
#include <memory>

class QSoundEffect;

class CSoundPlayer
{
public:
    CSoundPlayer();
    ~CSoundPlayer();

    void Play(const QString& file);

private:
    std::unique_ptr<QSoundEffect> m_sound;
};
