// Geometry of the calibration chart: the plot area that gives one unit the same number of
// pixels on both axes, the two calibration points and the correction and identity lines.
// Plot pixels run from x = 0 at the plot's left edge to the right and from y = 0 at its top
// edge downwards.
#pragma once

#include <QLine>
#include <QPoint>
#include <QSize>

struct CalibrationChartRanges
{
    double measuredLow; // calibration range (x axis), in the channel's order
    double measuredHigh;
    double correctedLow; // display range (y axis), in the channel's order
    double correctedHigh;
};

struct CalibrationChartLayout
{
    int plotLeft = 0;
    int plotTop = 0;
    int plotWidth = 120;
    int plotHeight = 100;
    QPoint pointA{36, 58};
    QPoint pointB{80, 34};
    QLine correction; // relative to the plot's corner
    QLine identity;   // corrected = measured
};

// Lays the chart out in a client area of `client` pixels whose widest axis text is
// `widestText` pixels wide, with the points (measuredA, correctedA) and (measuredB,
// correctedB). Zero-width ranges count as width 1; nothing fails on any input.
CalibrationChartLayout LayoutCalibrationChart(QSize client, int widestText,
                                              const CalibrationChartRanges& ranges,
                                              double measuredA, double correctedA, double measuredB,
                                              double correctedB);
