// The channel record: everything the program knows about one of its 100 channels, kept in
// memory exactly as it is stored in channel configuration files (.fwc) and in data files, so
// the field offsets below are a file format. Text fields are Windows-1252, NUL-terminated.
#pragma once

#include "device/SensorType.h"
#include "shell/NoValue.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Channel indexes run from 0 to 99. Code that keeps one entry per channel, such as the marks of
// the cycle search in FindDependencyProblem, sizes its arrays with this.
inline constexpr int ChannelCount = 100;
// Sizes the arguments array inside ChannelRecord: 10 entries of 4 bytes fill 0x070 to 0x097.
// Another value would move every later field and break the offset checks below.
inline constexpr int MaxFunctionArguments = 10;
// Also part of the record layout, as the length of lineStyles.
inline constexpr int LineStyleKinds = 5;
// Relay numbers in a record start at 1, so 8 is itself a valid number and 0 is left to mean no
// relay.
inline constexpr int RelayCount = 8;

// The values are written to files as 4-byte integers, so existing numbers must keep their meaning.
// The type also decides which other fields count: the dependency check reads function and
// arguments just for PredefinedFunction.
enum class ChannelType : std::int32_t
{
    ImmediateValue = 0,
    RawScaled = 1, // computed like LinearInterpolation; repaired into ImmediateValue
    LinearInterpolation = 2,
    Formula = 3,
    StandardSensor = 4,
    PredefinedFunction = 5,
};

// Stored in the record, with values running from 0 to 22 without gaps.
enum class Quantity : std::int32_t
{
    Temperature = 0,
    Humidity = 1,
    Pressure = 2,
    Direction = 3,
    Speed = 4,
    LightIntensity = 5,
    Precipitation = 6,
    Concentration = 7,
    Radiation = 8,
    TimePeriod = 9,
    WattageDensity = 10,
    EnergyDensity = 11,
    SoundLevel = 12,
    Current = 13,
    Resistance = 14,
    Frequency = 15,
    Capacitance = 16,
    LogRatio = 17,
    Voltage = 18,
    Number = 19,
    Enthalpy = 20,
    Proportion = 21,
    // The fallback when no sensor description applies. The editor offers no unit symbols for it.
    UserDefined = 22,
};
// One more than the highest value above, so it must grow together with the enum.
inline constexpr int QuantityCount = 23;

// Display units. The numbers are stored in records; the order of the unit table (Units.cpp)
// differs from the numeric order.
enum class UnitId : std::int32_t
{
    DegreeCelsius = 0,
    DegreeFahrenheit = 1,
    Kelvin = 2,
    DegreeRankine = 3,
    Percent = 4,
    Hectopascal = 5,
    Millibar = 6,
    Bar = 7,
    Pascal = 8,
    NewtonPerSquareMeter = 9,
    TechAtmosphere = 10,
    PhysAtmosphere = 11,
    PoundPerSquareInch = 12,
    PoundPerSquareFoot = 13,
    InchesOfMercury = 14,
    MillimeterOfMercury = 15,
    MillimeterOfWater = 16,
    MeterOfWater = 17,
    FootOfWater = 18,
    Degree = 19,
    KilometersPerHour = 20,
    MeterPerSecond = 21,
    Knots = 22,
    Beaufort = 23,
    MilesPerHour = 24,
    FootPerSecond = 25,
    FootPerMinute = 26,
    Lux = 27,
    Millimeter = 28,
    Inches = 29,
    MicrogramPerCubicMeter = 30,
    MilligramPerCubicMeter = 31,
    GramPerCubicMeter = 32,
    KilogramPerCubicMeter = 33,
    ProportionPercent = 34,
    Promille = 35,
    PartsPerMillion = 36,
    PartsPerBillion = 37,
    PartsPerTrillion = 38,
    MicrogramPerKilogram = 39,
    MilligramPerKilogram = 40,
    GramPerKilogram = 41,
    NanosievertPerHour = 42,
    Minutes = 43,
    WattPerSquareMeter = 44,
    MilliwattPerSquareMeter = 45,
    WattHourPerSquareMeter = 46,
    Decibel = 47,
    Ampere = 48,
    Ohm = 49,
    Hertz = 50,
    Farad = 51,
    Nanofarad = 52,
    RatioDecibel = 53,
    Volt = 54,
    FloatingPoint = 55,
    Decimal = 56,
    Hexadecimal = 57,
    Binary16 = 58,
    Binary8 = 59,
    JoulePerGram = 60,
    MillijoulePerGram = 61,
    KilojoulePerGram = 62,
    MegajoulePerGram = 63,
    Kilopascal = 64,
    Megapascal = 65,
    Gigapascal = 66,
    UserDefinedUnit = 67,
};
// One more than UserDefinedUnit. It bounds the stored number, not a position in the unit table,
// whose order is different.
inline constexpr int UnitCount = 68;

// Stored in the record like the channel type. The id is looked up to learn how many entries of
// arguments are in use.
enum class PredefinedFunctionId : std::int32_t
{
    WindChill = 0,
    DewPoint = 1,
    DewFrostPoint = 2,
    WetBulbTemperature = 3,
    AbsoluteHumidity = 4,
    SpecificHumidity = 5,
    Enthalpy = 6,
    MixingRatioByVolume = 7,
    MixingRatioByWeight = 8,
    SaturationVaporPressureAtTa = 9,
    SaturationVaporPressureAtTdf = 10,
    SaturationVaporPressureAtTw = 11,
    DryAirDensity = 12,
    MoistAirDensity = 13,
    PercentByVolume = 14,
    PercentByWeight = 15,
    EnhancementFactorAtTa = 16,
    EnhancementFactorAtTdf = 17,
    AmbientPressure = 18,
};
inline constexpr int PredefinedFunctionCount = 19;

// How a value in the base unit becomes a value in the display unit.
enum class ConversionKind : std::int32_t
{
    // None is -1 and not 0, so a record filled with zero bytes reads as Linear.
    None = -1,
    // With degrees Celsius as base, a Fahrenheit display has factor 1.8 and offset 32, so 20
    // becomes 20 x 1.8 + 32 = 68.
    Linear = 0, // display = base x factor + offset
    Beaufort = 1,
};

enum class DisplayFormat : std::int32_t
{
    Number = 0,
    Compass = 1,
    Hexadecimal = 2,
    Binary16 = 3,
    Binary8 = 4,
};

// One graph line style: colour 0x00BBGGRR, pen style 0..4 (solid, dash, dot, dash-dot,
// dash-dot-dot), width in pixels 0..10.
struct LineStyle
{
    // Red is in the lowest byte, as in a Windows COLORREF: pure red is 0x000000FF and pure blue
    // 0x00FF0000.
    std::int32_t colour;
    std::int32_t penStyle;
    std::int32_t width;

    friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

// The reserved arrays spell out the gaps, so that each double starts at a multiple of 8 and the
// compiler adds no padding of its own. A field may be added by taking bytes from a reserved array
// of fitting alignment, but inserting, removing or resizing one elsewhere shifts the rest and
// makes older files unreadable.
struct ChannelRecord
{
    // A 4-byte flag in place of a bool, whose size the file format could not rely on. Nonzero
    // means on.
    std::int32_t on;
    // Room for 59 characters and the terminating NUL, since Windows-1252 uses one byte for each
    // character.
    char name[60];
    ChannelType type;
    std::int32_t input;
    double inputMin;
    double inputMax;
    double outputMin;
    double outputMax;
    SensorType sensorType;
    PredefinedFunctionId function;
    // Channel indexes. Just the first entries, as many as the function takes, are meaningful; the
    // dependency check ignores the others.
    std::int32_t arguments[MaxFunctionArguments];
    // Stands for the compiled formula in the file layout; the compiled formulas live in the
    // configuration, so this is always 0 in memory and ignored when read.
    std::uint32_t formulaRef;
    std::int32_t symbolIndex;
    std::int32_t logScale;
    std::int32_t horizontalLines;
    // Five styles of 12 bytes end at 0x0e4, which is not a multiple of 8. The 4 reserved bytes
    // after them bring upperLimit to 0x0e8.
    LineStyle lineStyles[LineStyleKinds]; // 0 value curve, 1 above, 2 below, 3/4 limit lines
    std::uint8_t reserved0[4];
    double upperLimit;
    double lowerLimit;
    std::uint8_t reserved1[16];
    std::int32_t relay; // 0 none, 1..8
    std::uint8_t reserved2[4];
    double upperRelayOn;
    double upperRelayOff;
    // The lower pair is stored off before on, the reverse of the upper pair. Both are doubles, so
    // a mix-up compiles without complaint.
    double lowerRelayOff;
    double lowerRelayOn;
    std::int32_t auxMode; // 1, 2 or 3; kept and validated, not interpreted
    std::uint8_t reserved3[4];
    double calMeasuredLow;
    double calMeasuredHigh;
    double calCorrectedLow;
    double calCorrectedHigh;
    std::int32_t calibrated;
    std::uint8_t reserved4[4];
    double calRangeMin;
    double calRangeMax;
    double calGain;
    double calOffset;
    std::uint8_t reserved5[24];
    // The maximum comes before the minimum here and in displayMax and displayMin, unlike inputMin
    // and inputMax. Take care with positional initialisers.
    double rangeMax;
    double rangeMin;
    double resolution;
    double widthSample;
    Quantity quantity;
    UnitId unit;
    // Room for 19 characters and the NUL. The array ends exactly where convKind begins, so a
    // longer text would overwrite the conversion.
    char unitSymbol[20];
    ConversionKind convKind;
    double convFactor;
    double convOffset;
    DisplayFormat displayFormat;
    std::int32_t decimals;
    std::int32_t unitSpacing; // blanks between value and unit text; -1: no unit text
    std::uint8_t reserved6[4];
    double displayMax;
    double displayMin;
    double displayResolution;
};

// Standard layout is what makes the offsetof checks below well defined.
static_assert(std::is_standard_layout_v<ChannelRecord>);
// Lets a record be copied to and from a file buffer as plain bytes, which a QString or std::string
// member would forbid.
static_assert(std::is_trivially_copyable_v<ChannelRecord>);
static_assert(sizeof(LineStyle) == 12);
// A full set of 100 records takes 52800 bytes.
static_assert(sizeof(ChannelRecord) == 528);
// A failure in this list means that the file format has changed. Correct the field that moved, not
// the number.
static_assert(offsetof(ChannelRecord, name) == 0x004);
static_assert(offsetof(ChannelRecord, type) == 0x040);
static_assert(offsetof(ChannelRecord, input) == 0x044);
static_assert(offsetof(ChannelRecord, inputMin) == 0x048);
static_assert(offsetof(ChannelRecord, inputMax) == 0x050);
static_assert(offsetof(ChannelRecord, outputMin) == 0x058);
static_assert(offsetof(ChannelRecord, outputMax) == 0x060);
static_assert(offsetof(ChannelRecord, sensorType) == 0x068);
static_assert(offsetof(ChannelRecord, function) == 0x06c);
static_assert(offsetof(ChannelRecord, arguments) == 0x070);
static_assert(offsetof(ChannelRecord, formulaRef) == 0x098);
static_assert(offsetof(ChannelRecord, symbolIndex) == 0x09c);
static_assert(offsetof(ChannelRecord, logScale) == 0x0a0);
static_assert(offsetof(ChannelRecord, horizontalLines) == 0x0a4);
static_assert(offsetof(ChannelRecord, lineStyles) == 0x0a8);
static_assert(offsetof(ChannelRecord, upperLimit) == 0x0e8);
static_assert(offsetof(ChannelRecord, lowerLimit) == 0x0f0);
static_assert(offsetof(ChannelRecord, relay) == 0x108);
static_assert(offsetof(ChannelRecord, upperRelayOn) == 0x110);
static_assert(offsetof(ChannelRecord, upperRelayOff) == 0x118);
static_assert(offsetof(ChannelRecord, lowerRelayOff) == 0x120);
static_assert(offsetof(ChannelRecord, lowerRelayOn) == 0x128);
static_assert(offsetof(ChannelRecord, auxMode) == 0x130);
static_assert(offsetof(ChannelRecord, calMeasuredLow) == 0x138);
static_assert(offsetof(ChannelRecord, calMeasuredHigh) == 0x140);
static_assert(offsetof(ChannelRecord, calCorrectedLow) == 0x148);
static_assert(offsetof(ChannelRecord, calCorrectedHigh) == 0x150);
static_assert(offsetof(ChannelRecord, calibrated) == 0x158);
static_assert(offsetof(ChannelRecord, calRangeMin) == 0x160);
static_assert(offsetof(ChannelRecord, calRangeMax) == 0x168);
static_assert(offsetof(ChannelRecord, calGain) == 0x170);
static_assert(offsetof(ChannelRecord, calOffset) == 0x178);
static_assert(offsetof(ChannelRecord, rangeMax) == 0x198);
static_assert(offsetof(ChannelRecord, rangeMin) == 0x1a0);
static_assert(offsetof(ChannelRecord, resolution) == 0x1a8);
static_assert(offsetof(ChannelRecord, widthSample) == 0x1b0);
static_assert(offsetof(ChannelRecord, quantity) == 0x1b8);
static_assert(offsetof(ChannelRecord, unit) == 0x1bc);
static_assert(offsetof(ChannelRecord, unitSymbol) == 0x1c0);
static_assert(offsetof(ChannelRecord, convKind) == 0x1d4);
static_assert(offsetof(ChannelRecord, convFactor) == 0x1d8);
static_assert(offsetof(ChannelRecord, convOffset) == 0x1e0);
static_assert(offsetof(ChannelRecord, displayFormat) == 0x1e8);
static_assert(offsetof(ChannelRecord, decimals) == 0x1ec);
static_assert(offsetof(ChannelRecord, unitSpacing) == 0x1f0);
static_assert(offsetof(ChannelRecord, displayMax) == 0x1f8);
static_assert(offsetof(ChannelRecord, displayMin) == 0x200);
// The last double ends at 0x208 + 8 = 0x210, which is 528, so there is no padding at the end.
static_assert(offsetof(ChannelRecord, displayResolution) == 0x208);
