// Calibration chart geometry.
#include "graph/CalibrationChartLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Pixel values stay far inside int even for values such as NoValue.
constexpr double PixelLimit = 1 << 24;

int Truncate(double value)
{
    return static_cast<int>(std::clamp(std::isnan(value) ? 0.0 : value, -PixelLimit, PixelLimit));
}

// Rounds half away from zero.
int Round(double value)
{
    return Truncate(std::round(value));
}

double NonZeroWidth(double low, double high)
{
    const double width = high - low;
    return width == 0 ? 1 : width;
}

// The line Y = s x + q (Y counted upwards from the plot's bottom) across the plot.
QLine Sloped(const CalibrationChartLayout& l, double s, double q)
{
    return {0, l.plotHeight - Round(q), l.plotWidth, l.plotHeight - Round(l.plotWidth * s + q)};
}

QLine CorrectionLine(const CalibrationChartLayout& l)
{
    const QPoint a = l.pointA;
    const QPoint b = l.pointB;
    if (a == b)
        return Sloped(l, 1, (l.plotHeight - a.y()) - a.x());
    if (a.x() == b.x())
        return {a.x(), 0, a.x(), l.plotHeight};
    if (a.y() == b.y())
        return {0, a.y(), l.plotWidth, a.y()};
    const double s = double(a.y() - b.y()) / (b.x() - a.x());
    return Sloped(l, s, (l.plotHeight - a.y()) - a.x() * s);
}

} // namespace

CalibrationChartLayout LayoutCalibrationChart(QSize client, int widestText,
                                              const CalibrationChartRanges& ranges,
                                              double measuredA, double correctedA, double measuredB,
                                              double correctedB)
{
    CalibrationChartLayout l;
    const int availableHeight = std::max(client.height() - 56, 0);
    const int availableWidth = std::max(client.width() - widestText / 2 - widestText - 10, 0);
    // One unit takes the same number of pixels on both axes. A range given high to low still
    // gives a plot of positive size.
    const double k = std::fabs(NonZeroWidth(ranges.measuredLow, ranges.measuredHigh) /
                               NonZeroWidth(ranges.correctedLow, ranges.correctedHigh));
    if (availableWidth < Truncate(availableHeight * k)) {
        l.plotWidth = availableWidth;
        l.plotHeight = Truncate(availableWidth / k);
    } else {
        l.plotWidth = Truncate(availableHeight * k);
        l.plotHeight = availableHeight;
    }
    l.plotLeft = widestText + 8;
    l.plotTop = 19;

    const auto [xLo, xHi] = std::minmax(ranges.measuredLow, ranges.measuredHigh);
    const auto [yLo, yHi] = std::minmax(ranges.correctedLow, ranges.correctedHigh);
    const double dx = NonZeroWidth(xLo, xHi);
    const double dy = NonZeroWidth(yLo, yHi);
    // Captured by copy by name: clang 14 (the fuzz build's compiler) cannot capture structured
    // bindings.
    const auto place = [&, xLo = xLo, yLo = yLo](double measured, double corrected) {
        return QPoint(Truncate((measured - xLo) / dx * l.plotWidth),
                      l.plotHeight - Truncate((corrected - yLo) / dy * l.plotHeight));
    };
    l.pointA = place(measuredA, correctedA);
    l.pointB = place(measuredB, correctedB);
    l.correction = CorrectionLine(l);

    // Through the plot's bottom where measured = yLo and its top where measured = yHi.
    const int p1 = Round((yLo - xLo) / dx * l.plotWidth);
    const int p2 = Round((yHi - xLo) / dx * l.plotWidth);
    if (p1 == p2) {
        l.identity = {p1, 0, p1, l.plotHeight};
    } else {
        const double s = double(l.plotHeight) / (p2 - p1);
        l.identity = Sloped(l, s, -p1 * s);
    }
    return l;
}
