// What the graph pages of the calibration wizard ask of the chart that draws a calibration
// characteristic. The chart is one of the graph's reusable controls, a floor above the
// channels: the dialog layout creates it, and the wizard reaches it through this interface.
#pragma once

class CChannelConfig;

class ICalibrationChart
{
public:
    virtual ~ICalibrationChart() = default;
    // The configuration whose channel is shown; the owning page sets it before showing.
    virtual void SetConfiguration(const CChannelConfig* configuration) = 0;
    // Lays the chart out for the channel and the two points (values in the channel's display
    // unit) and repaints.
    virtual void ShowCalibration(int channel, double measuredA, double correctedA, double measuredB,
                                 double correctedB) = 0;
};
