// The calibration chart of a channel: frame, axes, captions, the crosses of both points and
// the two lines, drawn where the layout puts them; degenerate calibrations still draw.
#include "graph/ui/AdvCalibrationChart.h"

#include "channels/ChanConf.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/ExceptionTools.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The fixture grabs the chart as an image and checks single pixels of it. The log is cleared once
// the chart is set up, so a test that ends with an empty log shows that its own drawing reported
// nothing.
class AdvCalibrationChartTest : public testing::Test
{
protected:
    AdvCalibrationChartTest()
    {
        config.ResetToDefaults();
        chart.resize(300, 220);
        chart.SetConfiguration(&config);
        ClearLog();
    }

    // Lays out and paints the chart for channel 0. Grabbing needs no visible window. RGB32 pixels
    // are opaque, so image.pixel() can be compared directly with QColor::rgb().
    QImage Show(double measuredA, double correctedA, double measuredB, double correctedB)
    {
        chart.ShowCalibration(0, measuredA, correctedA, measuredB, correctedB);
        return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Screen position of a plot pixel.
    QPoint Screen(QPoint plot) const
    {
        // The layout gives pointA and pointB relative to the plot's top left corner, while the
        // grabbed image counts from the widget's.
        return plot + QPoint(chart.Layout().plotLeft, chart.Layout().plotTop);
    }

    // Declared before the chart, which is given its address, so that it is destroyed after it.
    CChannelConfig config;
    CAdvCalibrationChart chart;
};

TEST_F(AdvCalibrationChartTest, DrawsFrameAxesPointsAndLines)
{
    // The points lie at fractions of the display range. On a range of 0 to 100 they would correct
    // 20 to 30 and 80 to 70, so the calibration line differs from the line of "nothing corrected".
    const double low = config.GetDisplayMin(0);
    const double high = config.GetDisplayMax(0);
    const double span = high - low;
    const QImage image =
        Show(low + span * 0.2, low + span * 0.3, low + span * 0.8, low + span * 0.7);
    const CalibrationChartLayout& l = chart.Layout();
    ASSERT_GT(l.plotWidth, 50);
    ASSERT_GT(l.plotHeight, 50);
    const QColor black(Qt::black);

    // Sunken frame, light grey inside.
    const QRgb shadow = SystemQColor(SystemColour::ButtonShadow).rgb();
    const QRgb highlight = SystemQColor(SystemColour::ButtonHighlight).rgb();
    // The widget is 300 x 220, so column 299 and row 219 are its last.
    EXPECT_EQ(image.pixel(0, 100), shadow);
    EXPECT_EQ(image.pixel(1, 100), shadow);
    EXPECT_EQ(image.pixel(299, 100), highlight);
    EXPECT_EQ(image.pixel(150, 219), highlight);
    EXPECT_EQ(image.pixelColor(150, 2), QColor(Qt::lightGray));
    // Axes with ticks.
    EXPECT_EQ(image.pixelColor(l.plotLeft, l.plotTop + l.plotHeight / 3), black);
    EXPECT_EQ(image.pixelColor(l.plotLeft + l.plotWidth / 3, l.plotTop + l.plotHeight), black);
    EXPECT_EQ(image.pixelColor(l.plotLeft - 2, l.plotTop), black);
    EXPECT_EQ(image.pixelColor(l.plotLeft + l.plotWidth, l.plotTop + l.plotHeight + 2), black);
    // Crosses on both points.
    for (QPoint p : {l.pointA, l.pointB}) {
        const QPoint at = Screen(p);
        EXPECT_EQ(image.pixelColor(at + QPoint(0, -5)), black);
        EXPECT_EQ(image.pixelColor(at + QPoint(0, 5)), black);
        EXPECT_EQ(image.pixelColor(at + QPoint(-5, 0)), black);
        EXPECT_EQ(image.pixelColor(at + QPoint(5, 0)), black);
    }
    // The dotted white line of "nothing corrected" crosses the plot.
    bool white = false;
    // The scan keeps to the inside of the plot, away from the frame's highlight, and stops at the
    // first white pixel.
    for (int y = l.plotTop; y < l.plotTop + l.plotHeight && !white; ++y)
        for (int x = l.plotLeft + 1; x < l.plotLeft + l.plotWidth && !white; ++x)
            white = image.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);
    // Captions: "Corrected to" at the top left, "Measured" at the bottom right.
    auto inked = [&](QRect area) {
        // QRect::bottom() and right() are inclusive, hence the <=. One purely black pixel is
        // enough, so smoothed text passes as well.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == black)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(QRect(3, 2, 40, 12)));
    EXPECT_TRUE(inked(QRect(240, l.plotTop + l.plotHeight + 21, 54, 12)));
    EXPECT_TRUE(GetLog().isEmpty());
}

TEST_F(AdvCalibrationChartTest, CoincidingPointsAndEmptyRangesStillDraw)
{
    // Both ends are 5, which leaves a span of zero to scale by.
    config.SetMeasuringRange(0, 5, 5, 1);
    Show(5, 5, 5, 5);
    const CalibrationChartLayout& l = chart.Layout();
    EXPECT_EQ(l.pointA, l.pointB);
    // The largest finite float as the measured value.
    Show(3.4028234663852886e38, -1, 0, 0);
    chart.resize(20, 20);
    const QImage tiny = Show(1, 2, 3, 4);
    EXPECT_EQ(tiny.size(), QSize(20, 20));
    EXPECT_TRUE(GetLog().isEmpty());
}

} // namespace
