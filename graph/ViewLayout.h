// The persistent arrangement of one recording view: which channels each panel shows on which
// axis, their limit lines, scale types, grids, the visible ranges and the child frame's
// placement. The document stores it raw as one of the eight 2960-byte records of its layout
// block, so every field has a fixed little-endian offset.
#pragma once

#include "graph/PlotScale.h"
#include "recording/RecordIndex.h"

#include <cfloat>
#include <climits>
#include <cstdint>

inline constexpr int MaxPanels = 10;
inline constexpr int LeftSide = 0;
inline constexpr int RightSide = 1;
// The time axis, counted after the two value-axis sides where a choice names one of the three.
inline constexpr int TimeSide = 2;
// Grid switches: left axis, right axis, time axis.
inline constexpr int GridCount = 3;
// A saved value range that was never set.
inline constexpr double NoSavedValue = DBL_MAX;
// A placement coordinate that was never set.
inline constexpr std::int32_t NoPlacement = INT32_MIN;

// The child frame's window placement, as the desktop's placement record holds it.
struct FramePlacement
{
    std::int32_t length = 44;
    std::int32_t flags = 0;
    std::int32_t showCommand = 1;
    std::int32_t minimizedX = NoPlacement;
    std::int32_t minimizedY = NoPlacement;
    std::int32_t maximizedX = NoPlacement;
    std::int32_t maximizedY = NoPlacement;
    std::int32_t left = NoPlacement; // the normal rectangle
    std::int32_t top = NoPlacement;
    std::int32_t right = NoPlacement;
    std::int32_t bottom = NoPlacement;
};

struct ViewLayout
{
    static constexpr int Size = 2960;

    std::int32_t panelCount = 1; // 1..10; panel 0 is the bottom one
    std::int32_t activePanel = 0;
    std::int32_t channelCount[MaxPanels][2] = {}; // [panel][side], 0..10
    std::int32_t channel[MaxPanels][2][MaxAxisChannels];
    std::int32_t showUpperLimitLine[MaxPanels][2][MaxAxisChannels] = {};
    std::int32_t showLowerLimitLine[MaxPanels][2][MaxAxisChannels] = {};
    std::int32_t logarithmic[MaxPanels][2] = {};
    std::int32_t grid[GridCount] = {1, 1, 1};
    double savedLow[MaxPanels][2];  // lowest visible value per axis
    double savedHigh[MaxPanels][2]; // highest visible value per axis
    std::int32_t savedStart = 0;    // first visible time, 0 = none
    std::int32_t savedEnd = 0;      // last visible time, 0 = none
    std::int32_t followEnd = 1;     // the time scroll bar stood at its end
    FramePlacement placement;

    ViewLayout();

    // Reads a stored record. Counts that would index outside the arrays are brought back into
    // range (panel count outside 1..10 gives 1, an active panel beyond the count gives 0,
    // channel counts are clipped to 0..10); channel numbers are kept as stored, the view drops
    // those that name no defined channel when it restores itself.
    void Read(const char* bytes);
    void Write(char* bytes) const;

    // Empties one panel (no channels, flags off, nothing saved), as a panel that was never used.
    void ClearPanel(int panel);
    // Empties one axis of a panel.
    void ClearAxis(int panel, int side);
    // Moves everything of axis (fromPanel, fromSide) onto axis (toPanel, toSide) and leaves
    // the source empty.
    void MoveAxis(int fromPanel, int fromSide, int toPanel, int toSide);
    // Removes panel `panel`: the panels above move down one place with all their data.
    void RemovePanel(int panel);
    // Removes position i of an axis list; the entries behind it move up with their flags.
    void RemoveFromAxis(int panel, int side, int i);
};

// Layout number n (1..8) of a document's block; false, and the default layout, when n lies
// outside 1..8 or beyond the block's count.
bool GetLayout(const CLayoutBlock& block, int n, ViewLayout& layout);
// Stores layout number n (1..8) into the block.
void PutLayout(CLayoutBlock& block, int n, const ViewLayout& layout);
