// Calibration chart geometry, checked against numbers worked out by hand.
#include "graph/CalibrationChartLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr CalibrationChartRanges Percent{0, 100, 0, 100};

TEST(CalibrationChartLayout, SquarePlotWithTheCorrectionOfTwoPoints)
{
    // Points (10 -> 12) and (90 -> 88) in a 300 x 200 chart whose widest text is 40 pixels.
    const CalibrationChartLayout l =
        LayoutCalibrationChart({300, 200}, 40, Percent, 10, 12, 90, 88);
    EXPECT_EQ(l.plotLeft, 48);
    EXPECT_EQ(l.plotTop, 19);
    EXPECT_EQ(l.plotWidth, 144); // height-limited: 200 - 56
    EXPECT_EQ(l.plotHeight, 144);
    EXPECT_EQ(l.pointA, QPoint(14, 127));
    EXPECT_EQ(l.pointB, QPoint(129, 18));
    // s = 109 / 115, q = 17 - 14 s = 3.73: from (0, 144 - 4) to (144, 144 - round(140.22)).
    EXPECT_EQ(l.correction, QLine(0, 140, 144, 4));
    EXPECT_EQ(l.identity, QLine(0, 144, 144, 0));
}

TEST(CalibrationChartLayout, WideRangeIsLimitedByTheAvailableWidth)
{
    // k = 200 / 100 = 2; 2 x 244 exceeds the available 160 pixels.
    const CalibrationChartLayout l =
        LayoutCalibrationChart({200, 300}, 20, {0, 200, 0, 100}, 0, 0, 200, 100);
    EXPECT_EQ(l.plotLeft, 28);
    EXPECT_EQ(l.plotWidth, 160);
    EXPECT_EQ(l.plotHeight, 80);
    EXPECT_EQ(l.pointA, QPoint(0, 80));
    EXPECT_EQ(l.pointB, QPoint(160, 0));
}

TEST(CalibrationChartLayout, IdentityLineFollowsTheDisplayRange)
{
    // Measured 0..100 against display 20..60: k = 2.5, plot 230 x 92; measured 20 lies at
    // x = 46 and measured 60 at x = 138, so the line y = x rises one pixel per pixel.
    const CalibrationChartLayout l =
        LayoutCalibrationChart({300, 200}, 40, {0, 100, 20, 60}, 20, 20, 60, 60);
    EXPECT_EQ(l.plotWidth, 230);
    EXPECT_EQ(l.plotHeight, 92);
    EXPECT_EQ(l.identity, QLine(0, 138, 230, -92));
    EXPECT_EQ(l.pointA, QPoint(46, 92));
    EXPECT_EQ(l.pointB, QPoint(138, 0));
}

struct LineCase
{
    const char* name;
    double measuredA, correctedA, measuredB, correctedB;
    QLine expected;
};

class CalibrationCorrectionLine : public testing::TestWithParam<LineCase>
{
};

TEST_P(CalibrationCorrectionLine, RunsAcrossThePlot)
{
    const LineCase& c = GetParam();
    const CalibrationChartLayout l = LayoutCalibrationChart(
        {300, 200}, 40, Percent, c.measuredA, c.correctedA, c.measuredB, c.correctedB);
    EXPECT_EQ(l.correction, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CalibrationCorrectionLine,
    testing::Values(LineCase{"CoincidingPointsGiveSlopeOne", 50, 50, 50, 50, {0, 144, 144, 0}},
                    LineCase{"CoincidingPointsOffTheDiagonal", 50, 25, 50, 25, {0, 180, 144, 36}},
                    LineCase{"SameMeasuredValueIsVertical", 50, 20, 50, 80, {72, 0, 72, 144}},
                    LineCase{"SameCorrectedValueIsHorizontal", 20, 50, 80, 50, {0, 72, 144, 72}},
                    LineCase{"PointsInEitherOrder", 90, 88, 10, 12, {0, 140, 144, 4}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CalibrationChartLayout, DegenerateInputsStillGiveAChart)
{
    constexpr double NoValue = 3.4028234663852886e38;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero-width ranges count as width 1; the identity line stands upright.
    CalibrationChartLayout l = LayoutCalibrationChart({300, 200}, 40, {5, 5, 5, 5}, 5, 5, 5, 5);
    EXPECT_EQ(l.plotHeight, 144);
    EXPECT_EQ(l.plotWidth, 144);
    EXPECT_EQ(l.identity, QLine(0, 0, 0, 144));
    // A range given high to low still gives a plot of positive size.
    l = LayoutCalibrationChart({300, 200}, 40, {100, 0, 0, 100}, 10, 12, 90, 88);
    EXPECT_EQ(l.plotWidth, 144);
    EXPECT_EQ(l.pointA, QPoint(14, 127));
    // Values without a reading, a tiny display range, a chart too small for a plot.
    l = LayoutCalibrationChart({300, 200}, 40, Percent, NoValue, -NoValue, nan, 1);
    EXPECT_LE(std::abs(l.pointA.x()), 1 << 24);
    l = LayoutCalibrationChart({300, 200}, 40, {0, 100, 0, 1e-300}, 1, 1, 2, 2);
    EXPECT_GE(l.plotHeight, 0);
    EXPECT_LE(l.plotWidth, 230);
    l = LayoutCalibrationChart({10, 10}, 200, Percent, 10, 12, 90, 88);
    EXPECT_EQ(l.plotWidth, 0);
    EXPECT_EQ(l.plotHeight, 0);
}

} // namespace
