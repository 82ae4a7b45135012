#include "channels/Units.h"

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

constexpr int Auto = -1;

constexpr UnitInfo Row(U id, Q q, S system, unsigned name, unsigned symbol, double factor = 1.0,
                       double offset = 0.0)
{
    return {id, q, system, name, symbol, K::Linear, factor, offset, Auto, F::Number, 1};
}
constexpr UnitInfo Plain(U id, Q q, S system, unsigned name, unsigned symbol)
{
    return {id, q, system, name, symbol, K::None, 1.0, 0.0, Auto, F::Number, 1};
}

constexpr std::array<UnitInfo, UnitCount> Table = {{
    Plain(U::DegreeCelsius, Q::Temperature, S::Metric, 6053, 6018),
    Row(U::DegreeFahrenheit, Q::Temperature, S::Imperial, 6054, 6019, 1.8, 32.0),
    Row(U::Kelvin, Q::Temperature, S::Metric, 6055, 6020, 1.0, 273.15),
    Row(U::DegreeRankine, Q::Temperature, S::Other, 6056, 6021, 1.8, 491.67),
    Plain(U::Percent, Q::Humidity, S::Metric, 6073, 6039),
    Plain(U::Hectopascal, Q::Pressure, S::Metric, 6061, 6027),
    Row(U::Pascal, Q::Pressure, S::Metric, 6138, 6139, 100.0),
    Row(U::NewtonPerSquareMeter, Q::Pressure, S::Metric, 6140, 6141, 100.0),
    Plain(U::Millibar, Q::Pressure, S::Metric, 6066, 6032),
    Row(U::Bar, Q::Pressure, S::Metric, 6136, 6137, 0.001),
    Row(U::TechAtmosphere, Q::Pressure, S::Other, 6142, 6143, 0.001019716),
    Row(U::PhysAtmosphere, Q::Pressure, S::Other, 6144, 6145, 0.0009869232667),
    Row(U::PoundPerSquareInch, Q::Pressure, S::Imperial, 6074, 6040, 0.014493),
    Row(U::PoundPerSquareFoot, Q::Pressure, S::Imperial, 6146, 6147, 2.0885434),
    Row(U::InchesOfMercury, Q::Pressure, S::Imperial, 6060, 6026, 0.029516),
    Row(U::MillimeterOfMercury, Q::Pressure, S::Other, 6148, 6149, 0.7500638),
    Row(U::MillimeterOfWater, Q::Pressure, S::Other, 6150, 6151, 10.1974171),
    Row(U::MeterOfWater, Q::Pressure, S::Other, 6152, 6153, 0.0101974),
    Row(U::FootOfWater, Q::Pressure, S::Other, 6154, 6155, 0.0334561),
    Row(U::Kilopascal, Q::Pressure, S::Metric, 6188, 6189, 0.1),
    Row(U::Megapascal, Q::Pressure, S::Metric, 6190, 6191, 0.0001),
    Row(U::Gigapascal, Q::Pressure, S::Metric, 6192, 6193, 1e-07),
    {U::Degree, Q::Direction, S::Metric, 6057, 6022, K::None, 1.0, 0.0, Auto, F::Compass, -1},
    Plain(U::KilometersPerHour, Q::Speed, S::Metric, 6063, 6029),
    Row(U::MeterPerSecond, Q::Speed, S::Metric, 6071, 6037, 0.2777777777777778),
    Row(U::Knots, Q::Speed, S::Imperial, 6064, 6030, 0.5397),
    {U::Beaufort, Q::Speed, S::Other, 6051, 6016, K::Beaufort, 1.0, 0.0, 0, F::Number, 1},
    Row(U::MilesPerHour, Q::Speed, S::Imperial, 6070, 6036, 0.6215),
    Row(U::FootPerSecond, Q::Speed, S::Imperial, 6059, 6025, 0.91134),
    Row(U::FootPerMinute, Q::Speed, S::Imperial, 6058, 6024, 54.6806649),
    Plain(U::Lux, Q::LightIntensity, S::Metric, 6065, 6031),
    Plain(U::Millimeter, Q::Precipitation, S::Metric, 6069, 6035),
    Row(U::Inches, Q::Precipitation, S::Imperial, 6062, 6028, 0.03937079),
    Plain(U::MicrogramPerCubicMeter, Q::Concentration, S::Metric, 6067, 6033),
    Row(U::MilligramPerCubicMeter, Q::Concentration, S::Metric, 6182, 6183, 0.001),
    Row(U::GramPerCubicMeter, Q::Concentration, S::Metric, 6184, 6185, 1e-06),
    Row(U::KilogramPerCubicMeter, Q::Concentration, S::Metric, 6186, 6187, 1e-09),
    Plain(U::ProportionPercent, Q::Proportion, S::Metric, 6073, 6039),
    Row(U::Promille, Q::Proportion, S::Metric, 6219, 6218, 10.0),
    Row(U::PartsPerMillion, Q::Proportion, S::Metric, 6221, 6220, 10000.0),
    Row(U::PartsPerBillion, Q::Proportion, S::Metric, 6223, 6222, 10000000.0),
    Row(U::PartsPerTrillion, Q::Proportion, S::Metric, 6225, 6224, 10000000000.0),
    Row(U::MicrogramPerKilogram, Q::Proportion, S::Metric, 6227, 6226, 10000000.0),
    Row(U::MilligramPerKilogram, Q::Proportion, S::Metric, 6229, 6228, 10000.0),
    Row(U::GramPerKilogram, Q::Proportion, S::Metric, 6231, 6230, 10.0),
    Plain(U::NanosievertPerHour, Q::Radiation, S::Metric, 6080, 6046),
    Plain(U::Minutes, Q::TimePeriod, S::Metric, 6068, 6034),
    Plain(U::WattPerSquareMeter, Q::WattageDensity, S::Metric, 6084, 6049),
    Row(U::MilliwattPerSquareMeter, Q::WattageDensity, S::Metric, 6072, 6038, 1000.0),
    Plain(U::WattHourPerSquareMeter, Q::EnergyDensity, S::Metric, 6083, 6048),
    Plain(U::Decibel, Q::SoundLevel, S::Metric, 6052, 6017),
    Plain(U::Ampere, Q::Current, S::Metric, 6134, 6135),
    Plain(U::Ohm, Q::Resistance, S::Metric, 6132, 6133),
    Plain(U::Hertz, Q::Frequency, S::Metric, 6130, 6131),
    Plain(U::Farad, Q::Capacitance, S::Metric, 6128, 6129),
    Plain(U::Nanofarad, Q::Capacitance, S::Metric, 6162, 6163),
    Plain(U::RatioDecibel, Q::LogRatio, S::Metric, 6052, 6017),
    Plain(U::Volt, Q::Voltage, S::Metric, 6082, 6047),
    {U::FloatingPoint, Q::Number, S::Metric, 6078, 6044, K::None, 1.0, 0.0, Auto, F::Number, -1},
    {U::Decimal, Q::Number, S::Metric, 6077, 6043, K::None, 1.0, 0.0, 0, F::Number, -1},
    {U::Hexadecimal, Q::Number, S::Metric, 6079, 6045, K::None, 1.0, 0.0, 0, F::Hexadecimal, -1},
    {U::Binary16, Q::Number, S::Metric, 6075, 6041, K::None, 1.0, 0.0, 0, F::Binary16, -1},
    {U::Binary8, Q::Number, S::Metric, 6076, 6042, K::None, 1.0, 0.0, 0, F::Binary8, -1},
    Plain(U::JoulePerGram, Q::Enthalpy, S::Metric, 6174, 6175),
    Row(U::MillijoulePerGram, Q::Enthalpy, S::Metric, 6176, 6177, 1000.0),
    Row(U::KilojoulePerGram, Q::Enthalpy, S::Metric, 6178, 6179, 0.001),
    Row(U::MegajoulePerGram, Q::Enthalpy, S::Metric, 6180, 6181, 1e-06),
    {U::UserDefinedUnit, Q::UserDefined, S::Other, 6081, 6081, K::None, 1.0, 0.0, Auto, F::Number,
     1},
}};

constexpr unsigned QuantityNames[QuantityCount] = {6096, 6088, 6092, 6086, 6095, 6089, 6091, 6085,
                                                   6093, 6097, 6100, 6087, 6094, 6123, 6124, 6125,
                                                   6126, 6127, 6099, 6090, 6173, 6232, 6098};

// How far a unit moves the resolution away from 1; smaller is better.
double Distance(const UnitInfo& unit, double resolution)
{
    const double converted = unit.conversion == K::Linear ? resolution * unit.factor : resolution;
    return std::fabs(std::log(converted));
}

bool IsBetter(const UnitInfo& a, const UnitInfo* b, double resolution)
{
    if (!b)
        return true;
    // The Beaufort scale cannot convert a resolution: it neither displaces a candidate nor
    // is displaced once it is one.
    if (a.conversion == K::Beaufort || b->conversion == K::Beaufort)
        return false;
    return Distance(a, resolution) < Distance(*b, resolution);
}

int DerivedDecimals(double displayResolution)
{
    if (!(displayResolution > 0.0) || !std::isfinite(displayResolution))
        return 0;
    const double e = std::floor(std::log10(displayResolution));
    return e < 0 ? int(-e) : 0;
}

} // namespace

std::span<const UnitInfo> UnitTable()
{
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
    for (const UnitInfo& unit : Table)
        count += unit.quantity == quantity;
    return count;
}

const UnitInfo* UnitOfQuantity(Quantity quantity, int k)
{
    for (const UnitInfo& unit : Table)
        if (unit.quantity == quantity && k-- == 0)
            return &unit;
    return nullptr;
}

UnitId ChooseUnit(Quantity quantity, double resolution)
{
    const UnitSystem preferred =
        QLocale().language() == QLocale::English ? UnitSystem::Imperial : UnitSystem::Metric;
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
        if (IsBetter(unit, bestOverall, resolution))
            bestOverall = &unit;
    }
    const UnitInfo* best = bestPreferred ? bestPreferred : bestMetric ? bestMetric : bestOverall;
    return best ? best->id : UnitId::UserDefinedUnit;
}

void SetUnit(ChannelRecord& record, UnitId id)
{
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
    const UnitInfo* unit = FindUnit(id);
    if (!unit)
        return;
    ToWindows1252(LoadString(unit->symbolId), record.unitSymbol);
    record.convKind = unit->conversion;
    record.convFactor = unit->factor;
    record.convOffset = unit->offset;
    record.displayFormat = unit->format;
    record.unitSpacing = unit->spacing;
    switch (unit->conversion) {
    case ConversionKind::Linear:
        record.displayMax = record.rangeMax * unit->factor + unit->offset;
        record.displayMin = record.rangeMin * unit->factor + unit->offset;
        record.displayResolution = record.resolution * unit->factor;
        break;
    case ConversionKind::Beaufort: {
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
    record.decimals =
        unit->decimals >= 0 ? unit->decimals : DerivedDecimals(record.displayResolution);
    record.unit = id;
}

double ToDisplayUnit(const ChannelRecord& record, double value)
{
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

double FromDisplayUnit(const ChannelRecord& record, double value)
{
    switch (record.convKind) {
    case ConversionKind::Linear:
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

double KmhToBeaufort(double kmh)
{
    for (int b = 0; b < 12; ++b)
        if (kmh <= BeaufortBounds[b])
            return b;
    return 12;
}

double BeaufortToKmh(double beaufort)
{
    if (beaufort == 0.0)
        return 0.0;
    for (int b = 1; b < 12; ++b)
        if (beaufort <= b)
            return BeaufortBounds[b];
    return 150.0;
}

unsigned GetQuantityName(Quantity quantity, unsigned* standardSymbolId)
{
    const int q = int(quantity);
    if (q < 0 || q >= QuantityCount || quantity == Quantity::UserDefined) {
        if (standardSymbolId)
            *standardSymbolId = 0;
        return QuantityNames[int(Quantity::UserDefined)];
    }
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
    return unit ? LoadString(unit->longNameId) : QString();
}
