// The current data bar: a dockable bar with one tile per channel shown, the channel's symbol,
// name and live value in the colour of its limit state, and a relay lamp for channels with a
// relay. The geometry comes from ComputeCurDataBarLayout; this only paints.
#pragma once

#include "channels/ChanConf.h"
#include "mainwnd/CurDataBarLayout.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QFont>
#include <array>

class CChannelSymbols;

// The owner-drawn symbol button of a tile; it remembers the channel it shows.
class CChannelButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CChannelButton(QWidget* parent = nullptr);
    void SetChannel(int channel, const QPixmap& symbol);
    int Channel() const { return m_channel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_channel = -1;
    QPixmap m_symbol;
};

class CCurDataBarTiles;

class CCurDataBar : public QDockWidget
{
    Q_OBJECT
public:
    // One symbol button per tile the bar can show; the first kCommandButtons give a command.
    static constexpr int kButtons = DataBarCapacity;
    static constexpr int kCommandButtons = 30;
    // The command of the first tile's button; tile i sends this + i.
    static constexpr int FirstCommandButtonId = 1017;

    CCurDataBar(CChannelConfig& config, const CChannelSymbols& symbols, QWidget* parent = nullptr);

    // Recomputes the layout and repaints the whole bar (after channels, limits, options or
    // units changed).
    void RefreshBar();
    // Shows `value` (base unit) in tile `slot` and repaints its value area.
    void UpdateTile(int slot, double value);

    const CurDataBarLayout& Layout() const;
    CChannelButton* Button(int slot) const { return m_buttons[std::size_t(slot)]; }
    // The value a tile shows now (base unit).
    double ShownValue(int slot) const;

Q_SIGNALS:
    // A symbol button of the first kCommandButtons tiles was clicked: command 1017 + slot.
    void ChannelCommand(int commandId);

private:
    friend class CCurDataBarTiles;
    void ApplyLayout();

    CChannelConfig& m_config;
    const CChannelSymbols& m_symbols;
    CCurDataBarTiles* m_tiles;
    std::array<CChannelButton*, kButtons> m_buttons{};
};
