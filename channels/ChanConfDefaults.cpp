// Filling a configuration with defaults: the device type's default channels, the sensor
// descriptions, and the configurations of documents opened from data files.
#include "channels/ChanConf.h"

#include "ResourceIds.h"
#include "channels/ChannelDefaults.h"
#include "channels/Units.h"
#include "channels/Windows1252.h"
#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"
#include "shell/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A description built from the record itself, for channels no built-in row describes.
SensorDescription OwnRecordDescription(const ChannelRecord& r)
{
    // Types other than linear interpolation and formula get the plain range 0..100 in steps of 1,
    // because nothing in their record says more about the result.
    double min = 0;
    double max = 100;
    double resolution = 1;
    if (r.type == ChannelType::LinearInterpolation) {
        max = r.outputMax;
        min = r.outputMin;
        // The resolution is the output change for one raw step. Raw 0..65535 scaled to 0..100
        // gives 100 / 65535, about 0.0015. A falling scale gives a negative quotient, which the
        // clamp below turns into 1e-30.
        resolution = (r.outputMax - r.outputMin) / (r.inputMax - r.inputMin);
        // Also catches the NaN of an empty input range.
        resolution = resolution >= 1e-30 ? std::min(resolution, 1e30) : 1e-30;
    } else if (r.type == ChannelType::Formula) {
        // A formula channel is described by the range it already holds, so ApplyDescription writes
        // the same values back and a range the user entered survives.
        max = r.rangeMax;
        min = r.rangeMin;
        resolution = r.resolution;
    }
    const double span = max - min;
    // The calibration points lie 10 % inside the range, and the permitted calibration range
    // reaches 20 % beyond it. A range of 0..100 gives points at 10 and 90 and a calibration range
    // of -20..120.
    return {r.quantity,
            min,
            max,
            resolution,
            max,
            min + 0.1 * span,
            min + 0.9 * span,
            min - 0.2 * span,
            max + 0.2 * span,
            max};
}

// The description an INI-described device gives for its input `n` (1-based).
bool DescribedInputDescription(int n, SensorDescription* out)
{
    // Returns false and leaves *out untouched when there is no description, it is not available,
    // or it lacks input n. The caller then falls through to the built-in rows.
    const CDeviceDescription* description = DeviceDescription();
    const ChannelDescription* d =
        description && description->IsAvailable() ? description->GetChannelDescription(n) : nullptr;
    if (!d)
        return false;
    const double span = d->maxValue - d->minValue;
    *out = {Quantity(d->quantity),
            d->minValue,
            d->maxValue,
            d->resolution,
            d->maxValue,
            d->minValue + 0.1 * span,
            d->minValue + 0.9 * span,
            d->minValue - 0.2 * span,
            d->maxValue + 0.2 * span,
            d->maxValue};
    return true;
}

// Chooses the unit from quantity and resolution, so both must be final before the call. A
// user-defined quantity has just one possible unit, whose text is the record's unitSymbol.
void ChooseAutomaticUnit(ChannelRecord& r)
{
    SetUnit(r, r.quantity == Quantity::UserDefined ? UnitId::UserDefinedUnit
                                                   : ChooseUnit(r.quantity, r.resolution));
}

} // namespace

// Leaves the channel switched off, with no formula and an immediate value as its type. The unit is
// not chosen here: ResetToDefaults does that for all channels in one pass once the device's rows
// are in.
void CChannelConfig::ResetRecord(int ch)
{
    ChannelRecord& r = m_records[ch];
    // Clears whatever the fields below do not set, such as the on flag, the input index and
    // rangeMin. WriteFile stores records as raw memory, so leftover bytes would also reach the
    // file.
    std::memset(&r, 0, sizeof r);
    ToWindows1252(FormatString(IdsChannel, QString::number(ch)), r.name);
    r.type = ChannelType::ImmediateValue;
    r.inputMax = 65535;
    r.outputMax = 65535;
    r.sensorType = SensorType::HygroTemperature;
    r.function = PredefinedFunctionId::WindChill;
    r.rangeMax = 100;
    r.resolution = 1;
    for (int kind = 0; kind < LineStyleKinds; ++kind)
        r.lineStyles[kind] = GetDefaultChannelLineStyle(ch, kind);
    m_formulas[ch].reset();
    ApplyDescription(ch);
    // ApplyDescription does not touch gain and offset. The gain must be set to 1 here, since the
    // zero left by memset is not a neutral calibration line.
    r.calGain = 1;
    r.calOffset = 0;
}

// Overwrites quantity, range, limits, relay thresholds and calibration points from the first
// description that fits. Type, sensor type and function must be set beforehand, since they select
// it. Unit, gain and offset stay as they were, so a caller that changes the quantity has to choose
// the unit afterwards.
void CChannelConfig::ApplyDescription(int ch)
{
    ChannelRecord* r = Writable(ch);
    if (!r)
        return;
    const int code = DescriptionCode(r->type, r->sensorType, r->function, DeviceType());
    SensorDescription d;
    // The call in the condition fills d itself, which is why the branch is empty. If it returns
    // false, the search goes on with the row for the same code.
    if (code == 32 && DeviceType() == DescribedDeviceType &&
        DescribedInputDescription(ch + 1, &d)) {
        // The described device's own description of this input replaces the fallback row.
    } else if (const SensorDescription* row = FindSensorDescription(code)) {
        d = *row;
    } else {
        d = OwnRecordDescription(*r);
    }
    // The description found so far is adjusted to what the function returns before anything is
    // copied into the record.
    if (r->type == ChannelType::PredefinedFunction)
        d = FunctionResultDescription(d, r->function);
    r->quantity = d.quantity;
    r->rangeMax = d.rangeMax;
    r->rangeMin = d.rangeMin;
    r->resolution = d.resolution;
    r->widthSample = d.widthSample;
    r->lowerLimit = d.rangeMin;
    r->upperLimit = d.upperLimit;
    // On and off thresholds start out equal, at the limits themselves, so a fresh channel has no
    // hysteresis until the user enters one. Relay 0 below means that no relay is assigned.
    r->upperRelayOn = r->upperRelayOff = r->upperLimit;
    r->lowerRelayOn = r->lowerRelayOff = r->lowerLimit;
    r->relay = 0;
    r->auxMode = 1;
    // Measured and corrected values are the same at both points, which describes a line that
    // changes nothing. This matches gain 1 and offset 0, which the callers in this file set
    // themselves.
    r->calMeasuredLow = r->calCorrectedLow = d.lowPoint;
    r->calMeasuredHigh = r->calCorrectedHigh = d.highPoint;
    r->calRangeMin = d.calRangeMin;
    r->calRangeMax = d.calRangeMax;
    r->calibrated = 0;
}

// Every record is reset first, then the device's default channels are laid over the lowest
// indices. Units, calibration lines and the data bar follow, because they depend on the finished
// records. The file name and the modified flag are left alone.
void CChannelConfig::ResetToDefaults()
{
    for (int ch = 0; ch < ChannelCount; ++ch)
        ResetRecord(ch);
    m_smallSymbolFile.clear();
    m_largeSymbolFile.clear();

    const std::vector<DeviceDefaultChannel> rows = DeviceDefaultChannels(DeviceType());
    for (int k = 0; k < int(rows.size()) && k < ChannelCount; ++k) {
        const DeviceDefaultChannel& row = rows[std::size_t(k)];
        ChannelRecord& r = m_records[k];
        r.on = 1;
        ToWindows1252(row.name, r.name);
        r.type = row.type;
        r.input = row.input;
        r.inputMin = row.inputMin;
        r.inputMax = row.inputMax;
        r.outputMin = row.outputMin;
        r.outputMax = row.outputMax;
        r.sensorType = row.sensor;
        r.function = row.function;
        // The default table supplies just two arguments. The others are cleared before those two
        // are filled in.
        std::fill(std::begin(r.arguments), std::end(r.arguments), 0);
        r.arguments[0] = row.arguments[0];
        r.arguments[1] = row.arguments[1];
        r.symbolIndex = row.symbol;
        r.logScale = 0;
        r.horizontalLines = 0;
        for (int kind = 0; kind < LineStyleKinds; ++kind)
            r.lineStyles[kind] = GetDefaultChannelLineStyle(rows, k, kind);
        // These four values matter when no built-in row describes the channel, because
        // OwnRecordDescription may then read them. Otherwise ApplyDescription replaces them, so
        // they have to be set before it runs.
        r.quantity = row.quantity;
        r.rangeMax = row.rangeMax;
        r.rangeMin = row.rangeMin;
        r.resolution = row.resolution;
        ApplyDescription(k);
        r.calGain = 1;
        r.calOffset = 0;
    }
    // Covers all 100 records, not just the device's rows, since ResetRecord leaves the unit unset.
    for (ChannelRecord& r : m_records)
        ChooseAutomaticUnit(r);
    RecomputeAllCalibrations();

    m_recordingInterval = GetDeviceModel(DeviceType()).defaultRecordingInterval;
    std::fill(std::begin(m_relayStates), std::end(m_relayStates), 0);
    m_dataBarUpdateInterval = 2;
    m_dataBarMode = 2;
    // Comes last because it picks the channels by their on flags, which are settled only now.
    FillDataBarWithActive();
}

// A channel taken from a data file: its description gives limits, thresholds and calibration
// points anew, without a calibration line, and its unit is chosen as for a fresh channel.
void CChannelConfig::DescribeRecordedChannel(int ch)
{
    // Drops any formula. The record fields that ApplyDescription reads must already hold the
    // file's values when this is called, and the caller must put back afterwards whatever the file
    // should decide itself.
    m_formulas[ch].reset();
    ApplyDescription(ch);
    m_records[ch].calGain = 1;
    m_records[ch].calOffset = 0;
    ChooseAutomaticUnit(m_records[ch]);
}

void CChannelConfig::BuildFromRecordedChannels(std::span<const ChannelRecord, ChannelCount> records,
                                               int column[ChannelCount])
{
    // Wipes this object's own records first, so `records` must not refer to them.
    ResetToDefaults();
    int stored = 0;
    for (int k = 0; k < ChannelCount; ++k) {
        const ChannelRecord& from = records[std::size_t(k)];
        ChannelRecord& r = m_records[k];
        column[k] = -1;
        // Only the channels the file stores are shown: a default channel of the running
        // device type has no column in this file.
        r.on = from.on ? 1 : 0;
        if (!r.on)
            continue;
        // Columns are numbered in channel order without gaps. If channels 0, 3 and 7 are on, they
        // get columns 0, 1 and 2, and all others keep -1.
        column[k] = stored++;
        std::memcpy(r.name, from.name, sizeof r.name);
        // The name comes from a file and may fill the whole field, so the end is forced here. The
        // unit text is treated the same way.
        r.name[sizeof r.name - 1] = '\0';
        r.type = from.type;
        r.input = from.input;
        r.inputMin = from.inputMin;
        r.inputMax = from.inputMax;
        r.outputMin = from.outputMin;
        r.outputMax = from.outputMax;
        r.sensorType = from.sensorType;
        r.function = from.function;
        std::copy(std::begin(from.arguments), std::end(from.arguments), r.arguments);
        r.symbolIndex = from.symbolIndex;
        r.logScale = from.logScale;
        r.horizontalLines = from.horizontalLines;
        std::copy(std::begin(from.lineStyles), std::end(from.lineStyles), r.lineStyles);
        r.quantity = from.quantity;
        std::memcpy(r.unitSymbol, from.unitSymbol, sizeof r.unitSymbol);
        r.unitSymbol[sizeof r.unitSymbol - 1] = '\0';
        // Range and resolution are copied here for OwnRecordDescription, which reads them for a
        // formula channel, and once more further down because DescribeRecordedChannel may have
        // replaced them.
        r.rangeMax = from.rangeMax;
        r.rangeMin = from.rangeMin;
        r.resolution = from.resolution;
        DescribeRecordedChannel(k);
        // The file says what the channel measured, in which range and unit: the description
        // (the running device's idea of a channel of this kind, an immediate value being a
        // plain number on most devices) gives only limits, thresholds and calibration points.
        r.quantity = from.quantity;
        // A range or resolution that cannot be (a record written without them) is the
        // description's.
        if (std::isfinite(from.rangeMin) && std::isfinite(from.rangeMax) &&
            from.rangeMin < from.rangeMax && std::isfinite(from.resolution) &&
            from.resolution > 0) {
            r.rangeMax = from.rangeMax;
            r.rangeMin = from.rangeMin;
            r.resolution = from.resolution;
        }
        // DescribeRecordedChannel chose a unit for the description's quantity. The file's text is
        // copied again so that the final choice below starts from it.
        std::memcpy(r.unitSymbol, from.unitSymbol, sizeof r.unitSymbol);
        r.unitSymbol[sizeof r.unitSymbol - 1] = '\0';
        // The stored unit is kept only if it is known and belongs to the channel's quantity;
        // otherwise one is chosen automatically. The :: prefix is needed because the member
        // SetUnit hides the free function.
        const UnitInfo* unit = FindUnit(from.unit);
        if (r.quantity != Quantity::UserDefined && unit != nullptr && unit->quantity == r.quantity)
            ::SetUnit(r, from.unit);
        else
            ChooseAutomaticUnit(r);
    }
    // ResetToDefaults cleared both symbol paths, so this only empties the resolved ones and the
    // built-in pictures are used.
    LoadSymbolBitmaps();
    Validate();
}

bool CChannelConfig::BuildFromOldRecordedChannels(std::span<const char> block,
                                                  int column[ChannelCount])
{
    constexpr int OldChannels = 23;
    constexpr std::size_t EntrySize = 76;
    constexpr std::size_t HeaderSize = 4;
    // The block needs at least 4 + 23 x 76 = 1752 bytes. The check precedes any change, so a
    // failed call leaves the configuration and column[] as they were.
    if (block.size() < HeaderSize + OldChannels * EntrySize)
        return false;
    ResetToDefaults();
    int stored = 0;
    // The old table knows only channels 0..22. Default channels of the device beyond them are
    // switched off, as they have no samples.
    for (int k = 0; k < ChannelCount; ++k) {
        column[k] = -1;
        if (k >= OldChannels)
            m_records[k].on = 0;
    }
    for (int k = 0; k < OldChannels; ++k) {
        // Entry k starts at byte 4 + 76 k, so entry 2 starts at 156. The fields are copied with
        // memcpy because the block is plain bytes with no promised alignment.
        const char* entry = block.data() + HeaderSize + std::size_t(k) * EntrySize;
        std::int16_t on;
        std::uint16_t raw1;
        std::uint16_t raw2;
        float value1;
        float value2;
        std::int16_t logScale;
        std::memcpy(&on, entry, 2);
        std::memcpy(&raw1, entry + 60, 2);
        std::memcpy(&raw2, entry + 62, 2);
        std::memcpy(&value1, entry + 64, 4);
        std::memcpy(&value2, entry + 68, 4);
        std::memcpy(&logScale, entry + 72, 2);
        ChannelRecord& r = m_records[k];
        r.on = on ? 1 : 0;
        if (r.on)
            column[k] = stored++;
        // Unlike in BuildFromRecordedChannels, a channel that is off is filled in too; it just
        // gets no column.
        const QString name = FromWindows1252(entry + 2, 46);
        ToWindows1252(name, r.name);
        r.type = ChannelType::LinearInterpolation;
        r.sensorType = SensorType(0);
        r.symbolIndex = k;
        r.logScale = logScale ? 1 : 0;
        // The old table has no flag for horizontal lines. It is derived from the channel name,
        // German or English, in any case.
        const QString lower = name.toLower();
        r.horizontalLines =
            lower == QLatin1String("windrichtung") || lower == QLatin1String("wind direction");
        // The two raw values and their two channel values form the scaling line, from which
        // OwnRecordDescription can derive range and resolution. They must therefore be set before
        // DescribeRecordedChannel.
        r.inputMin = raw1;
        r.inputMax = raw2;
        r.outputMin = value1;
        r.outputMax = value2;
        // The old table names no quantity: the channel keeps the unit text of the file as a
        // user-defined unit, not the quantity of the running device's channel k.
        r.quantity = Quantity::UserDefined;
        ToWindows1252(FromWindows1252(entry + 48, 12), r.unitSymbol);
        DescribeRecordedChannel(k);
    }
    LoadSymbolBitmaps();
    Validate();
    return true;
}

// Returns the input count in every case. When the device has no named inputs or no row reads this
// input, *sensor and *text stay unchanged, so callers should preset them. Either pointer may be
// null.
int CChannelConfig::GetInputSensorType(int input, SensorType* sensor, QString* text) const
{
    const int count = InputCount();
    if (!GetDeviceModel(DeviceType()).namedInputs)
        return count;
    // Rows of predefined functions are skipped because they work on arguments, so their input
    // field names no input. The first matching row wins.
    for (const DeviceDefaultChannel& row : DeviceDefaultChannels(DeviceType()))
        if (row.type != ChannelType::PredefinedFunction && row.input == input) {
            if (sensor)
                *sensor = row.sensor;
            if (text)
                *text = row.name;
            break;
        }
    return count;
}

int CChannelConfig::GetInputName(int input, QString* text) const
{
    return GetInputSensorType(input, nullptr, text);
}
