// Scroll commands on the bar's own positions and the inverted mapping of logical positions.
#include "shell/ScrollRange.h"

#include <gtest/gtest.h>

namespace {

// Checks the scroll arithmetic without a window. A table feeds a range, a command and the current
// and tracked positions to Target and compares the new bar position. The later tests take logical
// positions through ToBar and ToLogical, with the direction inverted or plain. The largest
// position a bar can reach is the maximum less the page plus one, but not below the minimum.
struct CommandCase
{
    const char* name;
    ScrollRange range;
    ScrollCode code;
    int pos;
    int trackPos;
    bool trackThumb;
    int expected;
};

class ScrollCommand : public testing::TestWithParam<CommandCase>
{
};

TEST_P(ScrollCommand, MovesTheBarWithinItsRange)
{
    const CommandCase& c = GetParam();
    EXPECT_EQ(c.range.Target(c.code, c.pos, c.trackPos, c.trackThumb), c.expected);
}

// Range 0..109 with page 10: the largest position is 100.
constexpr ScrollRange Paged{0, 109, 10};
// Page 1 takes nothing off the range: 10 - 1 + 1 = 10, so the maximum itself can be reached.
constexpr ScrollRange Spin{0, 10, 1};

// PageDown from 95 would give 105 and is cut to 100; PageUp from 7 would give -3 and is cut to 0.
// ThumbPosition takes the tracked position whatever the flag says, while ThumbTrack without the
// flag keeps the old position 5. A page of 0 leaves the maximum reachable, as a page of 1 does.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScrollCommand,
    testing::Values(
        CommandCase{"LineUp", Paged, ScrollCode::LineUp, 5, 0, true, 4},
        CommandCase{"LineUpAtTop", Paged, ScrollCode::LineUp, 0, 0, true, 0},
        CommandCase{"LineDown", Paged, ScrollCode::LineDown, 5, 0, true, 6},
        CommandCase{"LineDownStopsAtLastPage", Paged, ScrollCode::LineDown, 100, 0, true, 100},
        CommandCase{"PageUp", Paged, ScrollCode::PageUp, 25, 0, true, 15},
        CommandCase{"PageUpStopsAtMin", Paged, ScrollCode::PageUp, 7, 0, true, 0},
        CommandCase{"PageDown", Paged, ScrollCode::PageDown, 25, 0, true, 35},
        CommandCase{"PageDownStopsAtLastPage", Paged, ScrollCode::PageDown, 95, 0, true, 100},
        CommandCase{"ThumbPosition", Paged, ScrollCode::ThumbPosition, 5, 60, false, 60},
        CommandCase{"ThumbPositionLimited", Paged, ScrollCode::ThumbPosition, 5, 105, true, 100},
        CommandCase{"ThumbPositionBelowMin", Paged, ScrollCode::ThumbPosition, 5, -3, true, 0},
        CommandCase{"ThumbTrack", Paged, ScrollCode::ThumbTrack, 5, 60, true, 60},
        CommandCase{"ThumbTrackWithoutTracking", Paged, ScrollCode::ThumbTrack, 5, 60, false, 5},
        CommandCase{"Top", Paged, ScrollCode::Top, 50, 0, true, 0},
        CommandCase{"Bottom", Paged, ScrollCode::Bottom, 50, 0, true, 100},
        CommandCase{"BottomOfSpinBar", Spin, ScrollCode::Bottom, 3, 0, true, 10},
        // A page larger than the range leaves one position.
        CommandCase{"HugePage", ScrollRange{5, 10, 50}, ScrollCode::PageDown, 5, 0, true, 5},
        CommandCase{"PageZero", ScrollRange{0, 10, 0}, ScrollCode::Bottom, 0, 0, true, 10}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(ScrollRange, InvertedBarPutsTheLargestLogicalPositionAtTheTop)
{
    // Inverting mirrors within the range: bar = minimum + largest position - logical, here 0 + 10
    // - 10 = 0.
    EXPECT_EQ(Spin.ToBar(10, true), 0);
    EXPECT_EQ(Spin.ToBar(0, true), 10);
    // The upper arrow from logical 5 gives logical 6.
    const int bar = Spin.Target(ScrollCode::LineUp, Spin.ToBar(5, true), 0, true);
    // Logical 5 is bar 5, the upper arrow makes it 4, and 0 + 10 - 4 = 6.
    EXPECT_EQ(Spin.ToLogical(bar, true), 6);
    EXPECT_EQ(Spin.ToLogical(Spin.Target(ScrollCode::Top, bar, 0, true), true), 10);
    // Out of range: above the largest position goes to the top, below the minimum to the end.
    EXPECT_EQ(Spin.ToBar(11, true), 0);
    // Logical -1 is limited to 0 before or after mirroring alike, which is bar position 10.
    EXPECT_EQ(Spin.ToBar(-1, true), 10);
    // The ends add up to zero, so mirroring here just changes the sign. The loop shows that both
    // mappings undo one another over the whole range, negative positions included.
    const ScrollRange offset{-20, 20, 1};
    for (int logical = -20; logical <= 20; ++logical)
        EXPECT_EQ(offset.ToLogical(offset.ToBar(logical, true), true), logical);
    EXPECT_EQ(offset.ToBar(-20, true), 20);
}

TEST(ScrollRange, PlainBarLimitsTheLogicalPosition)
{
    EXPECT_EQ(Paged.ToBar(50, false), 50);
    // 105 lies inside 0..109 but beyond the last page, so it is cut to 100.
    EXPECT_EQ(Paged.ToBar(105, false), 100);
    EXPECT_EQ(Paged.ToBar(-1, false), 0);
    EXPECT_EQ(Paged.ToLogical(42, false), 42);
}

} // namespace
