/*
 * Keeps one static table of units and uses it to pick a display unit, configure a channel record
 * for it and convert values. Control usually starts with ChooseUnit, which scores the rows of one
 * quantity, and goes on to SetUnit, which copies the chosen row's conversion, format and symbol
 * into the record and derives the display range. After that ToDisplayUnit and FromDisplayUnit work
 * from the record alone, so SetUnit has to run before either gives values in the new unit. The
 * table is constant and nothing else is shared between calls. The remaining functions are look-ups
 * for lists and names.
 */
#include "channels/Units.h"

#include "ResourceIds.h"
#include "channels/Windows1252.h"
#include "shell/Messages.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace {

using Q = Quantity;
using U = UnitId;
using S = UnitSystem;
using K = ConversionKind;
using F = DisplayFormat;

// Marks a row without a fixed number of decimals. SetUnit treats a negative count as a request to
// call DerivedDecimals, while 0 is a real setting meaning whole numbers.
constexpr int Auto = -1;

// Builds a row with a linear conversion. The factor and offset lead from the quantity's base unit
// to this unit: Fahrenheit with 1.8 and 32 turns 20 °C into 20 x 1.8 + 32 = 68.
constexpr UnitInfo Row(U id, Q q, S system, unsigned name, unsigned symbol, double factor = 1.0,
                       double offset = 0.0)
{
    return {id, q, system, name, symbol, K::Linear, factor, offset, Auto, F::Number, 1};
}
// Builds a row whose values are shown exactly as stored. K::None also makes the row eligible as
// the standard symbol in GetQuantityName, so a converted unit must use Row instead.
constexpr UnitInfo Plain(U id, Q q, S system, unsigned name, unsigned symbol)
{
    return {id, q, system, name, symbol, K::None, 1.0, 0.0, Auto, F::Number, 1};
}

// Row order carries meaning. UnitOfQuantity numbers the units by it, ChooseUnit keeps the earlier
// row on a tie, and GetQuantityName takes the first unconverted row. Hectopascal therefore has to
// stay ahead of Millibar, which scores the same. Rows spelled out in braces are those that need a
// fixed decimal count, another format, the Beaufort conversion or no unit text.
constexpr std::array<UnitInfo, UnitCount> Table = {{
    Plain(U::DegreeCelsius, Q::Temperature, S::Metric, IdsUnitDegreeCelsius,
          IdsUnitDegreeCelsiusSymbol),
    Row(U::DegreeFahrenheit, Q::Temperature, S::Imperial, IdsUnitDegreeFahrenheit,
        IdsUnitDegreeFahrenheitSymbol, 1.8, 32.0),
    Row(U::Kelvin, Q::Temperature, S::Metric, IdsUnitKelvin, IdsUnitKelvinSymbol, 1.0, 273.15),
    Row(U::DegreeRankine, Q::Temperature, S::Other, IdsUnitDegreeRankine,
        IdsUnitDegreeRankineSymbol, 1.8, 491.67),
    Plain(U::Percent, Q::Humidity, S::Metric, IdsUnitPercent, IdsUnitPercentSymbol),
    Plain(U::Hectopascal, Q::Pressure, S::Metric, IdsUnitHectopascal, IdsUnitHectopascalSymbol),
    Row(U::Pascal, Q::Pressure, S::Metric, IdsUnitPascal, IdsUnitPascalSymbol, 100.0),
    Row(U::NewtonPerSquareMeter, Q::Pressure, S::Metric, IdsUnitNewtonPerSquareMeter,
        IdsUnitNewtonPerSquareMeterSymbol, 100.0),
    Plain(U::Millibar, Q::Pressure, S::Metric, IdsUnitMillibar, IdsUnitMillibarSymbol),
    Row(U::Bar, Q::Pressure, S::Metric, IdsUnitBar, IdsUnitBarSymbol, 0.001),
    Row(U::TechAtmosphere, Q::Pressure, S::Other, IdsUnitTechAtmosphere,
        IdsUnitTechAtmosphereSymbol, 0.001019716),
    Row(U::PhysAtmosphere, Q::Pressure, S::Other, IdsUnitPhysAtmosphere,
        IdsUnitPhysAtmosphereSymbol, 0.0009869232667),
    Row(U::PoundPerSquareInch, Q::Pressure, S::Imperial, IdsUnitPoundPerSquareInch,
        IdsUnitPoundPerSquareInchSymbol, 0.014493),
    Row(U::PoundPerSquareFoot, Q::Pressure, S::Imperial, IdsUnitPoundPerSquareFoot,
        IdsUnitPoundPerSquareFootSymbol, 2.0885434),
    Row(U::InchesOfMercury, Q::Pressure, S::Imperial, IdsUnitInchesOfMercury,
        IdsUnitInchesOfMercurySymbol, 0.029516),
    Row(U::MillimeterOfMercury, Q::Pressure, S::Other, IdsUnitMillimeterOfMercury,
        IdsUnitMillimeterOfMercurySymbol, 0.7500638),
    Row(U::MillimeterOfWater, Q::Pressure, S::Other, IdsUnitMillimeterOfWater,
        IdsUnitMillimeterOfWaterSymbol, 10.1974171),
    Row(U::MeterOfWater, Q::Pressure, S::Other, IdsUnitMeterOfWater, IdsUnitMeterOfWaterSymbol,
        0.0101974),
    Row(U::FootOfWater, Q::Pressure, S::Other, IdsUnitFootOfWater, IdsUnitFootOfWaterSymbol,
        0.0334561),
    Row(U::Kilopascal, Q::Pressure, S::Metric, IdsUnitKilopascal, IdsUnitKilopascalSymbol, 0.1),
    Row(U::Megapascal, Q::Pressure, S::Metric, IdsUnitMegapascal, IdsUnitMegapascalSymbol, 0.0001),
    Row(U::Gigapascal, Q::Pressure, S::Metric, IdsUnitGigapascal, IdsUnitGigapascalSymbol, 1e-07),
    {U::Degree, Q::Direction, S::Metric, IdsUnitDegree, IdsUnitDegreeSymbol, K::None, 1.0, 0.0,
     Auto, F::Compass, -1},
    Plain(U::KilometersPerHour, Q::Speed, S::Metric, IdsUnitKilometersPerHour,
          IdsUnitKilometersPerHourSymbol),
    Row(U::MeterPerSecond, Q::Speed, S::Metric, IdsUnitMeterPerSecond, IdsUnitMeterPerSecondSymbol,
        0.2777777777777778),
    Row(U::Knots, Q::Speed, S::Imperial, IdsUnitKnots, IdsUnitKnotsSymbol, 0.5397),
    {U::Beaufort, Q::Speed, S::Other, IdsUnitBeaufort, IdsUnitBeaufortSymbol, K::Beaufort, 1.0, 0.0,
     0, F::Number, 1},
    Row(U::MilesPerHour, Q::Speed, S::Imperial, IdsUnitMilesPerHour, IdsUnitMilesPerHourSymbol,
        0.6215),
    Row(U::FootPerSecond, Q::Speed, S::Imperial, IdsUnitFootPerSecond, IdsUnitFootPerSecondSymbol,
        0.91134),
    Row(U::FootPerMinute, Q::Speed, S::Imperial, IdsUnitFootPerMinute, IdsUnitFootPerMinuteSymbol,
        54.6806649),
    Plain(U::Lux, Q::LightIntensity, S::Metric, IdsUnitLux, IdsUnitLuxSymbol),
    Plain(U::Millimeter, Q::Precipitation, S::Metric, IdsUnitMillimeter, IdsUnitMillimeterSymbol),
    Row(U::Inches, Q::Precipitation, S::Imperial, IdsUnitInches, IdsUnitInchesSymbol, 0.03937079),
    Plain(U::MicrogramPerCubicMeter, Q::Concentration, S::Metric, IdsUnitMicrogramPerCubicMeter,
          IdsUnitMicrogramPerCubicMeterSymbol),
    Row(U::MilligramPerCubicMeter, Q::Concentration, S::Metric, IdsUnitMilligramPerCubicMeter,
        IdsUnitMilligramPerCubicMeterSymbol, 0.001),
    Row(U::GramPerCubicMeter, Q::Concentration, S::Metric, IdsUnitGramPerCubicMeter,
        IdsUnitGramPerCubicMeterSymbol, 1e-06),
    Row(U::KilogramPerCubicMeter, Q::Concentration, S::Metric, IdsUnitKilogramPerCubicMeter,
        IdsUnitKilogramPerCubicMeterSymbol, 1e-09),
    Plain(U::ProportionPercent, Q::Proportion, S::Metric, IdsUnitPercent, IdsUnitPercentSymbol),
    Row(U::Promille, Q::Proportion, S::Metric, IdsUnitPromille, IdsUnitPromilleSymbol, 10.0),
    Row(U::PartsPerMillion, Q::Proportion, S::Metric, IdsUnitPartsPerMillion,
        IdsUnitPartsPerMillionSymbol, 10000.0),
    Row(U::PartsPerBillion, Q::Proportion, S::Metric, IdsUnitPartsPerBillion,
        IdsUnitPartsPerBillionSymbol, 10000000.0),
    Row(U::PartsPerTrillion, Q::Proportion, S::Metric, IdsUnitPartsPerTrillion,
        IdsUnitPartsPerTrillionSymbol, 10000000000.0),
    Row(U::MicrogramPerKilogram, Q::Proportion, S::Metric, IdsUnitMicrogramPerKilogram,
        IdsUnitMicrogramPerKilogramSymbol, 10000000.0),
    Row(U::MilligramPerKilogram, Q::Proportion, S::Metric, IdsUnitMilligramPerKilogram,
        IdsUnitMilligramPerKilogramSymbol, 10000.0),
    Row(U::GramPerKilogram, Q::Proportion, S::Metric, IdsUnitGramPerKilogram,
        IdsUnitGramPerKilogramSymbol, 10.0),
    Plain(U::NanosievertPerHour, Q::Radiation, S::Metric, IdsUnitNanosievertPerHour,
          IdsUnitNanosievertPerHourSymbol),
    Plain(U::Minutes, Q::TimePeriod, S::Metric, IdsUnitMinutes, IdsUnitMinutesSymbol),
    Plain(U::WattPerSquareMeter, Q::WattageDensity, S::Metric, IdsUnitWattPerSquareMeter,
          IdsUnitWattPerSquareMeterSymbol),
    Row(U::MilliwattPerSquareMeter, Q::WattageDensity, S::Metric, IdsUnitMilliwattPerSquareMeter,
        IdsUnitMilliwattPerSquareMeterSymbol, 1000.0),
    Plain(U::WattHourPerSquareMeter, Q::EnergyDensity, S::Metric, IdsUnitWattHourPerSquareMeter,
          IdsUnitWattHourPerSquareMeterSymbol),
    Plain(U::Decibel, Q::SoundLevel, S::Metric, IdsUnitDecibel, IdsUnitDecibelSymbol),
    Plain(U::Ampere, Q::Current, S::Metric, IdsUnitAmpere, IdsUnitAmpereSymbol),
    Plain(U::Ohm, Q::Resistance, S::Metric, IdsUnitOhm, IdsUnitOhmSymbol),
    Plain(U::Hertz, Q::Frequency, S::Metric, IdsUnitHertz, IdsUnitHertzSymbol),
    Plain(U::Farad, Q::Capacitance, S::Metric, IdsUnitFarad, IdsUnitFaradSymbol),
    Plain(U::Nanofarad, Q::Capacitance, S::Metric, IdsUnitNanofarad, IdsUnitNanofaradSymbol),
    Plain(U::RatioDecibel, Q::LogRatio, S::Metric, IdsUnitDecibel, IdsUnitDecibelSymbol),
    Plain(U::Volt, Q::Voltage, S::Metric, IdsUnitVolt, IdsUnitVoltSymbol),
    {U::FloatingPoint, Q::Number, S::Metric, IdsUnitFloatingPoint, IdsUnitFloatingPointSymbol,
     K::None, 1.0, 0.0, Auto, F::Number, -1},
    {U::Decimal, Q::Number, S::Metric, IdsUnitDecimal, IdsUnitDecimalSymbol, K::None, 1.0, 0.0, 0,
     F::Number, -1},
    {U::Hexadecimal, Q::Number, S::Metric, IdsUnitHexadecimal, IdsUnitHexadecimalSymbol, K::None,
     1.0, 0.0, 0, F::Hexadecimal, -1},
    {U::Binary16, Q::Number, S::Metric, IdsUnitBinary16, IdsUnitBinary16Symbol, K::None, 1.0, 0.0,
     0, F::Binary16, -1},
    {U::Binary8, Q::Number, S::Metric, IdsUnitBinary8, IdsUnitBinary8Symbol, K::None, 1.0, 0.0, 0,
     F::Binary8, -1},
    Plain(U::JoulePerGram, Q::Enthalpy, S::Metric, IdsUnitJoulePerGram, IdsUnitJoulePerGramSymbol),
    Row(U::MillijoulePerGram, Q::Enthalpy, S::Metric, IdsUnitMillijoulePerGram,
        IdsUnitMillijoulePerGramSymbol, 1000.0),
    Row(U::KilojoulePerGram, Q::Enthalpy, S::Metric, IdsUnitKilojoulePerGram,
        IdsUnitKilojoulePerGramSymbol, 0.001),
    Row(U::MegajoulePerGram, Q::Enthalpy, S::Metric, IdsUnitMegajoulePerGram,
        IdsUnitMegajoulePerGramSymbol, 1e-06),
    {U::UserDefinedUnit, Q::UserDefined, S::Other, IdsUnitUserDefinedUnit, IdsUnitUserDefinedUnit,
     K::None, 1.0, 0.0, Auto, F::Number, 1},
}};

// Indexed by the numeric value of Quantity, so the entries must follow the order of that enum and
// not the order of Table, where the proportion units come much earlier.
constexpr unsigned QuantityNames[QuantityCount] = {IdsQuantityTemperature,
                                                   IdsQuantityHumidity,
                                                   IdsQuantityPressure,
                                                   IdsQuantityDirection,
                                                   IdsQuantitySpeed,
                                                   IdsQuantityLightIntensity,
                                                   IdsQuantityPrecipitation,
                                                   IdsQuantityConcentration,
                                                   IdsQuantityRadiation,
                                                   IdsQuantityTimePeriod,
                                                   IdsQuantityWattageDensity,
                                                   IdsQuantityEnergyDensity,
                                                   IdsSoundLevel,
                                                   IdsCurrent,
                                                   IdsResistance,
                                                   IdsFrequency,
                                                   IdsCapacitance,
                                                   IdsQuantityLogRatio,
                                                   IdsVoltage,
                                                   IdsQuantityNumber,
                                                   IdsQuantityEnthalpy,
                                                   IdsQuantityProportion,
                                                   IdsQuantityUserDefined};

// How far a unit moves the resolution away from 1; smaller is better.
double Distance(const UnitInfo& unit, double resolution)
{
    // A resolution is a difference between values, so the offset plays no part. The absolute
    // logarithm rates ten times too coarse and ten times too fine alike. With 0.01 hPa, Pascal
    // gives 1 and distance 0, while Hectopascal stays at 0.01 and gets about 4.6. The resolution
    // must be positive, which ChooseUnit ensures for zero and negative input.
    const double converted = unit.conversion == K::Linear ? resolution * unit.factor : resolution;
    return std::fabs(std::log(converted));
}

// Tells whether row a should replace the current candidate b; a null b means there is no candidate
// yet, so the first row offered is accepted whatever its conversion.
bool IsBetter(const UnitInfo& a, const UnitInfo* b, double resolution)
{
    if (!b)
        return true;
    // The Beaufort scale cannot convert a resolution: it neither displaces a candidate nor
    // is displaced once it is one.
    if (a.conversion == K::Beaufort || b->conversion == K::Beaufort)
        return false;
    // The strict comparison lets the earlier row win a tie, as with Pascal and
    // NewtonPerSquareMeter, which share the factor 100.
    return Distance(a, resolution) < Distance(*b, resolution);
}

// Gives the number of decimals needed to reach the leading digit of the resolution: 0.18 has a
// logarithm of about -0.74, floored to -1, so 1 decimal; 0.05 gives -1.3, floored to -2, so 2
// decimals. Resolutions of 1 and above need none.
int DerivedDecimals(double displayResolution)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative values,
    // before the logarithm and the cast to int.
    if (!(displayResolution > 0.0) || !std::isfinite(displayResolution))
        return 0;
    const double e = std::floor(std::log10(displayResolution));
    return e < 0 ? int(-e) : 0;
}

} // namespace

std::span<const UnitInfo> UnitTable()
{
    // The span refers to the static table itself, so it and pointers to its rows stay valid for
    // the whole run of the program.
    return Table;
}

const UnitInfo* FindUnit(UnitId id)
{
    for (const UnitInfo& unit : Table)
        if (unit.id == id)
            return &unit;
    return nullptr;
}

int UnitCountOfQuantity(Quantity quantity)
{
    int count = 0;
    // The comparison yields 0 or 1, which is added directly.
    for (const UnitInfo& unit : Table)
        count += unit.quantity == quantity;
    return count;
}

const UnitInfo* UnitOfQuantity(Quantity quantity, int k)
{
    // The decrement sits behind the && and so runs for matching rows only; k counts units of this
    // quantity, not table rows. For temperature and k = 1, Celsius lowers k to 0 and Fahrenheit is
    // returned. A negative k finds nothing.
    for (const UnitInfo& unit : Table)
        if (unit.quantity == quantity && k-- == 0)
            return &unit;
    return nullptr;
}

// Makes one pass that tracks three candidates: the best in the preferred system, the best metric
// one and the best of any system. Resolution is in the quantity's base unit. For a speed
// resolution of 0.1 km/h and an English locale, FootPerMinute wins with 5.47 and distance 1.70,
// ahead of FootPerSecond with 0.091 and distance 2.40; other languages get KilometersPerHour.
UnitId ChooseUnit(Quantity quantity, double resolution)
{
    // Only the language of the default locale counts, not its country, so British English also
    // selects the imperial units.
    const UnitSystem preferred =
        QLocale().language() == QLocale::English ? UnitSystem::Imperial : UnitSystem::Metric;
    // Zero and negative resolutions have no usable logarithm; 1 stands in for them and favours
    // units whose factor is near 1.
    if (resolution <= 0.0)
        resolution = 1.0;
    const UnitInfo* bestPreferred = nullptr;
    const UnitInfo* bestMetric = nullptr;
    const UnitInfo* bestOverall = nullptr;
    for (const UnitInfo& unit : Table) {
        if (unit.quantity != quantity)
            continue;
        if (unit.system == preferred && IsBetter(unit, bestPreferred, resolution))
            bestPreferred = &unit;
        if (unit.system == UnitSystem::Metric && IsBetter(unit, bestMetric, resolution))
            bestMetric = &unit;
        // KilometersPerHour precedes Beaufort in the table, so Beaufort is never the first
        // candidate here and cannot be chosen automatically.
        if (IsBetter(unit, bestOverall, resolution))
            bestOverall = &unit;
    }
    // System takes priority over distance: a metric unit is used only if the quantity has none in
    // the preferred system, as with humidity under an English locale. The last fallback serves the
    // user-defined quantity, whose single row belongs to neither system.
    const UnitInfo* best = bestPreferred ? bestPreferred : bestMetric ? bestMetric : bestOverall;
    return best ? best->id : UnitId::UserDefinedUnit;
}

void SetUnit(ChannelRecord& record, UnitId id)
{
    // A user-defined quantity is shown in its base values, so the display range is a plain copy.
    // The symbol already in the record is left alone, and the id is stored without a table
    // look-up.
    if (record.quantity == Quantity::UserDefined) {
        record.convKind = ConversionKind::None;
        record.convFactor = 1.0;
        record.convOffset = 0.0;
        record.displayFormat = DisplayFormat::Number;
        record.unitSpacing = 1;
        record.displayMax = record.rangeMax;
        record.displayMin = record.rangeMin;
        record.displayResolution = record.resolution;
        record.decimals = DerivedDecimals(record.displayResolution);
        record.unit = id;
        return;
    }
    // The look-up comes before the first write, so an unknown id cannot leave the record half
    // changed.
    const UnitInfo* unit = FindUnit(id);
    if (!unit)
        return;
    // The record holds the symbol as Windows-1252 text, which FormatValueWithUnit decodes again
    // when it appends the unit.
    ToWindows1252(LoadString(unit->symbolId), record.unitSymbol);
    record.convKind = unit->conversion;
    record.convFactor = unit->factor;
    record.convOffset = unit->offset;
    record.displayFormat = unit->format;
    record.unitSpacing = unit->spacing;
    switch (unit->conversion) {
    case ConversionKind::Linear:
        // The factors in the table are all positive, so the maximum stays the maximum. The offset
        // applies to the two limits but not to the resolution: 0.1 °C becomes 0.18 °F.
        record.displayMax = record.rangeMax * unit->factor + unit->offset;
        record.displayMin = record.rangeMin * unit->factor + unit->offset;
        record.displayResolution = record.resolution * unit->factor;
        break;
    case ConversionKind::Beaufort: {
        // The scale has no constant factor, so the resolution is scaled by the average slope over
        // the range. For 0 to 150 km/h in steps of 0.1 the limits become 0 and 12, and the
        // resolution 12 / 150 x 0.1 = 0.008.
        record.displayMax = KmhToBeaufort(record.rangeMax);
        record.displayMin = KmhToBeaufort(record.rangeMin);
        const double span = record.rangeMax - record.rangeMin;
        // An empty range has no scale to relate the steps to; keep the base resolution.
        record.displayResolution =
            span != 0.0 ? (record.displayMax - record.displayMin) / span * record.resolution
                        : record.resolution;
        break;
    }
    default:
        record.displayMax = record.rangeMax;
        record.displayMin = record.rangeMin;
        record.displayResolution = record.resolution;
        break;
    }
    // Must follow the switch, because the derived count depends on the new display resolution.
    // Beaufort's fixed 0 overrides its small fractional resolution, so it is shown in whole
    // numbers.
    record.decimals =
        unit->decimals >= 0 ? unit->decimals : DerivedDecimals(record.displayResolution);
    record.unit = id;
}

double ToDisplayUnit(const ChannelRecord& record, double value)
{
    // The marker for a missing value has to come through unscaled, since FormatValue recognises it
    // by exact comparison.
    if (value == NoValue)
        return value;
    switch (record.convKind) {
    case ConversionKind::Linear:
        return value * record.convFactor + record.convOffset;
    case ConversionKind::Beaufort:
        return KmhToBeaufort(value);
    default:
        return value;
    }
}

// Inverts ToDisplayUnit for linear units: 68 °F gives (68 - 32) / 1.8 = 20 °C. NoValue gets no
// special treatment here, so the argument should be a real reading.
double FromDisplayUnit(const ChannelRecord& record, double value)
{
    switch (record.convKind) {
    case ConversionKind::Linear:
        // A record with a factor of 0 cannot be inverted; 0 is returned instead of dividing by it.
        return record.convFactor != 0.0 ? (value - record.convOffset) / record.convFactor : 0.0;
    case ConversionKind::Beaufort:
        return BeaufortToKmh(value);
    default:
        return value;
    }
}

namespace {
// Upper bounds (km/h) of Beaufort numbers 0..11; above the last is 12.
constexpr double BeaufortBounds[12] = {1, 5, 12, 20, 29, 38, 50, 61, 75, 87, 102, 117};
} // namespace

// Returns the first number whose upper bound is not exceeded, bounds included: 5 km/h is 1, 5.1 is
// 2, and anything above 117 is 12. Negative speeds give 0.
double KmhToBeaufort(double kmh)
{
    for (int b = 0; b < 12; ++b)
        if (kmh <= BeaufortBounds[b])
            return b;
    return 12;
}

// Returns the upper bound of the number, so converting back gives the same number: 3 becomes 20
// km/h, and 20 is 3 again. The speed itself is not recovered, as 13 km/h also maps to 3 and
// returns as 20. Fractions go to the next whole number, so 2.5 gives 20 too.
double BeaufortToKmh(double beaufort)
{
    // Zero is handled apart so that calm gives 0 km/h and not the upper bound of 1.
    if (beaufort == 0.0)
        return 0.0;
    for (int b = 1; b < 12; ++b)
        if (beaufort <= b)
            return BeaufortBounds[b];
    // Number 12 has no upper bound; 150 represents it and lies above 117, so it converts back to
    // 12.
    return 150.0;
}

unsigned GetQuantityName(Quantity quantity, unsigned* standardSymbolId)
{
    const int q = int(quantity);
    // The range check protects the array index below. The user-defined quantity shares this exit,
    // so its symbol id is 0 even though its table row has no conversion.
    if (q < 0 || q >= QuantityCount || quantity == Quantity::UserDefined) {
        if (standardSymbolId)
            *standardSymbolId = 0;
        return QuantityNames[int(Quantity::UserDefined)];
    }
    // The symbol is optional, so callers that need the name alone may pass null. The id is cleared
    // first and stays 0 if no unconverted row is found; for pressure the search stops at
    // Hectopascal.
    if (standardSymbolId) {
        *standardSymbolId = 0;
        for (const UnitInfo& unit : Table)
            if (unit.quantity == quantity && unit.conversion == ConversionKind::None) {
                *standardSymbolId = unit.symbolId;
                break;
            }
    }
    return QuantityNames[q];
}

QString GetUnitLongName(UnitId id)
{
    const UnitInfo* unit = FindUnit(id);
    // The name is loaded from the text resources at each call; the table holds only its id.
    return unit ? LoadString(unit->longNameId) : QString();
}
