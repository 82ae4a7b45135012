// Playing the alarm sounds; see SoundPlayer.h.
#include "mainwnd/ui/SoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

// Holds one sound effect at a time; the constructor and destructor are defined here because
// unique_ptr needs the complete QSoundEffect.
CSoundPlayer::CSoundPlayer() = default;
CSoundPlayer::~CSoundPlayer() = default;

void CSoundPlayer::Play(const QString& file)
{
    if (file.isEmpty() || QMediaDevices::audioOutputs().isEmpty())
        return;
    if (m_sound && m_sound->isPlaying())
        return;
    // Kept as a member, since playback continues after Play returns.
    m_sound = std::make_unique<QSoundEffect>();
    m_sound->setSource(QUrl::fromLocalFile(file));
    m_sound->play();
}
