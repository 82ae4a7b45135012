/*
 * Holds the records of all channels and turns raw device inputs into channel values. A pass goes
 * from the raw inputs through Convert, by channel type, and then Finish, which applies calibration
 * and range limits; predefined functions fetch their arguments from other channels through
 * ArgumentValue, which computes them on demand. NoValue marks both a missing value and one not
 * computed yet, and the m_computing marks stop channels that refer to each other in a circle.
 * UpdateCurrentValues keeps its results in the cache, while the ReadChannelNow and ReadInputNow
 * calls leave the cache alone. Values are computed in the base unit and converted for display and
 * limit checks.
 */
#include "channels/ChanConf.h"

#include "channels/PredefinedFunctions.h"
#include "channels/Units.h"
#include "channels/ValueFormat.h"
#include "channels/Windows1252.h"
#include "device/DeviceModel.h"

#include <algorithm>
#include <cstring>

namespace {

// Upper bound of the raw inputs a device delivers (the described device has at most 255).
constexpr int MaxInputs = 256;

// The public accessors check their index here: getters answer an invalid channel with a neutral
// value and setters ignore it. The computing helpers Finish, Convert and EvaluateFunction index
// the records directly and rely on their callers.
bool ValidChannel(int ch)
{
    return ch >= 0 && ch < ChannelCount;
}

} // namespace

CChannelConfig::CChannelConfig(ChannelConfigContext context) : m_context(std::move(context))
{
    // Zeroed records mean that every channel is off and uncalibrated. The gain is 0 as well, which
    // does no harm because Finish looks at the calibrated flag first.
    std::memset(m_records, 0, sizeof m_records);
    std::fill(std::begin(m_cache), std::end(m_cache), NoValue);
}

// Written by hand because the formula trees are uniquely owned and cannot be copied member by
// member. A new member must be added here too, or a copy silently starts with its default. The
// working state of a pass (m_computing, m_psychro) is not taken over, as each pass sets it up
// again.
CChannelConfig::CChannelConfig(const CChannelConfig& other)
    : m_context(other.m_context), m_smallSymbolFile(other.m_smallSymbolFile),
      m_largeSymbolFile(other.m_largeSymbolFile), m_recordingInterval(other.m_recordingInterval),
      m_dataBarCount(other.m_dataBarCount), m_dataBarUpdateInterval(other.m_dataBarUpdateInterval),
      m_dataBarMode(other.m_dataBarMode), m_fileName(other.m_fileName), m_modified(other.m_modified)
{
    std::memcpy(m_records, other.m_records, sizeof m_records);
    std::copy(std::begin(other.m_dataBarChannels), std::end(other.m_dataBarChannels),
              m_dataBarChannels);
    std::copy(std::begin(other.m_relayStates), std::end(other.m_relayStates), m_relayStates);
    std::copy(std::begin(other.m_cache), std::end(other.m_cache), m_cache);
    m_resolvedSymbolFiles[0] = other.m_resolvedSymbolFiles[0];
    m_resolvedSymbolFiles[1] = other.m_resolvedSymbolFiles[1];
    // Must follow the copying of the records: CopyFormulasFrom looks at the channel types of this
    // object.
    CopyFormulasFrom(other);
}

// Narrower than the copy constructor: it takes over the records, the symbol files and the
// formulas. The context, cache, data bar, relay states, recording interval, file name and modified
// flag stay those of the target.
CChannelConfig& CChannelConfig::operator=(const CChannelConfig& other)
{
    if (this == &other)
        return *this;
    std::memcpy(m_records, other.m_records, sizeof m_records);
    m_smallSymbolFile = other.m_smallSymbolFile;
    m_largeSymbolFile = other.m_largeSymbolFile;
    CopyFormulasFrom(other);
    return *this;
}

CChannelConfig::~CChannelConfig() = default;

void CChannelConfig::CopyFormulasFrom(const CChannelConfig& other)
{
    // Each configuration owns its trees: a copy compiles the source's text anew.
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // The old tree goes even when the source has none, so no formula of the previous
        // configuration survives an assignment.
        m_formulas[ch].reset();
        if (other.m_formulas[ch] && m_records[ch].type == ChannelType::Formula) {
            m_formulas[ch] = std::make_unique<FormulaTree>();
            m_formulas[ch]->Compile(other.m_formulas[ch]->GetText(true));
        }
    }
}

int CChannelConfig::InputCount() const
{
    // The upper bound keeps the count within the raw[MaxInputs] arrays of the reading methods; the
    // lower bound guarantees input 0, which serves as the fallback for an input index out of
    // range.
    return std::clamp(GetDeviceModel(m_context.deviceType).inputs, 1, MaxInputs);
}

const ChannelRecord* CChannelConfig::Record(int ch) const
{
    return ValidChannel(ch) ? &m_records[ch] : nullptr;
}

// The single way for setters to reach a record; null for an invalid channel, which they turn into
// doing nothing.
ChannelRecord* CChannelConfig::Writable(int ch)
{
    return ValidChannel(ch) ? &m_records[ch] : nullptr;
}

// --- record access ---

bool CChannelConfig::IsChannelOn(int ch) const
{
    return ValidChannel(ch) && m_records[ch].on != 0;
}

void CChannelConfig::SetChannelOn(int ch, bool on)
{
    if (ChannelRecord* r = Writable(ch))
        r->on = on ? 1 : 0;
}

QString CChannelConfig::GetChannelName(int ch) const
{
    return ValidChannel(ch) ? FromWindows1252(m_records[ch].name) : QString();
}

void CChannelConfig::SetChannelName(int ch, const QString& name)
{
    if (ChannelRecord* r = Writable(ch))
        ToWindows1252(name, r->name);
}

ChannelType CChannelConfig::GetChannelType(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].type : ChannelType::ImmediateValue;
}

// Leaving the formula type discards the tree. Changing to the formula type does not create one:
// until SetFormula succeeds, Convert gives 0 for the channel.
void CChannelConfig::SetChannelType(int ch, ChannelType type)
{
    if (ChannelRecord* r = Writable(ch)) {
        r->type = type;
        if (type != ChannelType::Formula)
            m_formulas[ch].reset();
    }
}

int CChannelConfig::GetInputIndex(int ch) const
{
    if (!ValidChannel(ch))
        return 0;
    switch (m_records[ch].type) {
    case ChannelType::ImmediateValue:
    case ChannelType::RawScaled:
    case ChannelType::LinearInterpolation:
    case ChannelType::StandardSensor:
        return m_records[ch].input;
    // Formulas and predefined functions have no single input of their own.
    default:
        return -1;
    }
}

void CChannelConfig::SetInputIndex(int ch, int input)
{
    // Stored unchecked; Convert and ReadInputNow use input 0 when the index is outside the
    // device's inputs.
    if (ChannelRecord* r = Writable(ch))
        r->input = input;
}

void CChannelConfig::SetLinearScaling(int ch, double inputMin, double inputMax, double outputMin,
                                      double outputMax)
{
    if (ChannelRecord* r = Writable(ch)) {
        r->inputMin = inputMin;
        r->inputMax = inputMax;
        r->outputMin = outputMin;
        r->outputMax = outputMax;
    }
}

void CChannelConfig::SetSensorType(int ch, SensorType sensor)
{
    if (ChannelRecord* r = Writable(ch))
        r->sensorType = sensor;
}

void CChannelConfig::SetFunction(int ch, PredefinedFunctionId function,
                                 std::span<const int> arguments)
{
    ChannelRecord* r = Writable(ch);
    if (!r)
        return;
    r->function = function;
    // Unused argument places refer to channel 0 instead of keeping those of the previous function.
    // Arguments beyond MaxFunctionArguments are dropped.
    std::fill(std::begin(r->arguments), std::end(r->arguments), 0);
    std::copy_n(arguments.begin(), std::min<std::size_t>(arguments.size(), MaxFunctionArguments),
                r->arguments);
}

// Compiles into a new tree and installs it only on success. A failed compile also removes the
// previous formula, so the channel then evaluates to 0. The channel type is neither checked nor
// changed here, but copying a configuration drops the formula of a channel that is not of the
// formula type.
FormulaCompileResult CChannelConfig::SetFormula(int ch, const QString& text)
{
    if (!ValidChannel(ch))
        return {false, FormulaError::None, 0};
    auto tree = std::make_unique<FormulaTree>();
    // A formula channel always has a formula: an empty field means the constant 0.
    const FormulaCompileResult result =
        tree->Compile(text.trimmed().isEmpty() ? QStringLiteral("0") : text);
    m_formulas[ch] = result.ok ? std::move(tree) : nullptr;
    return result;
}

const FormulaTree* CChannelConfig::GetFormula(int ch) const
{
    return ValidChannel(ch) ? m_formulas[ch].get() : nullptr;
}

int CChannelConfig::GetSymbolIndex(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].symbolIndex : 0;
}

void CChannelConfig::SetSymbolIndex(int ch, int index)
{
    if (ChannelRecord* r = Writable(ch))
        r->symbolIndex = index;
}

bool CChannelConfig::GetLogScale(int ch) const
{
    return ValidChannel(ch) && m_records[ch].logScale != 0;
}

void CChannelConfig::SetLogScale(int ch, bool on)
{
    if (ChannelRecord* r = Writable(ch))
        r->logScale = on ? 1 : 0;
}

bool CChannelConfig::GetHorizontalLines(int ch) const
{
    return ValidChannel(ch) && m_records[ch].horizontalLines != 0;
}

void CChannelConfig::SetHorizontalLines(int ch, bool on)
{
    if (ChannelRecord* r = Writable(ch))
        r->horizontalLines = on ? 1 : 0;
}

LineStyle CChannelConfig::GetLineStyle(int ch, int kind) const
{
    if (!ValidChannel(ch) || kind < 0 || kind >= LineStyleKinds)
        return LineStyle{0, 0, 0};
    return m_records[ch].lineStyles[kind];
}

void CChannelConfig::SetLineStyle(int ch, int kind, const LineStyle& style)
{
    if (ChannelRecord* r = Writable(ch); r && kind >= 0 && kind < LineStyleKinds)
        r->lineStyles[kind] = style;
}

// The unit is set again, unchanged, after the range fields are stored, so that ::SetUnit works on
// the new range and resolution.
void CChannelConfig::SetMeasuringRange(int ch, double rangeMin, double rangeMax, double resolution)
{
    if (ChannelRecord* r = Writable(ch)) {
        r->rangeMin = rangeMin;
        r->rangeMax = rangeMax;
        r->resolution = resolution;
        ::SetUnit(*r, r->unit);
    }
}

// A user-defined quantity needs its symbol text in the record before the unit is set. For other
// quantities the unit is chosen from the resolution stored at this moment; a later
// SetMeasuringRange keeps that unit and does not choose again.
void CChannelConfig::SetQuantity(int ch, Quantity quantity, const QString& userUnitText)
{
    ChannelRecord* r = Writable(ch);
    if (!r)
        return;
    r->quantity = quantity;
    if (quantity == Quantity::UserDefined) {
        ToWindows1252(userUnitText, r->unitSymbol);
        ::SetUnit(*r, UnitId::UserDefinedUnit);
    } else {
        ::SetUnit(*r, ChooseUnit(quantity, r->resolution));
    }
}

// Defines a getter and setter pair for one double field of the record. The getter gives `neutral`
// for an invalid channel; the setter stores the value unchecked and does nothing for an invalid
// channel.
#define DOUBLE_FIELD(Getter, Setter, field, neutral)                                               \
    double CChannelConfig::Getter(int ch) const                                                    \
    {                                                                                              \
        return ValidChannel(ch) ? m_records[ch].field : neutral;                                   \
    }                                                                                              \
    void CChannelConfig::Setter(int ch, double value)                                              \
    {                                                                                              \
        if (ChannelRecord* r = Writable(ch))                                                       \
            r->field = value;                                                                      \
    }

// The two limits are held in the base unit; the limit checks further down convert them before
// comparing.
DOUBLE_FIELD(GetUpperLimit, SetUpperLimit, upperLimit, 0.0)
DOUBLE_FIELD(GetLowerLimit, SetLowerLimit, lowerLimit, 0.0)
DOUBLE_FIELD(GetUpperRelayOn, SetUpperRelayOn, upperRelayOn, 0.0)
DOUBLE_FIELD(GetUpperRelayOff, SetUpperRelayOff, upperRelayOff, 0.0)
DOUBLE_FIELD(GetLowerRelayOn, SetLowerRelayOn, lowerRelayOn, 0.0)
DOUBLE_FIELD(GetLowerRelayOff, SetLowerRelayOff, lowerRelayOff, 0.0)
#undef DOUBLE_FIELD

int CChannelConfig::GetRelay(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].relay : 0;
}

void CChannelConfig::SetRelay(int ch, int relay)
{
    if (ChannelRecord* r = Writable(ch))
        r->relay = relay;
}

// For an invalid channel this getter and the next ones describe a plain range of 0 to 100 with
// resolution 1.
double CChannelConfig::GetRangeMax(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].rangeMax : 100.0;
}
double CChannelConfig::GetRangeMin(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].rangeMin : 0.0;
}
double CChannelConfig::GetResolution(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].resolution : 1.0;
}
double CChannelConfig::GetDisplayMax(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].displayMax : 100.0;
}
double CChannelConfig::GetDisplayMin(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].displayMin : 0.0;
}
double CChannelConfig::GetDisplayResolution(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].displayResolution : 1.0;
}
Quantity CChannelConfig::GetQuantity(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].quantity : Quantity::Temperature;
}
UnitId CChannelConfig::GetUnit(int ch) const
{
    return ValidChannel(ch) ? m_records[ch].unit : UnitId::DegreeCelsius;
}
QString CChannelConfig::GetUnitSymbol(int ch) const
{
    return ValidChannel(ch) ? FromWindows1252(m_records[ch].unitSymbol) : QString();
}

// --- units and texts ---

void CChannelConfig::SetUnit(int ch, UnitId unit)
{
    if (ChannelRecord* r = Writable(ch))
        ::SetUnit(*r, unit);
}

double CChannelConfig::ToDisplayUnit(int ch, double value) const
{
    return ValidChannel(ch) ? ::ToDisplayUnit(m_records[ch], value) : value;
}

double CChannelConfig::FromDisplayUnit(int ch, double value) const
{
    return ValidChannel(ch) ? ::FromDisplayUnit(m_records[ch], value) : value;
}

// The value must already be in the display unit. For an invalid channel the text is left
// untouched, so callers should pass an initialized string.
void CChannelConfig::FormatValue(int ch, double value, QString* text) const
{
    if (ValidChannel(ch))
        *text = ::FormatValue(m_records[ch], value);
}

void CChannelConfig::FormatValueWithUnit(int ch, double value, QString* text) const
{
    if (ValidChannel(ch))
        *text = ::FormatValueWithUnit(m_records[ch], value);
}

void CChannelConfig::FormatWidthSample(int ch, QString* text) const
{
    if (ValidChannel(ch))
        *text = ::FormatWidthSample(m_records[ch]);
}

double CChannelConfig::ParseValue(int ch, const QString& text) const
{
    return ValidChannel(ch) ? ::ParseValue(text) : 0.0;
}

// The caller supplies the text measurement, so this class needs no font. Each active channel
// contributes its sample value, converted from the base unit first. The result is empty when no
// channel is on.
QString CChannelConfig::WidestValueText(const std::function<int(const QString&)>& width) const
{
    QString widest;
    // Starting below 0 lets the first active channel win even when its text measures 0; on a tie
    // the lower channel index stays.
    int widestWidth = -1;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!m_records[ch].on)
            continue;
        const ChannelRecord& r = m_records[ch];
        const QString text = ::FormatValueWithUnit(r, ::ToDisplayUnit(r, r.widthSample));
        if (const int w = width(text); w > widestWidth) {
            widest = text;
            widestWidth = w;
        }
    }
    return widest;
}

QString CChannelConfig::WidestChannelName(const std::function<int(const QString&)>& width) const
{
    QString widest;
    int widestWidth = -1;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!m_records[ch].on)
            continue;
        const QString name = GetChannelName(ch);
        if (const int w = width(name); w > widestWidth) {
            widest = name;
            widestWidth = w;
        }
    }
    return widest;
}

// --- computing ---

int CChannelConfig::GetActiveChannelCount() const
{
    return int(std::count_if(std::begin(m_records), std::end(m_records),
                             [](const ChannelRecord& r) { return r.on != 0; }));
}

double CChannelConfig::Finish(int ch, double value) const
{
    // NoValue is an ordinary double, so calibrating or limiting it would turn the marker into a
    // number that looks like a reading.
    if (value == NoValue)
        return value;
    const ChannelRecord& r = m_records[ch];
    // The range is applied after the calibration, so the corrected value is what gets limited: 99
    // with gain 1.02 and offset 1 gives 101.98, which a range maximum of 100 cuts to 100.
    if (r.calibrated)
        value = value * r.calGain + r.calOffset;
    if (value < r.rangeMin)
        value = r.rangeMin;
    if (value > r.rangeMax)
        value = r.rangeMax;
    return value;
}

// Gives the value before calibration and range limits; Finish adds these. `values` matters only
// for predefined functions, which read their arguments from it and may fill in entries.
double CChannelConfig::Convert(int ch, const double* raw, double* values)
{
    const ChannelRecord& r = m_records[ch];
    const int count = InputCount();
    const double input = raw[r.input >= 0 && r.input < count ? r.input : 0];
    switch (r.type) {
    case ChannelType::ImmediateValue:
    case ChannelType::StandardSensor:
        return input;
    case ChannelType::RawScaled:
    case ChannelType::LinearInterpolation:
        if (input == NoValue)
            return NoValue;
        // Equal input bounds would divide by zero below.
        if (r.inputMax == r.inputMin)
            return r.outputMin;
        // Inputs 4 to 20 scaled to 0 to 100 turn 12 into 8 x (100 / 16) + 0 = 50. Inputs outside
        // the bounds are extrapolated; Finish limits the result.
        return (input - r.inputMin) * ((r.outputMax - r.outputMin) / (r.inputMax - r.inputMin)) +
               r.outputMin;
    case ChannelType::Formula:
        return m_formulas[ch] ? m_formulas[ch]->Evaluate(raw, count) : 0.0;
    case ChannelType::PredefinedFunction:
        return EvaluateFunction(ch, raw, values);
    }
    return NoValue;
}

// The value of an argument channel, computed now when the pass has not reached it yet.
double CChannelConfig::ArgumentValue(int a, const double* raw, double* values)
{
    if (a < 0 || a >= ChannelCount)
        a = 0;
    // NoValue also stands for "not computed yet". A channel that is off holds it too, so it is
    // computed here when a function uses it, and the value stays in `values`. A channel already
    // under way is not entered again, which ends circular references.
    if (values[a] == NoValue && !m_computing[a]) {
        m_computing[a] = true;
        values[a] = Finish(a, Convert(a, raw, values));
        m_computing[a] = false;
    }
    return values[a];
}

// Takes the arguments as finished channel values, calibrated and limited, and has no value as soon
// as one of them has none. If channels 1 and 2 are functions of each other, evaluating 1 asks for
// 2, which asks for 1, finds it marked and gets NoValue, so both end without a value.
double CChannelConfig::EvaluateFunction(int ch, const double* raw, double* values)
{
    const ChannelRecord& r = m_records[ch];
    const PredefinedFunction* function = FindPredefinedFunction(r.function);
    if (!function)
        return NoValue;
    const int argc = std::min(function->argumentCount, MaxFunctionArguments);
    double arguments[MaxFunctionArguments];
    // ArgumentValue may have set the mark already. Restoring the earlier state instead of clearing
    // it keeps the mark until ArgumentValue itself removes it.
    const bool wasComputing = m_computing[ch];
    m_computing[ch] = true; // an argument path that returns here has no value
    for (int j = 0; j < argc; ++j) {
        arguments[j] = ArgumentValue(r.arguments[j], raw, values);
        if (arguments[j] == NoValue) {
            m_computing[ch] = wasComputing;
            return NoValue;
        }
    }
    m_computing[ch] = wasComputing;
    // Humidity functions work on m_psychro, which SetPsychroStateFrom must have set for this pass;
    // without a valid state its contents may come from an earlier one.
    if (IsHumidityFunction(r.function) && !m_psychroValid)
        return NoValue;
    const int pressure =
        m_context.pressure ? m_context.pressure->GetAmbientPressure() : StandardPressure;
    return CallPredefinedFunction(r.function, FunctionContext{m_psychro, pressure}, argc,
                                  arguments);
}

// Expects a humidity function's channel, whose first two arguments are temperature and relative
// humidity. If either has no value, m_psychro keeps its old contents and m_psychroValid keeps them
// from being used.
void CChannelConfig::SetPsychroStateFrom(int ch, const double* raw, double* values)
{
    const ChannelRecord& r = m_records[ch];
    const double ta = ArgumentValue(r.arguments[0], raw, values);
    const double rh = ArgumentValue(r.arguments[1], raw, values);
    m_psychroValid = ta != NoValue && rh != NoValue;
    if (!m_psychroValid)
        return;
    const int pressure =
        m_context.pressure ? m_context.pressure->GetAmbientPressure() : StandardPressure;
    // The humidity goes from percent to a fraction: 50 becomes 0.5.
    m_psychro.Set(float(ta), float(rh * 0.01), float(pressure));
}

// Works in three passes: channels that depend on raw inputs alone, then the shared humidity state,
// then the predefined functions. Function channels start as NoValue in the first pass, which is
// how ArgumentValue knows that it has to compute them.
void CChannelConfig::ComputeChannelValues(const double* raw, double* values)
{
    std::fill(std::begin(m_computing), std::end(m_computing), false);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelRecord& r = m_records[ch];
        values[ch] = !r.on || r.type == ChannelType::PredefinedFunction
                         ? NoValue
                         : Finish(ch, Convert(ch, raw, values));
    }
    // All humidity channels of a pass show the state of the first one's temperature and
    // humidity. It is set before any function is evaluated, so that a humidity channel
    // computed early as another function's argument sees this pass's state too.
    bool psychroSet = false;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelRecord& r = m_records[ch];
        if (!r.on || r.type != ChannelType::PredefinedFunction)
            continue;
        if (!psychroSet && IsHumidityFunction(r.function)) {
            // Only the first active humidity channel counts, even when its arguments have no
            // value; all humidity channels then have none in this pass.
            SetPsychroStateFrom(ch, raw, values);
            psychroSet = true;
        }
    }
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelRecord& r = m_records[ch];
        if (r.on && r.type == ChannelType::PredefinedFunction)
            values[ch] = Finish(ch, EvaluateFunction(ch, raw, values));
    }
}

bool CChannelConfig::UpdateCurrentValues()
{
    double raw[MaxInputs];
    const int count = InputCount();
    // Inputs the device does not deliver stay marked as missing instead of holding stray stack
    // contents.
    std::fill_n(raw, count, NoValue);
    const bool read = m_context.inputs && m_context.inputs->ReadCurrentInputs(raw, count);
    // Runs after a failed read too, so the cache does not go on showing old readings; the return
    // value tells whether the read succeeded.
    ComputeChannelValues(raw, m_cache);
    return read;
}

double CChannelConfig::GetCachedValue(int ch) const
{
    return ValidChannel(ch) ? m_cache[ch] : NoValue;
}

// Reads the device and computes one channel without touching the cache. The channel's own
// calibration and range limits are left out, since Finish is not called for it, but channels used
// as function arguments do go through Finish.
bool CChannelConfig::ReadChannelNow(int ch, double* value)
{
    if (!IsChannelOn(ch) || !m_context.inputs)
        return false;
    double raw[MaxInputs];
    const int count = InputCount();
    std::fill_n(raw, count, NoValue);
    if (!m_context.inputs->ReadCurrentInputs(raw, count))
        return false;
    double values[ChannelCount];
    // With all entries empty, ArgumentValue computes just the channels that the function needs.
    std::fill(std::begin(values), std::end(values), NoValue);
    std::fill(std::begin(m_computing), std::end(m_computing), false);
    // The type is checked as well, because a record keeps its function number after the channel
    // changes to another type. The state has to be set before Convert evaluates the function.
    if (IsHumidityFunction(m_records[ch].function) &&
        m_records[ch].type == ChannelType::PredefinedFunction)
        SetPsychroStateFrom(ch, raw, values);
    *value = Convert(ch, raw, values);
    return true;
}

// Gives the channel's input as delivered, without any conversion. Unlike ReadChannelNow it also
// works for a channel that is off. After true the value may still be NoValue if the device left
// that input out.
bool CChannelConfig::ReadInputNow(int ch, double* rawValue)
{
    if (!ValidChannel(ch) || !m_context.inputs)
        return false;
    double raw[MaxInputs];
    const int count = InputCount();
    std::fill_n(raw, count, NoValue);
    if (!m_context.inputs->ReadCurrentInputs(raw, count))
        return false;
    const int input = m_records[ch].input;
    *rawValue = raw[input >= 0 && input < count ? input : 0];
    return true;
}

// --- limits and relays ---

bool CChannelConfig::IsAboveUpperLimit(int ch, double v) const
{
    // `v` is in the display unit, as in the two methods below, while the record holds the limit in
    // the base unit.
    return ValidChannel(ch) && IsAboveLimit(v, ToDisplayUnit(ch, m_records[ch].upperLimit));
}

bool CChannelConfig::IsBelowLowerLimit(int ch, double v) const
{
    return ValidChannel(ch) && IsBelowLimit(v, ToDisplayUnit(ch, m_records[ch].lowerLimit));
}

LimitState CChannelConfig::GetLimitState(int ch, double v) const
{
    if (!ValidChannel(ch))
        return LimitState::Inside;
    return ::GetLimitState(v, ToDisplayUnit(ch, m_records[ch].lowerLimit),
                           ToDisplayUnit(ch, m_records[ch].upperLimit));
}

// Relays are numbered from 1, the array from 0. A number out of range reads the state of relay 1.
int CChannelConfig::GetRelayState(int k) const
{
    return m_relayStates[k >= 1 && k <= RelayCount ? k - 1 : 0];
}

// Returns the previous state so that a caller can notice a change. A number out of range changes
// nothing and gives 0.
int CChannelConfig::SetRelayState(int k, int state)
{
    if (k < 1 || k > RelayCount)
        return 0;
    const int previous = m_relayStates[k - 1];
    m_relayStates[k - 1] = state;
    return previous;
}

int CChannelConfig::GetChannelRelayState(int ch) const
{
    const int relay = GetRelay(ch);
    // A channel whose relay number is outside 1..RelayCount has no relay and counts as state 0.
    return relay >= 1 && relay <= RelayCount ? m_relayStates[relay - 1] : 0;
}

// --- data bar ---

void CChannelConfig::SetDataBarMode(int mode)
{
    // Other modes are ignored and the current one stays.
    if (mode >= 0 && mode <= 2)
        m_dataBarMode = mode;
}

// An unused slot or an invalid stored channel gives 0, which is also a real channel index, so
// callers should stay below the slot count.
int CChannelConfig::GetDataBarChannel(int slot) const
{
    if (slot < 0 || slot >= std::min(m_dataBarCount, DataBarCapacity))
        return 0;
    const int ch = m_dataBarChannels[slot];
    return ValidChannel(ch) ? ch : 0;
}

// `channels` must hold at least as many entries as the count after limiting; entries beyond the
// capacity are not read.
void CChannelConfig::SetDataBarChannels(int count, const int* channels)
{
    m_dataBarCount = std::clamp(count, 0, DataBarCapacity);
    std::copy_n(channels, m_dataBarCount, m_dataBarChannels);
}

int CChannelConfig::FindDataBarSlot(int ch) const
{
    for (int slot = 0; slot < std::min(m_dataBarCount, DataBarCapacity); ++slot)
        if (m_dataBarChannels[slot] == ch)
            return slot;
    return -1;
}

bool CChannelConfig::RemoveInactiveFromDataBar()
{
    int kept = 0;
    const int count = std::clamp(m_dataBarCount, 0, DataBarCapacity);
    for (int slot = 0; slot < count; ++slot) {
        const int ch = m_dataBarChannels[slot];
        // Kept entries move forward in the same array; `kept` never passes `slot`, so no entry is
        // overwritten before it is read. Slots 2, 5, 7 with channel 5 off become 2, 7. Only valid
        // channels that are off are removed.
        if (!ValidChannel(ch) || m_records[ch].on)
            m_dataBarChannels[kept++] = ch;
    }
    // Compared with the stored count rather than the limited one, so correcting a count out of
    // range is reported as a change too.
    const bool changed = kept != m_dataBarCount;
    m_dataBarCount = kept;
    return changed;
}

// Replaces the whole selection with the active channels in index order; those beyond the capacity
// are left out.
void CChannelConfig::FillDataBarWithActive()
{
    m_dataBarCount = 0;
    for (int ch = 0; ch < ChannelCount && m_dataBarCount < DataBarCapacity; ++ch)
        if (m_records[ch].on)
            m_dataBarChannels[m_dataBarCount++] = ch;
}
