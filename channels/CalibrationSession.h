// The calibration wizard's working state, without any window: the chosen channel, the
// working calibration points of every active channel in the display unit, the steps the value
// pages move in, the device reading a point starts from, and storing the result on Finish.
#pragma once

#include "channels/ChanConf.h"

#include <QString>
#include <vector>

// The two calibration points of a channel: value shown and value it should have shown.
struct CalibrationPoints
{
    double measuredLow = 0;
    double measuredHigh = 0;
    double correctedLow = 0;
    double correctedHigh = 0;
    bool operator==(const CalibrationPoints&) const = default;
};

// The values a value page offers: low..high (the calibration range in the display unit) in
// steps of the display resolution, as scroll positions 0..positions.
struct CalibrationValueScale
{
    double low = 0;
    double high = 0;
    double step = 1;
    int positions = 0;

    double Clamp(double value) const;
    // The nearest position of a value, and the value of a position.
    int PositionOf(double value) const;
    double ValueAt(int position) const;
};

// What a typed value page entry gives.
struct CalibrationEntry
{
    bool isNumber = false;
    double value = 0; // set to the nearest bound of the scale when outside it
};

class CCalibrationSession
{
public:
    // Takes a copy of `config` (its device context included) and the working points of every
    // channel that is on.
    explicit CCalibrationSession(const CChannelConfig& config);

    // The channels that are on, in index order.
    const std::vector<int>& Channels() const { return m_channels; }
    int Channel() const { return m_channel; }
    // Only a channel that is on can be chosen; false otherwise.
    bool SelectChannel(int ch);

    // The chosen channel's points as the configuration holds them, and as being edited.
    CalibrationPoints StoredPoints() const;
    const CalibrationPoints& Points() const { return m_points[m_channel]; }
    CalibrationPoints& Points() { return m_points[m_channel]; }

    CalibrationValueScale Scale() const;
    CalibrationEntry ParseEntry(const QString& text) const;
    QString FormatValue(double value) const;
    QString FormatValueWithUnit(double value) const;
    QString UnitSymbol() const;
    QString ChannelName(int ch) const;
    const CChannelConfig& Configuration() const { return m_config; }

    // A point value the user typed or moved to on its page, for the chosen channel. Coming to a
    // measured point again (Back, then Next) reads the device only for a point the user has not
    // set, so a typed value is never replaced by a fresh reading without a word.
    void MarkSetByUser(double CalibrationPoints::*value);
    bool IsSetByUser(double CalibrationPoints::*value) const;

    // The chosen channel's value as the program shows it without the wizard's correction (the
    // Sensors.ini correction applied), in the display unit and within the scale; false when
    // the device gives no value.
    bool ReadMeasuredNow(double* value);

    // Stores the chosen channel's points into `target` in the base unit, recomputes every
    // calibration line, repairs and marks the configuration modified.
    void Apply(CChannelConfig& target) const;

private:
    CChannelConfig m_config;
    std::vector<int> m_channels;
    int m_channel = -1;
    CalibrationPoints m_points[ChannelCount];
    // Per channel, the point values the user set (measured low, measured high, corrected low,
    // corrected high).
    bool m_setByUser[ChannelCount][4] = {};
};
