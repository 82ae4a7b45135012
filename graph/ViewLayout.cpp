// The view layout record; see ViewLayout.h.
#include "graph/ViewLayout.h"

#include "recording/LittleEndian.h"

#include <algorithm>

namespace {

// Offsets of the stored record.
constexpr int kPanelCount = 0;
constexpr int kActivePanel = 4;
constexpr int kChannelCount = 8;
// Each array starts where the one before ends, with 4 bytes per integer: 8 + 4 * 10 * 2 = 88, then
// 88 + 4 * 10 * 2 * 10 = 888.
constexpr int kChannels = kChannelCount + 4 * MaxPanels * 2;               // 88
constexpr int kUpper = kChannels + 4 * MaxPanels * 2 * MaxAxisChannels;    // 888
constexpr int kLower = kUpper + 4 * MaxPanels * 2 * MaxAxisChannels;       // 1688
constexpr int kLogarithmic = kLower + 4 * MaxPanels * 2 * MaxAxisChannels; // 2488
constexpr int kGrid = kLogarithmic + 4 * MaxPanels * 2;                    // 2568
constexpr int kSavedLow = kGrid + 4 * GridCount + 4;        // 2584, after a reserved word
constexpr int kSavedHigh = kSavedLow + 8 * MaxPanels * 2;   // 2744
constexpr int kSavedStart = kSavedHigh + 8 * MaxPanels * 2; // 2904
constexpr int kSavedEnd = kSavedStart + 4;
constexpr int kFollowEnd = kSavedEnd + 4;
constexpr int kPlacement = kFollowEnd + 4; // 2916
constexpr int kPlacementSize = 44;

// These pin the stored format. Changing MaxPanels, MaxAxisChannels or GridCount would shift the
// later fields and misread saved records, so it stops the build instead.
static_assert(kChannels == 88 && kUpper == 888 && kLower == 1688 && kLogarithmic == 2488);
static_assert(kGrid == 2568 && kSavedLow == 2584 && kSavedHigh == 2744 && kSavedStart == 2904);
static_assert(kPlacement == 2916 && kPlacement + kPlacementSize == ViewLayout::Size);
static_assert(ViewLayout::Size == CLayoutBlock::LayoutSize);

// Visits every field with its offset, so reading and writing cannot disagree.
template <typename Layout, typename Int, typename Real>
void ForEachField(Layout& l, Int&& i32, Real&& f64)
{
    // Layout is deduced as const when Write calls this, so the same list of fields serves both
    // directions; the callbacks decide which way the bytes go.
    i32(kPanelCount, l.panelCount);
    i32(kActivePanel, l.activePanel);
    for (int p = 0; p < MaxPanels; ++p) {
        for (int s = 0; s < 2; ++s) {
            const int axis = p * 2 + s;
            i32(kChannelCount + 4 * axis, l.channelCount[p][s]);
            for (int i = 0; i < MaxAxisChannels; ++i) {
                // For p = 3, s = 1, i = 2 the axis is 7 and `at` is 4 * 72 = 288, which puts the
                // channel at 88 + 288 = 376 and its upper flag at 1176.
                const int at = 4 * (axis * MaxAxisChannels + i);
                i32(kChannels + at, l.channel[p][s][i]);
                i32(kUpper + at, l.showUpperLimitLine[p][s][i]);
                i32(kLower + at, l.showLowerLimitLine[p][s][i]);
            }
            i32(kLogarithmic + 4 * axis, l.logarithmic[p][s]);
            f64(kSavedLow + 8 * axis, l.savedLow[p][s]);
            f64(kSavedHigh + 8 * axis, l.savedHigh[p][s]);
        }
    }
    for (int k = 0; k < GridCount; ++k)
        i32(kGrid + 4 * k, l.grid[k]);
    i32(kSavedStart, l.savedStart);
    i32(kSavedEnd, l.savedEnd);
    i32(kFollowEnd, l.followEnd);
    auto& w = l.placement;
    // The order here is the stored order, since the loop below gives each pointer the next 4
    // bytes.
    const auto placement = {&w.length,     &w.flags,      &w.showCommand, &w.minimizedX,
                            &w.minimizedY, &w.maximizedX, &w.maximizedY,  &w.left,
                            &w.top,        &w.right,      &w.bottom};
    static_assert(11 * 4 == kPlacementSize);
    int at = kPlacement;
    for (auto* field : placement) {
        i32(at, *field);
        at += 4;
    }
}

} // namespace

ViewLayout::ViewLayout()
{
    // Unused slots must hold -1 rather than 0, because 0 is a valid channel number.
    for (int p = 0; p < MaxPanels; ++p)
        ClearPanel(p);
}

void ViewLayout::Read(const char* bytes)
{
    ForEachField(
        *this, [&](int at, std::int32_t& v) { v = le::GetI32(bytes + at); },
        [&](int at, double& v) { v = le::GetF64(bytes + at); });
    // A bad count falls back to 1 instead of the nearest limit. This has to precede the
    // activePanel check, which relies on it: a stored count of 12 with active panel 4 becomes 1
    // and 0.
    if (panelCount < 1 || panelCount > MaxPanels)
        panelCount = 1;
    if (activePanel < 0 || activePanel >= panelCount)
        activePanel = 0;
    // The counts later serve as array bounds, for example in RemoveFromAxis, so 13 becomes 10 and
    // -2 becomes 0. Channel numbers are kept as stored.
    for (auto& panel : channelCount) {
        for (std::int32_t& count : panel)
            count = std::clamp(count, 0, MaxAxisChannels);
    }
}

void ViewLayout::Write(char* bytes) const
{
    // ForEachField skips the 4 bytes before kSavedLow, which would otherwise keep whatever the
    // block held.
    std::fill(bytes, bytes + Size, '\0'); // the reserved word
    ForEachField(
        *this, [&](int at, const std::int32_t& v) { le::PutI32(bytes + at, v); },
        [&](int at, const double& v) { le::PutF64(bytes + at, v); });
}

void ViewLayout::ClearAxis(int panel, int side)
{
    channelCount[panel][side] = 0;
    std::fill(std::begin(channel[panel][side]), std::end(channel[panel][side]), -1);
    std::fill(std::begin(showUpperLimitLine[panel][side]),
              std::end(showUpperLimitLine[panel][side]), 0);
    std::fill(std::begin(showLowerLimitLine[panel][side]),
              std::end(showLowerLimitLine[panel][side]), 0);
    logarithmic[panel][side] = 0;
    savedLow[panel][side] = NoSavedValue;
    savedHigh[panel][side] = NoSavedValue;
}

void ViewLayout::ClearPanel(int panel)
{
    ClearAxis(panel, LeftSide);
    ClearAxis(panel, RightSide);
}

// Replaces the target axis without merging, and leaves panelCount alone. Source and target must
// differ, because the source is cleared at the end.
void ViewLayout::MoveAxis(int fromPanel, int fromSide, int toPanel, int toSide)
{
    channelCount[toPanel][toSide] = channelCount[fromPanel][fromSide];
    std::copy(std::begin(channel[fromPanel][fromSide]), std::end(channel[fromPanel][fromSide]),
              channel[toPanel][toSide]);
    std::copy(std::begin(showUpperLimitLine[fromPanel][fromSide]),
              std::end(showUpperLimitLine[fromPanel][fromSide]),
              showUpperLimitLine[toPanel][toSide]);
    std::copy(std::begin(showLowerLimitLine[fromPanel][fromSide]),
              std::end(showLowerLimitLine[fromPanel][fromSide]),
              showLowerLimitLine[toPanel][toSide]);
    logarithmic[toPanel][toSide] = logarithmic[fromPanel][fromSide];
    savedLow[toPanel][toSide] = savedLow[fromPanel][fromSide];
    savedHigh[toPanel][toSide] = savedHigh[fromPanel][fromSide];
    ClearAxis(fromPanel, fromSide);
}

void ViewLayout::RemovePanel(int panel)
{
    // Runs upwards so that each panel moves into a place already vacated; the first move
    // overwrites the removed panel. Removing the top slot skips the loop and leaves the work to
    // ClearPanel.
    for (int p = panel; p + 1 < MaxPanels; ++p) {
        for (int s = 0; s < 2; ++s)
            MoveAxis(p + 1, s, p, s);
    }
    ClearPanel(MaxPanels - 1);
    // Removing the only panel just empties it. activePanel is not adjusted here, so the caller has
    // to keep it in range.
    if (panelCount > 1)
        --panelCount;
}

// `i` is a position in the list, not a channel number. The next channel slides into `i`, so a loop
// that removes while walking forward must not advance after a removal.
void ViewLayout::RemoveFromAxis(int panel, int side, int i)
{
    const int count = channelCount[panel][side];
    if (i < 0 || i >= count)
        return;
    // The three lists are parallel and must shift together, or limit-line flags would pass to the
    // wrong channel. Removing i = 1 from 4, 7, 9 leaves 4, 9, -1 with a count of 2.
    for (int* list :
         {channel[panel][side], showUpperLimitLine[panel][side], showLowerLimitLine[panel][side]}) {
        std::copy(list + i + 1, list + count, list + i);
    }
    channel[panel][side][count - 1] = -1;
    showUpperLimitLine[panel][side][count - 1] = 0;
    showLowerLimitLine[panel][side][count - 1] = 0;
    channelCount[panel][side] = count - 1;
}

bool GetLayout(const CLayoutBlock& block, int n, ViewLayout& layout)
{
    // Reset first, so a caller that ignores a false result still holds a default layout. Layout
    // numbers start at 1, block positions at 0.
    layout = ViewLayout();
    if (n < 1 || n > CLayoutBlock::MaxLayouts || n > block.Count())
        return false;
    layout.Read(block.Layout(n - 1));
    return true;
}

void PutLayout(CLayoutBlock& block, int n, const ViewLayout& layout)
{
    // Checked against MaxLayouts only, not Count() as in GetLayout; a number outside that range is
    // silently ignored.
    if (n >= 1 && n <= CLayoutBlock::MaxLayouts)
        layout.Write(block.Layout(n - 1));
}
