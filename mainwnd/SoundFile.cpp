// Sound files of the limit alarms; see SoundFile.h.
#include "mainwnd/SoundFile.h"

#include <QFile>
#include <QFileInfo>

SoundFileCheck CheckSoundFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return SoundFileCheck::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SoundFileCheck::Missing;
    // A WAV file opens with "RIFF", the chunk size and "WAVE".
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return SoundFileCheck::NotSound;
    return SoundFileCheck::Playable;
}
