// The chart of a calibration characteristic on the graph pages of the calibration wizard:
// measured value across, corrected value upwards, the two calibration points, the correction
// line through them and the dotted line where nothing is corrected.
#pragma once

#include "channels/ui/CalibrationChart.h"
#include "graph/CalibrationChartLayout.h"

#include <QPushButton>
#include <QString>

class CChannelConfig;

class CAdvCalibrationChart : public QPushButton, public ICalibrationChart
{
    Q_OBJECT

public:
    explicit CAdvCalibrationChart(QWidget* parent = nullptr);

    void SetConfiguration(const CChannelConfig* configuration) override
    {
        m_configuration = configuration;
    }
    void ShowCalibration(int channel, double measuredA, double correctedA, double measuredB,
                         double correctedB) override;
    const CalibrationChartLayout& Layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum AxisText
    {
        CorrectedLow,
        MeasuredLow,
        CorrectedHigh,
        MeasuredHigh,
        CorrectedMiddle,
        MeasuredMiddle,
        AxisTextCount
    };

    void DrawAxes(QPainter& painter) const;

    const CChannelConfig* m_configuration = nullptr;
    int m_channel = 0;
    CalibrationChartLayout m_layout;
    QString m_texts[AxisTextCount];
    QString m_correctedCaption;
    QString m_measuredCaption;
};
