// Geometry of the current data bar tiles.
#include "mainwnd/CurDataBarLayout.h"

#include <gtest/gtest.h>

namespace {

// Calls ComputeCurDataBarLayout (bar width, bar height, channels) and CurDataBarWidth as plain
// functions, with no window, and compares the numbers they return. Fixed examples pin whole
// rectangles, given as left, top, right, bottom, for a capped tile and for a low one. The
// TileHeights cases then probe both sides of each height at which the layout changes. The
// rectangles are compared only once the valid flag has been asserted.
TEST(CurDataBarLayout, OneChannelInATallBarIsCappedAndLarge)
{
    const CurDataBarLayout layout = ComputeCurDataBarLayout(190, 600, 1);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.tileHeight, 80);
    EXPECT_TRUE(layout.largeSymbols);
    EXPECT_TRUE(layout.nameShown);
    EXPECT_TRUE(layout.valueFramed);
    EXPECT_EQ(layout.symbol, (BarRect{8, 8, 52, 52}));
    EXPECT_EQ(layout.name, (BarRect{62, 4, 178, 74}));
    // 35 % of the name's height (70) is 24.5, truncated to 24.
    EXPECT_EQ(layout.value, (BarRect{64, 30, 176, 72}));
}

TEST(CurDataBarLayout, NineChannelsIn200PixelsHaveNoNameLine)
{
    // 200 / 9 is 22.2, cut to a tile of 22. That is too low for the full symbol, whose bottom
    // becomes 22 - 5 = 17, and without a name line the value takes over the name's rectangle.
    const CurDataBarLayout layout = ComputeCurDataBarLayout(150, 200, 9);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.tileHeight, 22);
    EXPECT_FALSE(layout.largeSymbols);
    EXPECT_FALSE(layout.nameShown);
    EXPECT_TRUE(layout.valueFramed);
    EXPECT_EQ(layout.symbol, (BarRect{8, 0, 34, 17}));
    EXPECT_EQ(layout.value, layout.name);
    EXPECT_EQ(layout.value, (BarRect{44, 2, 138, 18}));
}

TEST(CurDataBarLayout, TwentyOneChannelsIn200PixelsDrawNothing)
{
    // 200 / 21 leaves 9 pixels a tile, one less than the lowest height accepted in the cases
    // below. A bar with no channels is invalid too.
    EXPECT_FALSE(ComputeCurDataBarLayout(190, 200, 21).valid);
    EXPECT_FALSE(ComputeCurDataBarLayout(190, 600, 0).valid);
}

struct TileCase
{
    int height;
    bool large, name, framed;
    int symbolBottom;
};

class TileHeights : public ::testing::TestWithParam<TileCase>
{
};

// The thresholds: large symbols from 58, name line from 30, framed value from 21, the symbol
// shortened below 31.
TEST_P(TileHeights, SwitchAtTheirThresholds)
{
    const TileCase& c = GetParam();
    // A single channel gets the whole bar height while that is under the cap of 80, so c.height is
    // the tile height being tested.
    const CurDataBarLayout layout = ComputeCurDataBarLayout(190, c.height, 1);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.largeSymbols, c.large);
    EXPECT_EQ(layout.nameShown, c.name);
    EXPECT_EQ(layout.valueFramed, c.framed);
    EXPECT_EQ(layout.symbol.bottom, c.symbolBottom);
    if (!c.framed) {
        EXPECT_EQ(layout.value.top, 3);
        EXPECT_EQ(layout.value.bottom, c.height - 5);
    }
}

// From 30 down the symbol ends 5 above the tile's bottom: 30 gives 25, 10 gives 5. At 31 that rule
// meets the small symbol's full bottom, 26, which 57 has as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileHeights,
    ::testing::Values(TileCase{58, true, true, true, 52}, TileCase{57, false, true, true, 26},
                      TileCase{31, false, true, true, 26}, TileCase{30, false, true, true, 25},
                      TileCase{29, false, false, true, 24}, TileCase{21, false, false, true, 16},
                      TileCase{20, false, false, false, 15}, TileCase{10, false, false, false, 5}));

TEST(CurDataBarLayout, WidthsOfTheThreeModes)
{
    EXPECT_EQ(CurDataBarWidth(0), 150);
    EXPECT_EQ(CurDataBarWidth(1), 190);
    EXPECT_EQ(CurDataBarWidth(2), 240);
}

} // namespace
