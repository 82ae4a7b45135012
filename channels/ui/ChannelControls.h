// The channel list and channel drop list used by the channel dialogs: each entry is a channel
// index, shown as the channel's small picture followed by its name; index -1 is "(none)".
#pragma once

#include <QComboBox>
#include <QListWidget>

class CChannelConfig;
class CChannelSymbols;

// How the controls show a channel index: its name and small picture, "(none)" for -1.
QString ChannelEntryText(const CChannelConfig& config, int ch);
QIcon ChannelEntryIcon(const CChannelConfig& config, const CChannelSymbols& symbols, int ch);

class CChannelListBox : public QListWidget
{
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    // Replaces the entries by `channels` (indices 0..99, or -1 for "(none)").
    void SetChannels(const CChannelConfig& config, const CChannelSymbols& symbols,
                     const QList<int>& channels);
    // The channel of the current entry, -1 when there is none.
    int CurrentChannel() const;
    void SetCurrentChannel(int ch);
};

class CChannelComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void SetChannels(const CChannelConfig& config, const CChannelSymbols& symbols,
                     const QList<int>& channels);
    int CurrentChannel() const;
    // Selects the entry of `ch`; a channel that is not listed selects nothing.
    void SetCurrentChannel(int ch);
};
