// The Sound page of the Options sheet (dialog 5050): the sound files each switched-on channel
// plays when it rises above its upper or falls below its lower alarm threshold. The page
// edits its own copy of all 100 pairs; the sheet hands them to the live loop after OK.
#pragma once

#include "channels/ChannelRecord.h"
#include "mainwnd/ui/SoundPlayer.h"

#include <QString>
#include <QWidget>
#include <array>

class CChannelConfig;
class QLineEdit;
class QListWidget;

struct SoundPageValues
{
    // Per channel; an empty text is no sound (also for a sound the user cleared).
    std::array<QString, ChannelCount> upper;
    std::array<QString, ChannelCount> lower;
};

class CSoundPage : public QWidget
{
public:
    CSoundPage(const CChannelConfig& config, const SoundPageValues& sounds,
               QWidget* parent = nullptr);

    // False, after telling the user why and showing the field, when a file the user chose
    // here is missing or not a sound file. Files the user left alone are not judged.
    bool Validate();
    // All 100 pairs: the edited ones of the listed channels, the others as they came.
    const SoundPageValues& Values() const { return m_values; }

private:
    void ShowChannel(int row);
    void Browse(QLineEdit* field);
    void Play(QLineEdit* field);
    // Tells the user what is wrong with `file`; false when nothing is.
    bool ReportUnplayable(const QString& file);

    QListWidget* m_channels = nullptr;
    QLineEdit* m_upper = nullptr;
    QLineEdit* m_lower = nullptr;
    SoundPageValues m_values;
    SoundPageValues m_opened;
    int m_channel = -1; // the channel whose files the fields show
    CSoundPlayer m_player;
};
