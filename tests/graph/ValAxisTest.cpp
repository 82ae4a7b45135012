// A value axis of a panel: the 1-2-5 ladder and the decade scale built from a range, the fit of
// divisions to the height (also while a panel is squeezed to a few pixels), zoom commands on
// linear and logarithmic scales, scrolling, pixel mapping and the label texts.
#include "graph/ValAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Z = ZoomCommand;

// The order of calls matters: how many divisions are shown depends on the ladder as well as on the
// height, so the range has to be in place before the height is fitted.
CValAxis Axis(double min, double max, double resolution, int height)
{
    CValAxis axis;
    axis.SetRange(min, max, resolution);
    axis.SetHeight(height);
    return axis;
}

// ---- Ladder and decades ----------------------------------------------------------------------

struct LadderCase
{
    // The instantiation's lambda appends this text to the test name, so it must be unique within
    // the suite and contain only characters GoogleTest accepts there, with no spaces.
    const char* name;
    double min;
    double max;
    double resolution;
    // This vector and the two after it run in parallel: entry i of each describes rung i, finest
    // step first.
    std::vector<double> steps;
    // The ends of the range are rounded outward to multiples of the step before counting. For -5
    // .. 5 a step of 2 covers -6 .. 6, which makes 6 divisions and not 5.
    std::vector<int> counts;
    // Digits after the point that the step itself needs: 1 for 0.5, none for 1 or 20.
    std::vector<int> decimals;
};

// The empty fixture only binds the case type to a suite name, which TEST_P and the instantiation
// must both use.
class Ladder : public testing::TestWithParam<LadderCase>
{
};

TEST_P(Ladder, RunsFromTheResolutionToOneDivision)
{
    const LadderCase& c = GetParam();
    CValAxis axis;
    // No height is set here, because the ladder follows from the range and the resolution alone.
    axis.SetRange(c.min, c.max, c.resolution);
    const std::vector<ValueStep>& ladder = axis.GetLadder();
    // This has to stop the test on a mismatch: the loop runs over the axis's ladder and indexes
    // the expected vectors with the same i, so a longer ladder would read past their ends.
    ASSERT_EQ(ladder.size(), c.steps.size());
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        EXPECT_DOUBLE_EQ(ladder[i].step, c.steps[i]) << i;
        EXPECT_EQ(ladder[i].divisionCount, c.counts[i]) << i;
        EXPECT_EQ(ladder[i].decimals, c.decimals[i]) << i;
    }
}

// The first rung is the largest 1-2-5 step not above the resolution: 0.3 starts at 0.2, and 7
// starts at 5. From there the steps grow until one division covers the range, as 100 does for 0 ..
// 100.
INSTANTIATE_TEST_SUITE_P(
    SetRange, Ladder,
    testing::Values(LadderCase{"Percent",
                               0,
                               100,
                               0.1,
                               {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100},
                               {1000, 500, 200, 100, 50, 20, 10, 5, 2, 1},
                               {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
                    // The computed count 0 is forced to 1 and the step doubled.
                    LadderCase{"EmptyRange", 0, 0, 0.1, {0.2}, {1}, {1}},
                    // 5 and 10 both give 2 divisions: the ladder stops at 5, which becomes one
                    // division of 10.
                    LadderCase{"Symmetric", -5, 5, 1, {1, 2, 10}, {10, 6, 1}, {0, 0, 0}},
                    LadderCase{
                        "ResolutionBetween2And5", 0, 1, 0.3, {0.2, 0.5, 1}, {5, 2, 1}, {1, 1, 0}},
                    LadderCase{"ResolutionAbove5",
                               0,
                               100,
                               7,
                               {5, 10, 20, 50, 100},
                               {20, 10, 5, 2, 1},
                               {0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<LadderCase>& info) { return info.param.name; });

struct DecadeCase
{
    const char* name;
    double min;
    double max;
    double resolution;
    // A positive minimum is rounded down to a power of ten, so 0.02 gives 0.01. A minimum of zero
    // has no logarithm, and the resolution takes its place.
    double lowestDecade;
    // Counts the decades up to the power of ten at or above the maximum: 0.01 .. 10000 for the
    // range 0.02 .. 5000, which is 6. It is 1 even for an empty or a negative range.
    int decadeCount;
};

class Decades : public testing::TestWithParam<DecadeCase>
{
};

TEST_P(Decades, SpanThePowersOfTenAroundTheRange)
{
    const DecadeCase& c = GetParam();
    CValAxis axis;
    // The decades are available straight after SetRange, while the axis is still linear and has no
    // height.
    axis.SetRange(c.min, c.max, c.resolution);
    EXPECT_DOUBLE_EQ(axis.GetLowestDecade(), c.lowestDecade);
    EXPECT_EQ(axis.GetDecadeCount(), c.decadeCount);
}

// The smallest decade is 1e-30, so a range of 1e-40 .. 1e6 yields 36 decades instead of 46.
INSTANTIATE_TEST_SUITE_P(
    SetRange, Decades,
    testing::Values(DecadeCase{"FromTheResolutionWhenMinIsZero", 0, 100, 0.1, 0.1, 3},
                    DecadeCase{"OneDecade", 1, 10, 1, 1, 1},
                    DecadeCase{"FromThePositiveMin", 0.02, 5000, 0.01, 0.01, 6},
                    DecadeCase{"NegativeRangeShowsOneDecade", -10, -5, 1, 1, 1},
                    DecadeCase{"EmptyRange", 0, 0, 0.1, 0.1, 1},
                    DecadeCase{"TinyMinHeldAtTheSmallestDecade", 1e-40, 1e6, 1, 1e-30, 36}),
    [](const testing::TestParamInfo<DecadeCase>& info) { return info.param.name; });

// ---- Fit to the height -----------------------------------------------------------------------

struct HeightCase
{
    const char* name;
    double max;
    double resolution;
    int height;
    int visibleDivisions;
    int divisionHeight;
};

class Height : public testing::TestWithParam<HeightCase>
{
};

// A normal division is 50 pixels high. The height divided by 50 gives the number shown, at least 1
// and at most what the range holds; the height is then shared among them and rounded down to a
// multiple of 10. For 430 px that is 8 divisions, and 430 / 8 = 53 becomes 50.
TEST_P(Height, GivesDivisionsOfMultiplesOf10Pixels)
{
    const HeightCase& c = GetParam();
    const CValAxis axis = Axis(0, c.max, c.resolution, c.height);
    EXPECT_EQ(axis.GetVisibleDivisions(), c.visibleDivisions);
    EXPECT_EQ(axis.GetDivisionHeight(), c.divisionHeight);
    // The decade height is checked on a linear axis too, since switching to the logarithmic scale
    // makes it the unit of the pixel mapping.
    EXPECT_GE(axis.GetDecadeHeight(), 1);
    // Ticks bound the divisions at both ends, so there is one more tick than there are divisions.
    EXPECT_EQ(axis.GetTickCount(), c.visibleDivisions + 1);
}

// In the stretched case only 3 divisions exist, so each gets 400 / 3 = 133 px, rounded down to
// 130. At 9 px and below the rounding would give 0, and the minimum of 10 applies.
INSTANTIATE_TEST_SUITE_P(
    SetHeight, Height,
    testing::Values(HeightCase{"Normal", 100, 0.1, 400, 8, 50},
                    HeightCase{"RoundedDown", 100, 0.1, 430, 8, 50},
                    HeightCase{"OneDivision", 100, 0.1, 99, 1, 90},
                    HeightCase{"BelowOneNormalDivision", 100, 0.1, 49, 1, 40},
                    // Three divisions of 1 are stretched over the height.
                    HeightCase{"ShortRangeStretched", 3, 1, 400, 3, 130},
                    // A panel being resized to almost nothing keeps 10-pixel divisions.
                    HeightCase{"NinePixels", 100, 0.1, 9, 1, 10},
                    HeightCase{"NoHeight", 100, 0.1, 0, 1, 10},
                    HeightCase{"NegativeHeight", 100, 0.1, -5, 1, 10}),
    [](const testing::TestParamInfo<HeightCase>& info) { return info.param.name; });

// The mapping must stay finite when the panel is smaller than one division, on both scales.
TEST(ValAxis, SqueezedScaleStillMapsPixels)
{
    CValAxis axis = Axis(0, 100, 0.1, 3);
    EXPECT_TRUE(std::isfinite(axis.PixelToValue(2)));
    // At a height of 3 px the division is still 10 px, so the first step of 0.1 lies at pixel 10,
    // beyond the panel's own height.
    EXPECT_EQ(axis.ValueToPixel(0.1), 10);
    axis.SetLogarithmic(true);
    axis.SetHeight(1);
    // The decades share the height less one pixel, which leaves 0 here; the decade height is held
    // at 1.
    EXPECT_EQ(axis.GetDecadeHeight(), 1);
    EXPECT_TRUE(std::isfinite(axis.PixelToValue(2)));
}

// ---- Linear zoom -----------------------------------------------------------------------------

struct LinearZoomCase
{
    const char* name;
    // Commands run first to bring the axis to the starting state; their results are not checked.
    std::vector<ZoomCommand> before;
    ZoomCommand command;
    // Expected from both CanZoom and Zoom, which have to agree for each command.
    bool changed;
    int stepIndex;
    int visibleDivisions;
    int divisionHeight;
};

class LinearZoom : public testing::TestWithParam<LinearZoomCase>
{
};

// 0 .. 100 at resolution 0.1 on 400 px: 8 divisions of 50 px; the whole range fits at the
// step of 20 (5 divisions), index 7.
TEST_P(LinearZoom, MovesAlongTheLadderOrReportsNoChange)
{
    const LinearZoomCase& c = GetParam();
    CValAxis axis = Axis(0, 100, 0.1, 400);
    // The ladder has 10 rungs, but the zoom commands end at index 7: a step of 10 needs 10
    // divisions and only 8 fit, while a step of 20 needs 5. The rungs of 50 and 100 are left to
    // ZoomToRange.
    ASSERT_EQ(axis.MaxStepIndex(), 7);
    for (ZoomCommand command : c.before)
        axis.Zoom(command);
    // CanZoom has to be asked before Zoom, because Zoom moves the axis and the answer may then
    // differ: after a successful ZoomMedium a second one changes nothing.
    EXPECT_EQ(axis.CanZoom(c.command), c.changed);
    EXPECT_EQ(axis.Zoom(c.command), c.changed);
    EXPECT_EQ(axis.GetStepIndex(), c.stepIndex);
    EXPECT_EQ(axis.GetVisibleDivisions(), c.visibleDivisions);
    EXPECT_EQ(axis.GetDivisionHeight(), c.divisionHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LinearZoom,
    testing::Values(LinearZoomCase{"InAtFinest", {}, Z::ZoomIn, false, 0, 8, 50},
                    LinearZoomCase{"MaxAtFinest", {}, Z::ZoomMax, false, 0, 8, 50},
                    LinearZoomCase{"Out", {}, Z::ZoomOut, true, 1, 8, 50},
                    // Step 20 gives 5 divisions, stretched to 80 px.
                    LinearZoomCase{"MinStretches", {}, Z::ZoomMin, true, 7, 5, 80},
                    LinearZoomCase{"OutAtCoarsest", {Z::ZoomMin}, Z::ZoomOut, false, 7, 5, 80},
                    LinearZoomCase{"MinAtCoarsest", {Z::ZoomMin}, Z::ZoomMin, false, 7, 5, 80},
                    LinearZoomCase{"InFromCoarsest", {Z::ZoomMin}, Z::ZoomIn, true, 6, 8, 50},
                    LinearZoomCase{"MaxFromCoarsest", {Z::ZoomMin}, Z::ZoomMax, true, 0, 8, 50},
                    // Half the ladder's size: index 5, the step of 5.
                    LinearZoomCase{"Medium", {}, Z::ZoomMedium, true, 5, 8, 50},
                    LinearZoomCase{"MediumTwice", {Z::ZoomMedium}, Z::ZoomMedium, false, 5, 8, 50},
                    LinearZoomCase{"OtherValue", {}, ZoomCommand(7), false, 0, 8, 50}),
    [](const testing::TestParamInfo<LinearZoomCase>& info) { return info.param.name; });

// The span low .. high is what is asked for; visibleLow .. visibleHigh is what the axis then
// shows, rounded outward to whole steps and kept within the scale.
struct RangeCase
{
    const char* name;
    double low;
    double high;
    double step;
    int visibleDivisions;
    int divisionHeight;
    double visibleLow;
    double visibleHigh;
};

class LinearRange : public testing::TestWithParam<RangeCase>
{
};

// For 40 .. 60 a step of 2 would need 10 divisions and only 8 fit, so the step becomes 5 with 4
// divisions of 400 / 4 = 100 px. For 12.3 .. 17.9 a step of 0.5 needs 12 divisions, so the step
// becomes 1.
TEST_P(LinearRange, TakesTheFinestStepThatShowsTheSpan)
{
    const RangeCase& c = GetParam();
    CValAxis axis = Axis(0, 100, 0.1, 400);
    EXPECT_TRUE(axis.CanZoom(Z::ZoomRange));
    // The result is true even for a span wider than the scale, which is shown as far as the scale
    // reaches.
    EXPECT_TRUE(axis.ZoomToRange(c.low, c.high));
    EXPECT_DOUBLE_EQ(axis.GetStep().step, c.step);
    EXPECT_EQ(axis.GetVisibleDivisions(), c.visibleDivisions);
    EXPECT_EQ(axis.GetDivisionHeight(), c.divisionHeight);
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().low, c.visibleLow);
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().high, c.visibleHigh);
}

INSTANTIATE_TEST_SUITE_P(
    ZoomRange, LinearRange,
    testing::Values(RangeCase{"FourDivisionsOf5", 40, 60, 5, 4, 100, 40, 60},
                    RangeCase{"UnalignedSpanRoundsOutward", 12.3, 17.9, 1, 6, 60, 12, 18},
                    RangeCase{"WholeRange", 0, 100, 20, 5, 80, 0, 100},
                    // Nothing fits: the coarsest rung, one division over the height.
                    RangeCase{"WiderThanTheScale", -1000, 1000, 100, 1, 400, 0, 100}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// A wide range with a fine resolution (channels of 0 .. 1 at 0.00001 and of
// 0 .. 1,000,000 on one axis) has more divisions at its finest steps than 32
// bits hold; its ladder still reaches from the finest step to one division, so
// a span of small values is shown and not the finest step from zero.
TEST(ValAxis, AWideRangeAtAFineResolutionKeepsItsWholeLadder)
{
    // At the finest step this range has 1e6 / 1e-5 = 1e11 divisions, far beyond a 32-bit count.
    CValAxis axis = Axis(0, 1e6, 1e-5, 400);
    // A step of 0.001 covers this span with 7 divisions, 0.008 .. 0.015. Eight divisions of the
    // finest step from zero would end at 0.00008 and miss it altogether.
    EXPECT_TRUE(axis.ZoomToRange(0.0087, 0.0145));
    const ValueSpan shown = axis.GetVisibleRange();
    EXPECT_LE(shown.low, 0.0087);
    EXPECT_GE(shown.high, 0.0145);
    // The upper bound on the width matters as well: a step that is far too coarse would also
    // contain the span and pass the two checks above.
    EXPECT_LT(shown.high - shown.low, 0.02);
    EXPECT_TRUE(axis.ZoomToRange(0, 1e6));
    EXPECT_GE(axis.GetVisibleRange().high, 1e6);
}

// The middle of 40 .. 60 is 50. At a step of 2, eight divisions span 16, so the scale must run
// from 50 - 8 to 50 + 8.
TEST(ValAxis, ZoomKeepsTheMiddleOfTheScale)
{
    CValAxis axis = Axis(0, 100, 0.1, 400);
    ASSERT_TRUE(axis.ZoomToRange(40, 60));
    ASSERT_TRUE(axis.Zoom(Z::ZoomIn)); // step 2: 8 divisions around 50
    EXPECT_DOUBLE_EQ(axis.GetStep().step, 2);
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().low, 42);
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().high, 58);
}

TEST(ValAxis, ShortenedLadderBeforeTheNextRangeFit)
{
    CValAxis axis = Axis(0, 100, 0.1, 400);
    // Leaves the step index at 7, which the next SetRange makes larger than the new ladder allows.
    ASSERT_TRUE(axis.Zoom(Z::ZoomMin));
    axis.SetRange(0, 1, 0.1); // 4 rungs; the index 7 stays until the next range fit
    ASSERT_EQ(axis.GetLadder().size(), 4u);
    // Fits the divisions again, now to the shorter ladder.
    axis.SetHeight(400);
    // An index past the end has to be answered with the last rung, here the step of 1, and must
    // not read beyond the four entries.
    EXPECT_DOUBLE_EQ(axis.GetStep().step, 1);
    EXPECT_EQ(axis.GetVisibleDivisions(), 1);
    EXPECT_TRUE(axis.Zoom(Z::ZoomIn));
    // Half of the range lies at half of the 400 px.
    EXPECT_EQ(axis.ValueToPixel(0.5), 200);
    // The range fit starts again from the finest rung.
    EXPECT_TRUE(axis.ZoomToRange(0, 1));
    // A step of 0.1 would need 10 divisions, so the fit goes one rung further to 0.2, with 5
    // divisions of 80 px.
    EXPECT_EQ(axis.GetStepIndex(), 1);
    EXPECT_EQ(axis.GetVisibleDivisions(), 5);
    EXPECT_EQ(axis.GetDivisionHeight(), 80);
}

// ---- Logarithmic zoom ------------------------------------------------------------------------

struct LogZoomCase
{
    const char* name;
    std::vector<ZoomCommand> before;
    ZoomCommand command;
    // The span low .. high counts only for ZoomRange; the other commands pass 0 for both ends.
    double low;
    double high;
    bool changed;
    int visibleDecades;
    // The number of decades hidden below the lowest visible one.
    int decadeScroll;
    int decadeHeight;
};

class LogZoom : public testing::TestWithParam<LogZoomCase>
{
};

// 0.01 .. 10000: six decades; 301 px give one decade 300 px high.
TEST_P(LogZoom, ShowsWholeDecades)
{
    const LogZoomCase& c = GetParam();
    CValAxis axis = Axis(0.02, 5000, 0.01, 301);
    // False does not mean that the switch was refused, as the next check requires the axis to be
    // logarithmic.
    EXPECT_FALSE(axis.SetLogarithmic(true));
    ASSERT_TRUE(axis.IsLogarithmic());
    for (ZoomCommand command : c.before)
        axis.Zoom(command);
    EXPECT_EQ(axis.CanZoom(c.command), c.changed);
    EXPECT_EQ(axis.Zoom(c.command, c.low, c.high), c.changed);
    EXPECT_EQ(axis.GetVisibleDecades(), c.visibleDecades);
    EXPECT_EQ(axis.GetDecadeScroll(), c.decadeScroll);
    EXPECT_EQ(axis.GetDecadeHeight(), c.decadeHeight);
    EXPECT_EQ(axis.GetTickCount(), c.visibleDecades + 1);
}

// ZoomMedium shows half of the six decades, 3 of 100 px. An upside-down span falls back to all
// decades.
INSTANTIATE_TEST_SUITE_P(
    Commands, LogZoom,
    testing::Values(
        LogZoomCase{"InAtOneDecade", {}, Z::ZoomIn, 0, 0, false, 1, 0, 300},
        LogZoomCase{"MaxAtOneDecade", {}, Z::ZoomMax, 0, 0, false, 1, 0, 300},
        LogZoomCase{"Out", {}, Z::ZoomOut, 0, 0, true, 2, 0, 150},
        LogZoomCase{"Min", {}, Z::ZoomMin, 0, 0, true, 6, 0, 50},
        LogZoomCase{"OutAtAll", {Z::ZoomMin}, Z::ZoomOut, 0, 0, false, 6, 0, 50},
        LogZoomCase{"InFromAll", {Z::ZoomMin}, Z::ZoomIn, 0, 0, true, 5, 0, 60},
        LogZoomCase{"MaxFromAll", {Z::ZoomMin}, Z::ZoomMax, 0, 0, true, 1, 0, 300},
        LogZoomCase{"Medium", {}, Z::ZoomMedium, 0, 0, true, 3, 0, 100},
        LogZoomCase{"MediumTwice", {Z::ZoomMedium}, Z::ZoomMedium, 0, 0, false, 3, 0, 100},
        // 0.1 .. 1000 holds 0.5 .. 200.
        LogZoomCase{"Range", {}, Z::ZoomRange, 0.5, 200, true, 4, 1, 75},
        LogZoomCase{"RangeBeyondBothEnds", {}, Z::ZoomRange, 0.001, 1e6, true, 6, 0, 50},
        LogZoomCase{"RangeUpsideDownShowsAll", {}, Z::ZoomRange, 200, 0.5, true, 6, 0, 50}),
    [](const testing::TestParamInfo<LogZoomCase>& info) { return info.param.name; });

// Half of one decade would be none, so ZoomMedium has to stay at 1 and report no change.
TEST(ValAxis, SingleDecadeKeepsOneVisibleDecade)
{
    CValAxis axis = Axis(1, 10, 1, 300);
    axis.SetLogarithmic(true);
    ASSERT_EQ(axis.GetDecadeCount(), 1);
    EXPECT_FALSE(axis.CanZoom(Z::ZoomMedium));
    EXPECT_FALSE(axis.Zoom(Z::ZoomMedium));
    EXPECT_EQ(axis.GetVisibleDecades(), 1);
}

TEST(ValAxis, MoreDecadesDoNotRunPastTheTop)
{
    CValAxis axis = Axis(0.02, 5000, 0.01, 301);
    axis.SetLogarithmic(true);
    // On a logarithmic axis positions count decades, and the result is the shift in pixels: 5
    // decades of 300 px.
    EXPECT_EQ(axis.SetScrollPos(5), 5 * 300);
    EXPECT_EQ(axis.SetScrollPos(9), 0); // clamped to the top decade, where it already is
    ASSERT_TRUE(axis.Zoom(Z::ZoomOut));
    // With 2 of 6 decades visible the highest position is 4, so the scroll gives way by one decade
    // when the zoom adds one at the top.
    EXPECT_EQ(axis.GetDecadeScroll(), 4);
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().low, 100);
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().high, 10000);
    ASSERT_TRUE(axis.Zoom(Z::ZoomMedium));
    EXPECT_EQ(axis.GetDecadeScroll(), 3);
    const ScrollState info = axis.GetScrollInfo();
    // The maximum is the index of the last decade, not the highest position. That position is
    // maximum - page + 1 = 5 - 3 + 1 = 3.
    EXPECT_EQ(info.maximum, 5);
    EXPECT_EQ(info.position, 3);
    EXPECT_EQ(info.page, 3);
}

// ---- Scrolling -------------------------------------------------------------------------------

TEST(ValAxis, ScrollPositionsAreClampedAndGiveThePixelShift)
{
    CValAxis axis = Axis(0, 100, 0.1, 400);
    EXPECT_EQ(axis.SetScrollPos(10), 10 * 50); // contents move up
    // The shift is relative to the current position, so setting the same position again moves
    // nothing.
    EXPECT_EQ(axis.SetScrollPos(10), 0);
    // The bottom is 10 steps of 0.1 above zero, and the 8 visible divisions end at step 18.
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().low, 1.0);
    EXPECT_DOUBLE_EQ(axis.GetVisibleRange().high, 1.8);
    // 1000 divisions with 8 visible make 992 the highest position. The shift covers only the way
    // actually moved from 10, not the distance asked for.
    EXPECT_EQ(axis.SetScrollPos(5000), (992 - 10) * 50);
    const ScrollState info = axis.GetScrollInfo();
    EXPECT_EQ(info.minimum, 0);
    EXPECT_EQ(info.maximum, 999);
    EXPECT_EQ(info.position, 992);
    EXPECT_EQ(info.page, 8);
    // A negative shift moves the contents back down; it too is cut at the end of the scale.
    EXPECT_EQ(axis.ScrollBy(-1000), -992 * 50);
    EXPECT_EQ(axis.GetScrollPos(), 0);
}

// ---- Pixels and values -----------------------------------------------------------------------

TEST(ValAxis, LinearPixelsAndValues)
{
    CValAxis axis = Axis(0, 100, 0.1, 400);
    EXPECT_EQ(axis.ValueToPixel(0), 0);
    // Pixels count upward from the bottom tick: 0.5 is 5 steps of 0.1, each 50 px high.
    EXPECT_EQ(axis.ValueToPixel(0.5), 250);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(250), 0.5);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(260), 0.5); // 0.52, down to the resolution
    axis.SetScrollPos(10);
    // Scrolled by 10 divisions, or 500 px, the value lies below the visible part. It is still
    // inside the range, so it gets a true, negative pixel and not kOutsideRange.
    EXPECT_EQ(axis.ValueToPixel(0.5), -250);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(0), 1.0);
}

TEST(ValAxis, ValuesOutsideTheRangeAreNeverPlotted)
{
    const CValAxis axis = Axis(0, 100, 0.1, 400);
    // This value is only 0.05 px below zero, so the comparison must be made on the value itself;
    // after rounding to pixels it would look like 0.
    EXPECT_EQ(axis.ValueToPixel(-0.0001), CValAxis::kOutsideRange);
    EXPECT_EQ(axis.ValueToPixel(100.0001), CValAxis::kOutsideRange);
}

TEST(ValAxis, LogarithmicPixelsAndValues)
{
    // 0 .. 1000 at 0.01: the decades start at the resolution, 0.01 .. 1000.
    CValAxis axis = Axis(0, 1000, 0.01, 251);
    axis.SetLogarithmic(true);
    ASSERT_TRUE(axis.Zoom(Z::ZoomMin));
    ASSERT_EQ(axis.GetDecadeHeight(), 50);
    // Two decades above 0.01, at 50 px each.
    EXPECT_EQ(axis.ValueToPixel(1), 100);
    EXPECT_EQ(axis.ValueToPixel(20), 165); // 150 + log10(2) x 50
    EXPECT_DOUBLE_EQ(axis.PixelToValue(100), 1);
    // 165 / 50 = 3.3 decades above 0.01 is 10^1.3 = 19.953, cut down to the resolution of 0.01.
    // The way back from 20 is therefore not exact.
    EXPECT_DOUBLE_EQ(axis.PixelToValue(165), 19.95);
    // The value is within the range 0 .. 1000 but under the lowest decade, so it gets a marker of
    // its own, different from kOutsideRange. Zero, which has no logarithm, gets the same one.
    EXPECT_EQ(axis.ValueToPixel(0.005), CValAxis::kBelowLowestDecade);
    EXPECT_EQ(axis.ValueToPixel(0), CValAxis::kBelowLowestDecade);
    // With all 5 decades visible there is nothing to scroll; showing 4 makes position 1 possible
    // and puts 0.1 at the bottom.
    ASSERT_TRUE(axis.Zoom(Z::ZoomIn));
    axis.SetScrollPos(1);
    EXPECT_EQ(axis.ValueToPixel(0.005), CValAxis::kBelowLowestDecadeScrolled);
    EXPECT_EQ(axis.ValueToPixel(0.1), 0);
}

// ---- Labels ----------------------------------------------------------------------------------

struct LabelCase
{
    const char* name;
    double min;
    double max;
    double resolution;
    bool logarithmic;
    // Index of the tick counted from the bottom visible one, which is 0; values outside the
    // visible ticks give an empty text.
    int k;
    const char* text;
};

class TickLabel : public testing::TestWithParam<LabelCase>
{
};

// Up to a million in size a label is written plainly, and beyond that with an exponent: -5e6 .. 0
// has -4.000000e+06 at tick 1 but -1000000 at tick 4. On the logarithmic scale the same happens
// below 0.000001.
TEST_P(TickLabel, ReadsAsPrintfWouldWriteIt)
{
    const LabelCase& c = GetParam();
    CValAxis axis = Axis(c.min, c.max, c.resolution, 400);
    axis.SetLogarithmic(c.logarithmic);
    axis.Zoom(Z::ZoomMin);
    // The conversion to std::string makes the check compare the characters with the expected text.
    EXPECT_EQ(axis.FormatTickLabel(c.k).toStdString(), c.text);
}

// Linear axes at their coarsest useful step on 400 px; logarithmic ones over all decades.
INSTANTIATE_TEST_SUITE_P(
    Texts, TickLabel,
    testing::Values(LabelCase{"Decimals", 0, 1, 0.1, false, 1, "0.2"},
                    LabelCase{"Integers", 0, 100, 0.1, false, 2, "40"},
                    LabelCase{"Million", 0, 5e6, 1e6, false, 1, "1000000"},
                    LabelCase{"AboveAMillion", 0, 5e6, 1e6, false, 2, "2.000000e+06"},
                    LabelCase{"MinusAMillion", -5e6, 0, 1e6, false, 4, "-1000000"},
                    LabelCase{"BelowMinusAMillion", -5e6, 0, 1e6, false, 1, "-4.000000e+06"},
                    LabelCase{"PastTheTopTick", 0, 100, 0.1, false, 6, ""},
                    LabelCase{"BelowTheBottomTick", 0, 100, 0.1, false, -1, ""},
                    LabelCase{"LogHundredth", 0.01, 10000, 0.01, true, 0, "0.01"},
                    LabelCase{"LogThousand", 0.01, 10000, 0.01, true, 5, "1000"},
                    LabelCase{"LogMillionth", 1e-7, 1e-5, 1e-8, true, 1, "0.000001"},
                    LabelCase{"LogBelowAMillionth", 1e-7, 1e-5, 1e-8, true, 0, "1.000000e-07"},
                    LabelCase{"LogAboveAMillion", 1e5, 1e7, 1e4, true, 2, "1.000000e+07"},
                    LabelCase{"LogPastTheTopTick", 1e5, 1e7, 1e4, true, 3, ""}),
    [](const testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

// ---- Minor ticks -----------------------------------------------------------------------------

struct MinorCase
{
    const char* name;
    double max;
    double resolution;
    int height;
    bool logarithmic;
    std::vector<ZoomCommand> zoom;
    int count;
    // Minor ticks are counted from 1 to count; 0 would be the major tick below them.
    int j;
    int offset; // of minor tick j above the bottom tick
    const char* label;
    bool labelled;
};

class MinorTicks : public testing::TestWithParam<MinorCase>
{
};

// On a linear axis tick j lies at j / (count + 1) of the division: for fifths of 0.5 over 50 px, j
// = 2 gives 20 px and the value 0.2.
TEST_P(MinorTicks, SplitTheDivision)
{
    const MinorCase& c = GetParam();
    CValAxis axis = Axis(0, c.max, c.resolution, c.height);
    axis.SetLogarithmic(c.logarithmic);
    for (ZoomCommand command : c.zoom)
        axis.Zoom(command);
    // The count is passed back to the calls below, because the meaning of j depends on it: j = 1
    // is a tenth of the division with 9 ticks, but the half with 1.
    const int m = axis.GetMinorTickCount();
    EXPECT_EQ(m, c.count);
    EXPECT_EQ(axis.GetMinorTickOffset(0, c.j, m), c.offset);
    EXPECT_EQ(axis.FormatMinorTickLabel(0, c.j, m).toStdString(), c.label);
    EXPECT_EQ(axis.IsMinorTickLabelled(c.j, m), c.labelled);
    // Tick indexes run from 0 to GetTickCount() - 1, so this one and -1 lie just outside and must
    // give no text.
    EXPECT_TRUE(axis.FormatMinorTickLabel(axis.GetTickCount(), c.j, m).isEmpty());
    EXPECT_TRUE(axis.FormatMinorTickLabel(-1, c.j, m).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Linear, MinorTicks,
    testing::Values(
        // Step 0.1 at 50 px: tenths, never labelled at the finest rung.
        MinorCase{"TenthsOfAOne", 100, 0.1, 400, false, {}, 9, 3, 15, "0.03", false},
        // Step 0.2: one half-way tick, labelled from 50 px.
        MinorCase{"HalfOfATwo", 100, 0.1, 400, false, {Z::ZoomOut}, 1, 1, 25, "0.1", true},
        // Step 0.5: fifths.
        MinorCase{"FifthsOfAFive",
                  100,
                  0.1,
                  400,
                  false,
                  {Z::ZoomOut, Z::ZoomOut},
                  4,
                  2,
                  20,
                  "0.2",
                  false},
        // A single division of 2 over 400 px: tenths instead of the half-way tick.
        MinorCase{"TenthsAbove299Pixels", 2, 2, 400, false, {}, 9, 5, 200, "1.0", false}),
    [](const testing::TestParamInfo<MinorCase>& info) { return info.param.name; });

// With 8 minor ticks j stands for j + 1 times the decade, at log10(j + 1) of its height, rounded
// down: 3 times is 0.477 x 100 = 47 px.
INSTANTIATE_TEST_SUITE_P(
    Logarithmic, MinorTicks,
    testing::Values(
        // 0.01 .. 1000 over 5 decades of 100 px: 2 and 6 times the decade labelled.
        MinorCase{"TwiceTheDecade", 1000, 0.01, 501, true, {Z::ZoomMin}, 8, 1, 30, "0.02", true},
        MinorCase{"ThriceTheDecade", 1000, 0.01, 501, true, {Z::ZoomMin}, 8, 2, 47, "0.03", false},
        MinorCase{
            "SixTimesTheDecade", 1000, 0.01, 501, true, {Z::ZoomMin}, 8, 5, 77, "0.06", true}),
    [](const testing::TestParamInfo<MinorCase>& info) { return info.param.name; });

TEST(ValAxis, TenthsOfACoarseStepGetTheirDecimal)
{
    // Data beyond the scale: the coarsest rung, a step of 1 stretched over 400 px, every tenth
    // labelled.
    CValAxis axis = Axis(0, 1, 0.1, 400);
    // No step can show this span on a scale of 0 .. 1, which forces the coarsest rung with a
    // single division.
    ASSERT_TRUE(axis.ZoomToRange(-5, 5));
    ASSERT_DOUBLE_EQ(axis.GetStep().step, 1);
    ASSERT_EQ(axis.GetDivisionHeight(), 400);
    ASSERT_EQ(axis.GetMinorTickCount(), 9);
    for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(axis.GetMinorTickOffset(0, j, 9), 40 * j);
        EXPECT_TRUE(axis.IsMinorTickLabelled(j, 9));
        // A step of 1 has no decimals of its own, so the tenths need one more digit; otherwise
        // they could not be told apart.
        EXPECT_EQ(axis.FormatMinorTickLabel(0, j, 9), QString::asprintf("0.%d", j));
    }
    // The extra digit belongs to the minor labels only.
    EXPECT_EQ(axis.FormatTickLabel(1), "1");
}

TEST(ValAxis, LogarithmicMinorLabelsFollowTheDecadeHeight)
{
    // Which of the multiples 2 .. 9 of a decade are labelled at a given decade height.
    const struct
    {
        int decadeHeight;
        // Fewer multiples are labelled as the decade shrinks, and the ones kept stay spread over
        // it; 60 px is the least height that still has a label.
        std::vector<int> multiples;
    } rows[] = {{300, {2, 3, 4, 5, 6, 7, 8, 9}},
                {220, {2, 3, 4, 5, 6, 8}},
                {170, {2, 3, 5, 7}},
                {130, {2, 4, 7}},
                {90, {2, 6}},
                {60, {3}},
                {59, {}}};
    for (const auto& row : rows) {
        // The range 1 .. 10 is a single decade, which takes the height less one pixel; the added 1
        // makes the decade exactly as high as the row says.
        CValAxis axis = Axis(1, 10, 1, row.decadeHeight + 1);
        axis.SetLogarithmic(true);
        ASSERT_EQ(axis.GetDecadeHeight(), row.decadeHeight);
        std::vector<int> labelled;
        for (int j = 1; j <= 8; ++j) {
            if (axis.IsMinorTickLabelled(j, 8))
                labelled.push_back(j + 1);
        }
        EXPECT_EQ(labelled, row.multiples) << row.decadeHeight;
    }
}

} // namespace
