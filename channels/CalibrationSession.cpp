// The calibration wizard's working state; see CalibrationSession.h.
#include "channels/CalibrationSession.h"

#include "channels/ValueFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Keeps the scroll positions of an absurdly fine or wide range inside int.
constexpr double MaxPositions = INT_MAX / 2;

} // namespace

// std::clamp needs low <= high; Scale provides this by ordering the two bounds.
double CalibrationValueScale::Clamp(double value) const
{
    return std::clamp(value, low, high);
}

int CalibrationValueScale::PositionOf(double value) const
{
    // With low -50, high 150 and step 0.5 there are 400 positions, and 20.3 gives 70.3 / 0.5 =
    // 140.6, so position 141, which ValueAt turns into 20.5. The limits are applied before the
    // cast, so the result fits an int.
    return static_cast<int>(
        std::clamp(std::round((Clamp(value) - low) / step), 0.0, static_cast<double>(positions)));
}

double CalibrationValueScale::ValueAt(int position) const
{
    // The last step may pass the upper bound, because the number of positions is rounded up: 0..1
    // in steps of 0.3 has 4 positions, and 4 x 0.3 = 1.2 is cut to 1.
    return Clamp(low + std::clamp(position, 0, positions) * step);
}

CCalibrationSession::CCalibrationSession(const CChannelConfig& config) : m_config(config)
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!m_config.IsChannelOn(ch))
            continue;
        m_channels.push_back(ch);
        double base[4];
        m_config.GetCalibration(ch, base);
        m_points[ch] = {m_config.ToDisplayUnit(ch, base[0]), m_config.ToDisplayUnit(ch, base[1]),
                        m_config.ToDisplayUnit(ch, base[2]), m_config.ToDisplayUnit(ch, base[3])};
    }
    // With no channel on, channel 0 stands in so that Points() still has a valid index, though
    // SelectChannel refuses it.
    m_channel = m_channels.empty() ? 0 : m_channels.front();
}

// A refused channel leaves the choice as it was. Edits to the channel being left stay in m_points
// and are there again on return.
bool CCalibrationSession::SelectChannel(int ch)
{
    if (std::find(m_channels.begin(), m_channels.end(), ch) == m_channels.end())
        return false;
    m_channel = ch;
    return true;
}

namespace {

// Maps a member pointer to its place in the four-value order shared with GetCalibration and
// m_setByUser; -1 for a null pointer.
int PointIndex(double CalibrationPoints::*value)
{
    if (value == &CalibrationPoints::measuredLow)
        return 0;
    if (value == &CalibrationPoints::measuredHigh)
        return 1;
    if (value == &CalibrationPoints::correctedLow)
        return 2;
    return value == &CalibrationPoints::correctedHigh ? 3 : -1;
}

} // namespace

// Marks are kept per channel and last as long as the session, so changing channels and coming back
// does not lose them.
void CCalibrationSession::MarkSetByUser(double CalibrationPoints::*value)
{
    const int i = PointIndex(value);
    if (i >= 0 && m_channel >= 0 && m_channel < ChannelCount)
        m_setByUser[m_channel][i] = true;
}

bool CCalibrationSession::IsSetByUser(double CalibrationPoints::*value) const
{
    const int i = PointIndex(value);
    return i >= 0 && m_channel >= 0 && m_channel < ChannelCount && m_setByUser[m_channel][i];
}

// Converts in the same way as the constructor, so the result equals Points() until the user edits
// a point.
CalibrationPoints CCalibrationSession::StoredPoints() const
{
    double base[4];
    m_config.GetCalibration(m_channel, base);
    const int ch = m_channel;
    return {m_config.ToDisplayUnit(ch, base[0]), m_config.ToDisplayUnit(ch, base[1]),
            m_config.ToDisplayUnit(ch, base[2]), m_config.ToDisplayUnit(ch, base[3])};
}

CalibrationValueScale CCalibrationSession::Scale() const
{
    CalibrationValueScale scale;
    const ChannelRecord* r = m_config.Record(m_channel);
    if (r == nullptr)
        return scale;
    // The list form returns values; the two-argument form would return references to
    // temporaries.
    const auto [low, high] = std::minmax({m_config.ToDisplayUnit(m_channel, r->calRangeMin),
                                          m_config.ToDisplayUnit(m_channel, r->calRangeMax)});
    // The default scale has the single position 0 and the range 0..0, so Clamp then turns any
    // finite value into 0.
    if (!std::isfinite(low) || !std::isfinite(high))
        return scale;
    scale.low = low;
    scale.high = high;
    const double resolution = std::fabs(m_config.GetDisplayResolution(m_channel));
    // A channel without a usable resolution still moves, in hundredths of its range.
    scale.step = resolution > 0 && std::isfinite(resolution) ? resolution : (high - low) / 100;
    // Both bounds are equal here; a step of 0 would make the division below 0 / 0. With step 1 the
    // scale gets 0 positions.
    if (scale.step <= 0)
        scale.step = 1;
    // The limit is applied while the number is still a double, since casting one too large for int
    // is undefined.
    scale.positions =
        static_cast<int>(std::min(std::ceil((high - low) / scale.step), MaxPositions));
    // Steps that would lose the resolution beyond the position limit cover the range evenly.
    if (scale.positions == static_cast<int>(MaxPositions))
        scale.step = (high - low) / MaxPositions;
    return scale;
}

// Text that is no number gives isNumber false and value 0, so callers must look at isNumber first.
// A number is taken in the display unit.
CalibrationEntry CCalibrationSession::ParseEntry(const QString& text) const
{
    CalibrationEntry entry;
    const double value = ::ParseValue(text, &entry.isNumber);
    if (entry.isNumber)
        entry.value = Scale().Clamp(value);
    return entry;
}

QString CCalibrationSession::FormatValue(double value) const
{
    QString text;
    m_config.FormatValue(m_channel, value, &text);
    return text;
}

QString CCalibrationSession::FormatValueWithUnit(double value) const
{
    QString text;
    m_config.FormatValueWithUnit(m_channel, value, &text);
    return text;
}

QString CCalibrationSession::UnitSymbol() const
{
    return m_config.GetUnitSymbol(m_channel);
}

QString CCalibrationSession::ChannelName(int ch) const
{
    return m_config.GetChannelName(ch);
}

bool CCalibrationSession::ReadMeasuredNow(double* value)
{
    // ReadChannelNow returns the converted value before the calibration line and the range limits,
    // so the old calibration does not enter the new points.
    double reading = 0;
    if (!m_config.ReadChannelNow(m_channel, &reading) || reading == NoValue ||
        !std::isfinite(reading))
        return false;
    // The points are values as shown with the sensor's own correction (the calibration line
    // takes them back through it), so the reading is shown the same way.
    double offset = 0;
    // The correction works on base-unit values and therefore comes before the conversion: a
    // reading of 20 with gain 0.5 and offset 2 gives 12, which is then converted and clamped.
    double gain = 1;
    if (m_config.ReadSensorCorrection(m_channel, &offset, &gain))
        reading = reading * gain + offset;
    *value = Scale().Clamp(m_config.ToDisplayUnit(m_channel, reading));
    return true;
}

// Only the chosen channel reaches the target; points edited for other channels stay in the
// session.
void CCalibrationSession::Apply(CChannelConfig& target) const
{
    const int ch = m_channel;
    const CalibrationPoints& p = m_points[ch];
    const double base[4] = {m_config.FromDisplayUnit(ch, p.measuredLow),
                            m_config.FromDisplayUnit(ch, p.measuredHigh),
                            m_config.FromDisplayUnit(ch, p.correctedLow),
                            m_config.FromDisplayUnit(ch, p.correctedHigh)};
    // The points must be stored before the recomputation, which derives the lines from them and
    // also empties the target's cache of values computed with the old ones.
    target.SetCalibration(ch, base);
    target.RecomputeAllCalibrations();
    target.Validate();
    target.SetModified(true);
}
