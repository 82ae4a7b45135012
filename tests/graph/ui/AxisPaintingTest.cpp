// The scales of a panel drawn into an image: ticks at the rows and columns the axes computed,
// in the two pens of their parts, labels beside them, the clip of the strip, the lowest label
// alone, and the ticks-only redraw of the active highlight.
#include "graph/ui/AxisPainting.h"

#include "graph/ColourSettings.h"
#include "graph/TimeAxis.h"
#include "graph/ValAxis.h"
#include "graph/ui/PaletteSystemColours.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using testing_support::BinDir;

// A bottom panel 760 x 465 with 60-pixel scale strips: the plot's 400 rows run from 23 to 422,
// its 640 columns from 60 to 699; the time scale hangs below row 423.
constexpr int W = 760;
constexpr int H = 465;
constexpr int PlotBottom = 422;
const QRect LeftStrip(QPoint(0, 24), QPoint(59, PlotBottom));
const QRect RightStrip(QPoint(702, 24), QPoint(W, PlotBottom));
constexpr int TimeLeft = 60;
constexpr int TimeY = 423;

const QColor Background(Qt::white);
const QColor Ticks1(Qt::red);
const QColor Ticks2(Qt::blue);
const QColor Highlight(Qt::green);

ScaleStyle Plain(QColor ticks1 = Ticks1)
{
    return {QApplication::font(), Qt::black, QPen(ticks1), QPen(Ticks2)};
}

QImage Blank()
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Background);
    return image;
}

QColor At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Whether anything but background was drawn in the rectangle.
bool Inked(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (At(image, x, y) != Background)
                return true;
    return false;
}

class AxisPainting : public testing::Test
{
protected:
    AxisPainting()
    {
        percent.SetRange(0, 100, 0.1);
        percent.SetHeight(400); // 8 divisions of 50 px, tenths every 5 px
        const ProgramTime noon = MakeProgramTime(2010, 1, 5, 12, 0, 0);
        time.SetWidth(640);
        time.SetRange(noon, noon + 24 * 3600, 60); // 10 divisions of 64 px
    }

    CValAxis percent{true};
    CTimeAxis time;
};

TEST_F(AxisPainting, LeftValueScaleTicksAndLabels)
{
    QImage image = Blank();
    QPainter painter(&image);
    DrawScale(painter, percent, LeftStrip, QRect(), Plain());
    painter.end();

    // Major ticks every 50 rows from the bottom: 3 px of ticks 1 next to the plot, then ticks 2
    // out to 12 px from the strip's edge.
    for (int k = 0; k <= 8; ++k) {
        const int y = PlotBottom - 50 * k;
        for (int x = 56; x <= 58; ++x)
            EXPECT_EQ(At(image, x, y), Ticks1) << k << " " << x;
        for (int x = 48; x <= 55; ++x)
            EXPECT_EQ(At(image, x, y), Ticks2) << k << " " << x;
        EXPECT_EQ(At(image, 47, y), Background) << k;
        EXPECT_EQ(At(image, 59, y), Background) << k;
    }
    // Minor ticks (tenths) every 5 rows, 7 px from the edge.
    EXPECT_EQ(At(image, 56, PlotBottom - 5), Ticks1);
    EXPECT_EQ(At(image, 53, PlotBottom - 5), Ticks2);
    EXPECT_EQ(At(image, 52, PlotBottom - 5), Background);
    EXPECT_EQ(At(image, 56, PlotBottom - 3), Background);
    // Labels right-aligned 14 px from the edge, centred on their tick: nothing to the right.
    EXPECT_TRUE(Inked(image, QRect(QPoint(20, PlotBottom - 7), QPoint(45, PlotBottom + 6))));
    EXPECT_FALSE(Inked(image, QRect(QPoint(46, PlotBottom - 7), QPoint(47, PlotBottom + 6))));
    EXPECT_TRUE(Inked(image, QRect(QPoint(20, PlotBottom - 57), QPoint(45, PlotBottom - 44))));
    // Minor ticks of the finest rung have no labels.
    EXPECT_FALSE(Inked(image, QRect(QPoint(0, PlotBottom - 30), QPoint(45, PlotBottom - 20))));
}

TEST_F(AxisPainting, RightLogarithmicScaleMirrorsTheLeftOne)
{
    CValAxis axis(false);
    axis.SetRange(0, 1000, 0.01);
    axis.SetHeight(400);
    axis.SetLogarithmic(true);
    axis.ZoomToRange(0.5, 50); // 0.1 .. 100: 3 decades of 133 px
    ASSERT_EQ(axis.GetDecadeHeight(), 133);
    QImage image = Blank();
    QPainter painter(&image);
    DrawScale(painter, axis, RightStrip, QRect(), Plain());
    painter.end();

    const int left = RightStrip.left();
    for (int k = 0; k <= 3; ++k) {
        const int y = PlotBottom - 133 * k;
        EXPECT_EQ(At(image, left, y), Ticks1) << k;
        EXPECT_EQ(At(image, left + 2, y), Ticks1) << k;
        EXPECT_EQ(At(image, left + 3, y), Ticks2) << k;
        EXPECT_EQ(At(image, left + 10, y), Ticks2) << k;
        EXPECT_EQ(At(image, left + 11, y), Background) << k;
    }
    // Twice the decade: 40 rows up, labelled at 133 px per decade; 3 times (63 rows) is not.
    const int twice = PlotBottom - 40;
    EXPECT_EQ(At(image, left + 5, twice), Ticks2);
    EXPECT_EQ(At(image, left + 6, twice), Background);
    EXPECT_TRUE(Inked(image, QRect(QPoint(left + 14, twice - 7), QPoint(W - 1, twice + 6))));
    const int thrice = PlotBottom - 63;
    EXPECT_EQ(At(image, left + 5, thrice), Ticks2);
    EXPECT_FALSE(Inked(image, QRect(QPoint(left + 14, thrice - 4), QPoint(W - 1, thrice + 4))));
}

TEST_F(AxisPainting, ClipLeavesOutLabelsAndTicksFarFromIt)
{
    QImage image = Blank();
    QPainter painter(&image);
    DrawScale(painter, percent, LeftStrip, QRect(QPoint(0, 24), QPoint(59, 110)), Plain());
    painter.end();
    EXPECT_EQ(At(image, 58, PlotBottom - 350), Ticks1);     // row 72, inside
    EXPECT_EQ(At(image, 58, PlotBottom - 300), Ticks1);     // row 122, its label reaches in
    EXPECT_EQ(At(image, 58, PlotBottom - 250), Background); // row 172
    EXPECT_EQ(At(image, 58, PlotBottom), Background);
    EXPECT_FALSE(Inked(image, QRect(QPoint(0, PlotBottom - 7), QPoint(45, PlotBottom + 6))));
}

// Labels longer than their strip has room for (the exponent form of millions,
// the many decimals of a fine step) are drawn narrower and stay inside the strip
// instead of running past the window's edge.
TEST_F(AxisPainting, LongLabelsStayInsideTheirStrip)
{
    for (const bool isLeft : {true, false}) {
        CValAxis axis(isLeft);
        axis.SetRange(0, 1e7, 1);
        axis.SetHeight(400);
        ASSERT_TRUE(axis.ZoomToRange(2e6, 6e6));
        ASSERT_GT(axis.FormatTickLabel(1).size(), 10);
        const QRect strip(QPoint(300, 24), QPoint(359, PlotBottom));
        QImage image = Blank();
        QPainter painter(&image);
        DrawScale(painter, axis, strip, QRect(), Plain());
        painter.end();
        EXPECT_TRUE(Inked(image, strip)) << isLeft;
        EXPECT_FALSE(Inked(image, QRect(QPoint(0, 0), QPoint(strip.left() - 1, H - 1)))) << isLeft;
        EXPECT_FALSE(Inked(image, QRect(QPoint(strip.right() + 1, 0), QPoint(W - 1, H - 1))))
            << isLeft;
    }
}

TEST_F(AxisPainting, LowestLabelAlone)
{
    QImage image = Blank();
    QPainter painter(&image);
    DrawLowestLabel(painter, percent, LeftStrip, Plain());
    painter.end();
    EXPECT_TRUE(Inked(image, QRect(QPoint(0, PlotBottom - 7), QPoint(45, PlotBottom + 8))));
    EXPECT_FALSE(Inked(image, QRect(QPoint(46, 0), QPoint(W - 1, H - 1))));
    EXPECT_FALSE(Inked(image, QRect(QPoint(0, 0), QPoint(45, PlotBottom - 8))));
}

TEST_F(AxisPainting, TimeScaleTicksAndLabels)
{
    QImage image = Blank();
    QPainter painter(&image);
    DrawScale(painter, time, TimeLeft, TimeY, Plain());
    painter.end();
    // A date wider than a division leaves the next tick without one, so none overlap.
    const int dateWidth = QFontMetrics(Plain().font).horizontalAdvance(time.FormatTick(0).date);
    const bool everyDate = dateWidth + 4 < 64;
    for (int k = 0; k <= 10; ++k) {
        const int x = TimeLeft + 64 * k;
        EXPECT_EQ(At(image, x, TimeY), Background) << k;
        for (int y = TimeY + 1; y <= TimeY + 3; ++y)
            EXPECT_EQ(At(image, x, y), Ticks1) << k << " " << y;
        for (int y = TimeY + 4; y <= TimeY + 10; ++y)
            EXPECT_EQ(At(image, x, y), Ticks2) << k << " " << y;
        // Time and date texts centred on the tick.
        EXPECT_TRUE(Inked(image, QRect(QPoint(x - 20, TimeY + 13), QPoint(x - 1, TimeY + 24))))
            << k;
        const QRect date(QPoint(x + 1, TimeY + 27), QPoint(x + 20, TimeY + 38));
        if (everyDate || k % 2 == 0)
            EXPECT_TRUE(Inked(image, date)) << k;
        else
            EXPECT_FALSE(Inked(image, QRect(QPoint(x - 2, TimeY + 27), QPoint(x + 2, TimeY + 38))))
                << k;
    }
    EXPECT_EQ(At(image, TimeLeft + 32, TimeY + 2), Background);
}

TEST_F(AxisPainting, NothingBefore1970)
{
    time.SetRange(-7200, -3600, 60);
    QImage image = Blank();
    QPainter painter(&image);
    DrawScale(painter, time, TimeLeft, TimeY, Plain());
    painter.end();
    EXPECT_FALSE(Inked(image, image.rect()));
}

TEST_F(AxisPainting, TicksOnlyRedrawTheShortPart)
{
    QImage image = Blank();
    QPainter painter(&image);
    DrawScale(painter, percent, LeftStrip, QRect(), Plain());
    DrawScale(painter, time, TimeLeft, TimeY, Plain());
    DrawTicks(painter, percent, LeftStrip, Plain(Highlight));
    DrawTicks(painter, time, TimeLeft, TimeY, Plain(Highlight));
    painter.end();
    EXPECT_EQ(At(image, 58, PlotBottom - 50), Highlight);
    EXPECT_EQ(At(image, 56, PlotBottom - 5), Highlight); // minor ticks too
    EXPECT_EQ(At(image, 55, PlotBottom - 50), Ticks2);
    EXPECT_EQ(At(image, TimeLeft + 64, TimeY + 3), Highlight);
    EXPECT_EQ(At(image, TimeLeft + 64, TimeY + 4), Ticks2);
}

TEST(AxisStyles, TakeTheColourObjectsOfSideAndState)
{
    const ColourSettings& colours = GetColourSettings();
    const auto colour = [&](ColourObject object) { return ToQColor(colours.GetColour(object)); };
    const QFont font = QApplication::font();
    const struct
    {
        const char* name;
        ScaleStyle style;
        ColourObject text;
        ColourObject ticks1;
        ColourObject ticks2;
    } rows[] = {
        {"TimeInactive", TimeScaleStyle(font, false, false), ColourObject::GraphValuesTimeAxis,
         ColourObject::GraphTicks1Right, ColourObject::GraphTicks2Right},
        {"TimeActive", TimeScaleStyle(font, true, false), ColourObject::GraphValuesTimeAxis,
         ColourObject::GraphTicks1RightActive, ColourObject::GraphTicks2RightActive},
        {"LeftInactive", ValueScaleStyle(font, true, false, false),
         ColourObject::GraphValuesLeftAxis, ColourObject::GraphTicks1Left,
         ColourObject::GraphTicks2Left},
        {"LeftActive", ValueScaleStyle(font, true, true, false), ColourObject::GraphValuesLeftAxis,
         ColourObject::GraphTicks1LeftActive, ColourObject::GraphTicks2LeftActive},
        {"RightActive", ValueScaleStyle(font, false, true, false),
         ColourObject::GraphValuesRightAxis, ColourObject::GraphTicks1RightActive,
         ColourObject::GraphTicks2RightActive},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.style.text, colour(row.text)) << row.name;
        EXPECT_EQ(row.style.ticks1.color(), colour(row.ticks1)) << row.name;
        EXPECT_EQ(row.style.ticks2.color(), colour(row.ticks2)) << row.name;
    }
    const ScaleStyle printed = ValueScaleStyle(font, false, true, true);
    EXPECT_EQ(printed.ticks1.color(), QColor(Qt::black));
    EXPECT_EQ(printed.ticks2.color(), QColor(Qt::black));
    EXPECT_EQ(printed.text, colour(ColourObject::GraphValuesRightAxis));
}

TEST_F(AxisPainting, ScreenshotOfABottomPanel)
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(ToQColor(GetColourSettings().GetColour(ColourObject::GraphAxisBackground)));
    CValAxis right(false);
    right.SetRange(0, 1000, 0.01);
    right.SetHeight(400);
    right.SetLogarithmic(true);
    right.ZoomToRange(0.5, 50);
    time.Zoom(ZoomCommand::ZoomOut);
    time.Zoom(ZoomCommand::ZoomOut);
    percent.ZoomToRange(20, 60);
    const QFont font = QApplication::font();
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(TimeLeft, 23), QPoint(699, PlotBottom)),
                     ToQColor(GetColourSettings().GetColour(ColourObject::GraphBackground)));
    DrawScale(painter, percent, LeftStrip, QRect(), ValueScaleStyle(font, true, true, false));
    DrawScale(painter, right, RightStrip, QRect(), ValueScaleStyle(font, false, true, false));
    DrawScale(painter, time, TimeLeft, TimeY, TimeScaleStyle(font, true, false));
    painter.end();
    EXPECT_EQ(percent.FormatTickLabel(0), "20");
    QDir().mkpath(BinDir() + "/../screenshots");
    EXPECT_TRUE(image.save(BinDir() + "/../screenshots/axis-scales.png"));
}

} // namespace
