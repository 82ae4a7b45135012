// The editing behind the axis assignment and format dialog, without windows: the left and the
// right list of value axes (one per panel, each with its channels, limit-line flags and scale
// type) and the grids, on a copy of a view's arrangement that the view takes over on OK.
#pragma once

#include "graph/ViewLayout.h"

#include <vector>

class IViewChannels;

// A row of an axis list. Row 0 is "(New)" (panel -1); then, for the panels from the top one
// down to panel 0, one row per channel of that panel's axis.
struct AxisRow
{
    int panel = -1;
    int position = 0;
    bool first = false; // the first row of its axis
};

// Why a channel cannot go where the user points.
enum class AddCheck
{
    Allowed,
    NoChannel,   // nothing chosen
    OnAxis,      // the axis already shows the channel
    OtherUnit,   // the axis shows another unit
    NoFreePanel, // all panels have an axis on that side
    AxisFull,    // the axis holds the most channels an axis can
};

class CAxisAssignment
{
public:
    // Works on a copy of `current`; the axes of panels at or above its panel count are empty.
    CAxisAssignment(const ViewLayout& current, const IViewChannels& channels);

    const ViewLayout& Layout() const { return m_layout; }
    std::vector<AxisRow> Rows(int side) const;

    // Whether channel `ch` can be added at row `row` of a side: on "(New)" a new axis on the
    // lowest panel without one, on a channel row the end of that row's axis.
    AddCheck CheckAdd(int side, int row, int ch) const;
    // Adds it when CheckAdd allows; returns the row that shows it, or -1 (nothing changed).
    int Add(int side, int row, int ch);

    // Removes the channel of a row; its axis is gone with its last channel, and the axes of the
    // panels above stay where they are.
    void DeleteChannel(int side, int row);
    // Removes the axis of a row's panel; the axes of the panels above on that side move down.
    void DeleteAxis(int side, int row);
    void DeleteAll(int side);

    // Switches every limit line of every position on both sides on or off.
    void SetAllLimits(bool on);
    // On the first row of an axis only.
    void ToggleLogarithmic(int side, int row);
    void ToggleUpperLimit(int side, int row);
    void ToggleLowerLimit(int side, int row);
    void SetGrid(int k, bool on) { m_layout.grid[k] = on ? 1 : 0; }

    // The arrangement for the view: the panels from panel 0 up to the first panel with neither
    // a left nor a right axis (at least one); panel 0 is active when that count changed.
    ViewLayout Result() const;

private:
    // The row's axis entry; panel -1 for "(New)" and rows that do not exist.
    AxisRow At(int side, int row) const;
    int FirstFreePanel(int side) const;
    int RowOf(int side, int panel, int position) const;

    ViewLayout m_layout;
    const IViewChannels& m_channels;
    int m_panelCount;
};

// The number of panels of a layout after the format dialog: counted from panel 0 upward,
// the panels before the first one that has neither a left nor a right axis; at least 1.
int FormattedPanelCount(const ViewLayout& layout);
