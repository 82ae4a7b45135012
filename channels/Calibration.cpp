// Calibration of channels: the correction line from two reference points (value shown,
// value that should have been shown), combined with the per-input correction of Sensors.ini.
#include "channels/ChanConf.h"

#include "shell/Profile.h"
#include "shell/SettingsLocation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// RecomputeCalibration limits the gain to this bound on both sides, and RemoveCalibration takes a
// gain that reached it as one that cannot be inverted.
constexpr double MaxGain = 100000.0;

// A decimal number of Sensors.ini; false for a missing, empty or malformed value.
bool ReadNumber(const CProfile& file, const QString& section, const QString& key, double* value)
{
    const QString text = file.GetString(section, key).left(100).trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

} // namespace

void CChannelConfig::GetCalibration(int ch, double points[4]) const
{
    const ChannelRecord* r = Record(ch);
    points[0] = r ? r->calMeasuredLow : 0.0;
    points[1] = r ? r->calMeasuredHigh : 0.0;
    points[2] = r ? r->calCorrectedLow : 0.0;
    points[3] = r ? r->calCorrectedHigh : 0.0;
}

void CChannelConfig::SetCalibration(int ch, const double points[4])
{
    ChannelRecord* r = Writable(ch);
    if (!r)
        return;
    r->calMeasuredLow = points[0];
    r->calMeasuredHigh = points[1];
    r->calCorrectedLow = points[2];
    r->calCorrectedHigh = points[3];
    // The flag comes with the points, because Finish applies calGain and calOffset only to a
    // calibrated channel.
    r->calibrated = 1;
    RecomputeCalibration(ch);
}

// Opens Sensors.ini on each call. The outputs are written only on success, so callers preset
// offset 0 and gain 1 and may go on with those after false.
bool CChannelConfig::ReadSensorCorrection(int ch, double* offset, double* gain) const
{
    const ChannelRecord* r = Record(ch);
    if (!r || r->type != ChannelType::StandardSensor || m_context.programDirectory.isEmpty())
        return false;
    const CProfile file(FixedFilePath(m_context.programDirectory, QStringLiteral("Sensors.ini")));
    const QString section = QStringLiteral("Sensor%1").arg(r->input);
    double o = 0;
    double g = 0;
    // A gain of 0 cannot be inverted; such an entry is no correction.
    if (!ReadNumber(file, section, QStringLiteral("Offset"), &o) ||
        !ReadNumber(file, section, QStringLiteral("Gain"), &g) || g == 0.0)
        return false;
    *offset = o;
    *gain = g;
    return true;
}

void CChannelConfig::RecomputeCalibration(int ch)
{
    ChannelRecord* r = Writable(ch);
    if (!r)
        return;
    // The corrected values move with their measured ones, so each point stays a pair. The swap is
    // stored in the record, not just used here.
    if (r->calMeasuredHigh < r->calMeasuredLow) {
        std::swap(r->calMeasuredLow, r->calMeasuredHigh);
        std::swap(r->calCorrectedLow, r->calCorrectedHigh);
    }
    double d1 = r->calMeasuredLow;
    double d2 = r->calMeasuredHigh;
    const double y1 = r->calCorrectedLow;
    const double y2 = r->calCorrectedHigh;
    double offset = 0;
    double gain = 1;
    if (ReadSensorCorrection(ch, &offset, &gain)) {
        // The sensor shows gain x raw + offset: the points are taken back to raw values.
        d1 = (d1 - offset) / gain;
        d2 = (d2 - offset) / gain;
        r->calibrated = 1;
    }
    // Two distinct points that need different shifts give a sloped line: 0 shown as 1 and 100 as
    // 103 give gain 102 / 100 = 1.02 and offset 1, so 50 becomes 52. Equal measured values would
    // divide by zero and take the other branch.
    if (d1 != d2 && (y1 - d1) != (y2 - d2)) {
        gain = std::clamp((y2 - y1) / (d2 - d1), -MaxGain, MaxGain);
        offset = y1 - gain * d1;
    } else {
        // A plain shift taken from the high point: 0 to 2 and 100 to 102 give gain 1 and offset 2.
        gain = 1;
        offset = y2 - d2;
    }
    r->calGain = gain;
    r->calOffset = offset;
}

void CChannelConfig::RecomputeAllCalibrations()
{
    // Channels that are off get the neutral line and keep it, since the loop below visits only
    // those that are on.
    for (ChannelRecord& r : m_records) {
        r.calGain = 1;
        r.calOffset = 0;
    }
    // The cached values were computed with the old lines.
    std::fill(std::begin(m_cache), std::end(m_cache), NoValue);
    for (int ch = 0; ch < ChannelCount; ++ch)
        if (m_records[ch].on)
            RecomputeCalibration(ch);
}

double CChannelConfig::RemoveCalibration(int ch, double value) const
{
    const ChannelRecord* r = Record(ch);
    if (!r || !r->calibrated)
        return value;
    const double gain = std::fabs(r->calGain);
    // Inverts the line of Finish: with gain 1.02 and offset 1, 52 gives 51 / 1.02 = 50. A gain of
    // 0 or at the bound gives 0.
    return gain > 0.0 && gain < MaxGain ? (value - r->calOffset) / r->calGain : 0.0;
}
