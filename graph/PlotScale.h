// What the drawing of a plot needs from the axes of its panel, and which channels the panel
// shows. The panel window answers the scale through its value axes and the view's time axis;
// the plot drawing knows nothing else about them.
#pragma once

#include "shell/ProgramTime.h"

// Pixels and times of the time axis, pixels and ticks of the two value axes (side 0 left,
// 1 right). Pixels are plot pixels: x from the plot's left edge, value pixels upward from its
// bottom edge.
class IPlotScale
{
public:
    virtual ~IPlotScale() = default;

    // The x of time t; a time outside the recording gives a pixel past the plot's right edge.
    virtual int TimeToPixel(ProgramTime t) const = 0;
    // The times that the pixel columns x1 ... x2 cover; a negative x stands for the plot's
    // left (x1) or right (x2) edge. t1 > t2 when nothing is covered.
    virtual void GetTimeRange(int x1, int x2, ProgramTime& t1, ProgramTime& t2) const = 0;
    // Seconds per time division, pixels per division and the divisions across the plot.
    virtual int GetTimeStep() const = 0;
    virtual int GetDivisionWidth() const = 0;
    virtual int GetVisibleDivisions() const = 0;

    // The pixel of value v on the axis of `side`; a value the axis cannot place gives a pixel
    // below the plot.
    virtual int ValueToPixel(int side, double v) const = 0;
    virtual bool IsLogarithmic(int side) const = 0;
    // Major ticks 0 ... GetTickCount - 1 and the minor ticks j = 1 ... m between major tick k
    // and the next, as pixels upward from the bottom.
    virtual int GetTickCount(int side) const = 0;
    virtual int GetTickOffset(int side, int k) const = 0;
    virtual int GetMinorTickOffset(int side, int k, int j, int m) const = 0;
};

inline constexpr int MaxAxisChannels = 10;

// The channels of one value axis of a panel, in list order, each with its limit-line flags.
struct PlotAxisChannels
{
    int count = 0;
    int channels[MaxAxisChannels] = {};
    bool showLowerLimit[MaxAxisChannels] = {};
    bool showUpperLimit[MaxAxisChannels] = {};
};

// One panel's channels: side 0 the left axis, 1 the right axis.
struct PlotPanel
{
    PlotAxisChannels sides[2];
};
