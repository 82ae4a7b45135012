/*
 * Supplies the built-in data for channels: sensor descriptions, line styles and the default
 * channels of a device type. DescriptionCode() turns a channel's type, sensor and function into a
 * row number, FindSensorDescription() looks that row up, and FunctionResultDescription() widens it
 * for functions whose results leave the row's range. DeviceDefaultChannels() picks a layout from
 * the device model and builds its rows from sensor rows followed, on hygrometers, by function rows
 * that refer back to them. Nothing is stored between calls. Row positions and the numeric order of
 * sensor types and function ids carry meaning, because codes, symbols and sensor types are worked
 * out by arithmetic.
 */
#include "channels/ChannelDefaults.h"

#include "ResourceIds.h"
#include "channels/PredefinedFunctions.h"
#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"
#include "shell/Messages.h"

#include <algorithm>

namespace {

using Q = Quantity;
using S = SensorType;
using F = PredefinedFunctionId;

// The upper limit is set to max, and so is widthSample unless a width is passed. The default
// -1e300 means "not given", which leaves negative widths usable, such as the -200 of the LogRatio
// row.
constexpr SensorDescription Row(Q q, double min, double max, double resolution, double low,
                                double high, double calMin, double calMax, double width = -1e300)
{
    return {q, min, max, resolution, width == -1e300 ? max : width, low, high, calMin, calMax, max};
}

// The position of a row is its code, and SensorCodes, TemperatureSensorCode() and FunctionCode()
// name rows by number. Inserting or moving a row therefore shifts the meaning of the codes after
// it; a new row belongs at the end, together with a larger SensorDescriptionCount.
constexpr SensorDescription Descriptions[SensorDescriptionCount] = {
    Row(Q::Temperature, -20, 100, 0.1, 0, 70, -40, 120),
    Row(Q::Humidity, 0, 100, 0.1, 10, 90, -20, 120),
    Row(Q::Number, 0, 99999, 0.1, 100, 10000, -10000, 120000),
    Row(Q::Speed, 0, 100, 0.1, 10, 70, -20, 220),
    Row(Q::SoundLevel, 0, 130, 0.1, 10, 70, -20, 150),
    Row(Q::Temperature, -50, 125, 0.02, 10, 90, -80, 150),
    Row(Q::Temperature, -50, 100, 0.1, 10, 90, -80, 120),
    Row(Q::Humidity, 0, 100, 0.1, 10, 90, -20, 120),
    Row(Q::Voltage, -1000, 1000, 0.00001, 100, 600, -1200, 1200),
    Row(Q::Current, 0, 20, 0.0000001, 2, 18, -50, 25),
    Row(Q::Resistance, 0, 20000000, 0.01, 100, 2000000, -10000, 22000000),
    Row(Q::Frequency, 0, 2000000, 1, 100, 200000, -100, 2200000),
    Row(Q::Capacitance, 0, 0.0002, 1e-12, 0.00002, 0.0002, 0, 0.0002),
    Row(Q::LogRatio, -200, 200, 0.001, 10, 90, -80, 150, -200),
    Row(Q::Pressure, 0, 1300, 1, 200, 1100, -200, 1500),
    Row(Q::Temperature, -100, 1100, 0.1, 0, 1000, -200, 1200, 1099),
    Row(Q::Temperature, -200, 800, 0.1, -100, 700, -300, 900),
    Row(Q::Temperature, -200, 1400, 0.1, -100, 1300, -300, 1500),
    Row(Q::Temperature, -50, 125, 0.02, 10, 90, -80, 150),
    Row(Q::Temperature, -30, 140, 0.02, -10, 120, -50, 160),
    Row(Q::Humidity, 0, 100, 0.1, 10, 90, -20, 120),
    Row(Q::Concentration, 0, 1e11, 10000, 100000, 1e10, -1000, 1e12),
    Row(Q::Number, 0, 1, 0.00001, 0.1, 0.9, -0.1, 1.1),
    Row(Q::Enthalpy, 0, 100000, 0.01, 10, 8000, -10, 12000),
    Row(Q::Number, 0, 1000000, 0.01, 10, 100000, -10, 1000000),
    Row(Q::Pressure, 0, 10000000, 0.01, 10, 1000000, -10, 10000000),
    Row(Q::Concentration, 0, 1e12, 10000, 100000, 1e11, 0, 1e13),
    Row(Q::Number, 0, 1, 0.00001, 0.1, 0.9, -0.1, 1.1),
    Row(Q::Number, 0, 10, 0.01, 1, 9, -1, 11),
    // The ambient pressure is a setting, not a measurement: its upper limit never trips.
    {Q::Pressure, 0, 10000000, 1, 1000000, 200, 800000, -200, 1200000, 1000000},
    Row(Q::Temperature, -40, 80, 0.01, 0, 40, -40, 80),
    Row(Q::Humidity, 0, 100, 0.005, 0, 85, 0, 100),
    Row(Q::UserDefined, -100, 65535, 0.01, -100, 65535, -100, 65535),
};

// Description codes of sensor types 2002..2023.
constexpr int SensorCodes[] = {1,  3,  4,  6,  7,  5,  8,  9,  10, 11, 12,
                               13, 14, 15, 16, 17, 18, 19, 20, 30, 31, 32};

// The description code of a standard sensor channel.
int SensorCode(S sensor)
{
    if (sensor == S::HygroTemperature)
        return 0;
    // HygroHumidity is type 2002 and gives index 0. Type 2005 gives index 3 and so code 6; type
    // 2024 gives index 22, past the end, and falls back to OwnDescription.
    const int index = int(sensor) - int(S::HygroHumidity);
    return index >= 0 && index < int(std::size(SensorCodes)) ? SensorCodes[index] : OwnDescription;
}

// Row for a function result that is itself a temperature, taken from the sensor that measured the
// air temperature. Sensor types not listed here get OwnDescription.
int TemperatureSensorCode(S sensor)
{
    switch (sensor) {
    case S::HygroTemperature:
        return 0;
    case S::Th2Temperature:
        return 6;
    case S::P570Temperature:
        return 19;
    case S::Rs2Temperature:
        return 30;
    case S::DescribedInput:
        return 32;
    default:
        return OwnDescription;
    }
}

// The sensor matters just for the dew/frost point and the wet bulb; the other listed functions
// have a fixed row. WindChill and DewPoint reach the default and use the channel's own record.
int FunctionCode(F function, S sensor)
{
    switch (function) {
    case F::DewFrostPoint:
    case F::WetBulbTemperature:
        return TemperatureSensorCode(sensor);
    case F::AbsoluteHumidity:
        return 21;
    case F::SpecificHumidity:
        return 22;
    case F::Enthalpy:
        return 23;
    case F::MixingRatioByVolume:
    case F::MixingRatioByWeight:
        return 24;
    case F::SaturationVaporPressureAtTa:
    case F::SaturationVaporPressureAtTdf:
    case F::SaturationVaporPressureAtTw:
        return 25;
    case F::DryAirDensity:
    case F::MoistAirDensity:
        return 26;
    case F::PercentByVolume:
    case F::PercentByWeight:
        return 27;
    case F::EnhancementFactorAtTa:
    case F::EnhancementFactorAtTdf:
        return 28;
    case F::AmbientPressure:
        return 29;
    default:
        return OwnDescription;
    }
}

// The lowest value of the temperature-like function results for inputs the instruments
// measure: the dew point by power law of dry air is -148.6 °C, the dew/frost point from the
// saturation table never lies below -67 °C (where the table, extrapolated, reaches no vapour
// pressure at all), the wet bulb lies at most a few kelvin below the air temperature, whose
// sensors reach down to -50 °C, and so does the wind chill in the strongest wind (-99 °C); the
// enthalpy of dry air at -100 °C, the lowest temperature any hygrometer row allows, is -100.5
// kJ/kg.
constexpr double LowestFunctionResult = -150;
// The highest temperature the humidity sensors' rows allow (140 °C); a dew point and a wind
// chill never lie above the air temperature.
constexpr double HighestFunctionTemperature = 150;

} // namespace

// Widens a copy and never narrows it, since each bound goes through min or max. A dew/frost point
// on row 0 (-20 to 100) gets the range -150 to 100 and its calibration minimum drops from -40 to
// -150; the upper bounds stay as they were.
SensorDescription FunctionResultDescription(const SensorDescription& row, F function)
{
    SensorDescription d = row;
    switch (function) {
    case F::WindChill:
    case F::DewPoint:
        // These two also need a higher top, then fall through for the lower bound: an own range of
        // 0 to 100 becomes -150 to 150.
        d.rangeMax = std::max(d.rangeMax, HighestFunctionTemperature);
        [[fallthrough]];
    case F::DewFrostPoint:
    case F::WetBulbTemperature:
    case F::Enthalpy:
        d.rangeMin = std::min(d.rangeMin, LowestFunctionResult);
        break;
    default:
        // Returns before the adjustments below, which would otherwise raise the ambient pressure
        // row's upper limit from 1000000 to its rangeMax of 10000000.
        return d;
    }
    // The limits and the calibration range follow the range as for a row.
    d.widthSample = std::max(d.widthSample, d.rangeMax);
    // Keeps the upper limit from falling inside the widened range.
    d.upperLimit = std::max(d.upperLimit, d.rangeMax);
    d.calRangeMin = std::min(d.calRangeMin, d.rangeMin);
    d.calRangeMax = std::max(d.calRangeMax, d.rangeMax);
    return d;
}

namespace {

// Red sits in the lowest byte, so Rgb(0, 128, 0) is 32768. Each part must be 0 to 255, or it
// spills into the next. Such a result is not negative, which leaves -1 free to mean "no colour".
constexpr int Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// First colour of a pair for kind 0, second for kinds 1 and 2.
constexpr int CurveColours[6][2] = {
    {Rgb(0, 255, 0), Rgb(255, 0, 0)},     {Rgb(255, 255, 0), Rgb(255, 0, 255)},
    {Rgb(0, 0, 255), Rgb(0, 255, 255)},   {Rgb(0, 128, 0), Rgb(128, 0, 0)},
    {Rgb(128, 128, 0), Rgb(128, 0, 128)}, {Rgb(0, 0, 128), Rgb(0, 128, 128)}};

// The type stays StandardSensor, and the scaling, range and quantity keep the defaults of
// DeviceDefaultChannel unless the caller changes them.
DeviceDefaultChannel Sensor(const QString& name, int input, S sensor, int symbol)
{
    DeviceDefaultChannel row;
    row.name = name;
    row.input = input;
    row.sensor = sensor;
    row.symbol = symbol;
    return row;
}

// The two argument rows are indexes into the table being built, which are also the later channel
// numbers. The sensor is kept because DescriptionCode() uses it to find the row of a dew/frost
// point or wet bulb.
DeviceDefaultChannel Function(F function, S sensor, int temperatureRow, int humidityRow, int symbol)
{
    DeviceDefaultChannel row;
    GetFunctionInfo(function, &row.name, nullptr, nullptr);
    row.type = ChannelType::PredefinedFunction;
    row.function = function;
    row.sensor = sensor;
    row.arguments[0] = temperatureRow;
    row.arguments[1] = humidityRow;
    row.symbol = symbol;
    return row;
}

// The ambient pressure and the humidity functions after a temperature and a humidity row.
void AddHumidityFunctions(std::vector<DeviceDefaultChannel>& rows, S functionSensor,
                          S pressureSensor, int temperatureRow, int humidityRow,
                          std::initializer_list<int> functions)
{
    rows.push_back(Function(F::AmbientPressure, pressureSensor, temperatureRow, 0, 10));
    // The numbers are cast straight to function ids, and the symbol follows from them: function 2
    // gets symbol 27, function 17 gets 42.
    for (int f : functions)
        rows.push_back(Function(F(f), functionSensor, temperatureRow, humidityRow, 25 + f));
}

// Yields 19 rows: temperature 0, humidity 1, ambient pressure 2, and 16 functions from row 3 on.
// The pressure row can take a fixed sensor type because FunctionCode() ignores the sensor for
// AmbientPressure.
std::vector<DeviceDefaultChannel> Hygrometer(S temperature, S humidity)
{
    std::vector<DeviceDefaultChannel> rows = {Sensor(LoadString(IdsTemperature), 0, temperature, 0),
                                              Sensor(LoadString(IdsHumidity), 1, humidity, 1)};
    AddHumidityFunctions(rows, temperature, S::HygroTemperature, 0, 1,
                         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    return rows;
}

// The sensor type `steps` after `sensor`: the sensor types of a device's further inputs follow
// that of its first input (humidity after temperature, the multimeter's modes after voltage).
S Following(S sensor, int steps)
{
    // Relies on the enumerators being consecutive: HygroTemperature, 2001, plus 1 is
    // HygroHumidity, 2002.
    return S(int(sensor) + steps);
}

QString Numbered(unsigned nameId, int number)
{
    return LoadString(nameId) + QLatin1Char(' ') + QString::number(number);
}

std::vector<DeviceDefaultChannel> DescribedDevice(const CDeviceDescription& description)
{
    std::vector<DeviceDefaultChannel> rows;
    int temperatureRow = -1;
    int humidityRow = -1;
    // Descriptions are numbered from 1, rows and inputs from 0, so description n becomes row n - 1
    // on input n - 1. Each n up to the count must yield a description, as d is used without a
    // test.
    for (int n = 1; n <= description.GetChannelCount(); ++n) {
        const ChannelDescription* d = description.GetChannelDescription(n);
        DeviceDefaultChannel row = Sensor(d->name, n - 1, S::DescribedInput, 0);
        if (d->symbol >= 0)
            row.symbol = d->symbol;
        // A colour needs all three parts; otherwise the row keeps -1 and the built-in curve colour
        // applies.
        if (d->red >= 0 && d->green >= 0 && d->blue >= 0)
            row.colour = Rgb(d->red, d->green, d->blue);
        row.quantity = Q(d->quantity);
        // The first temperature and the first humidity row feed the functions; later ones do not
        // replace them.
        if (row.quantity == Q::Temperature && temperatureRow < 0)
            temperatureRow = n - 1;
        if (row.quantity == Q::Humidity && humidityRow < 0)
            humidityRow = n - 1;
        rows.push_back(row);
    }
    // The functions need both arguments. With four channels, temperature second and humidity
    // third, they read rows 1 and 2, ambient pressure becomes row 4 and function 2 becomes row 5.
    if (description.IsExtended() && temperatureRow >= 0 && humidityRow >= 0)
        AddHumidityFunctions(rows, S::DescribedInput, S::DescribedInput, temperatureRow,
                             humidityRow, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    return rows;
}

} // namespace

// OwnDescription lies outside the table and so gives nullptr too; the caller has to test for it.
const SensorDescription* FindSensorDescription(int code)
{
    return code >= 0 && code < SensorDescriptionCount ? &Descriptions[code] : nullptr;
}

int DescriptionCode(ChannelType type, SensorType sensor, PredefinedFunctionId function,
                    int deviceType)
{
    const DeviceModel& model = GetDeviceModel(deviceType);
    switch (type) {
    case ChannelType::ImmediateValue:
        // Either the row of the device's own input sensor or row 2, a plain number from 0 to
        // 99999.
        return model.immediateValueUsesSensorDescription ? SensorCode(model.inputSensor) : 2;
    case ChannelType::StandardSensor:
        // Sensor type 2001 is also the blank of a fresh channel: only a device that has that
        // sensor describes it.
        if (sensor == S::HygroTemperature && model.inputSensor != S::HygroTemperature)
            return OwnDescription;
        return SensorCode(sensor);
    case ChannelType::PredefinedFunction:
        return FunctionCode(function, sensor);
    default:
        return OwnDescription;
    }
}

LineStyle GetDefaultChannelLineStyle(int ch, int kind)
{
    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // remainder: ch -1 gives row 5, ch 7 gives row 1.
    const int row = ((ch % 6) + 6) % 6;
    if (kind == 0)
        return {CurveColours[row][0], 0, 2};
    if (kind == 1 || kind == 2)
        return {CurveColours[row][1], 0, 2};
    return {Rgb(128, 128, 128), 0, 1};
}

LineStyle GetDefaultChannelLineStyle(const std::vector<DeviceDefaultChannel>& rows, int ch,
                                     int kind)
{
    LineStyle style = GetDefaultChannelLineStyle(ch, kind);
    // Replaces just the colour, and just for kind 0; pen style, width and the other kinds stay
    // built-in. Channels beyond the table are allowed.
    if (kind == 0 && ch >= 0 && ch < int(rows.size()) && rows[std::size_t(ch)].colour >= 0)
        style.colour = rows[std::size_t(ch)].colour;
    return style;
}

std::vector<DeviceDefaultChannel> DeviceDefaultChannels(int deviceType)
{
    const DeviceModel& model = GetDeviceModel(deviceType);
    const S sensor = model.inputSensor;
    switch (model.defaultChannels) {
    case DefaultChannels::HygroThermometer:
        return Hygrometer(sensor, Following(sensor, 1));
    case DefaultChannels::ScaledHygroThermometer: {
        std::vector<DeviceDefaultChannel> rows = {
            Sensor(LoadString(IdsTemperature), 0, sensor, 0),
            Sensor(LoadString(IdsHumidity), 1, Following(sensor, 1), 30)};
        // Both rows get the same scaling, with inputMin left at 0. The range is narrowed to -40 to
        // 80 for the temperature alone; humidity keeps 0 to 100.
        for (DeviceDefaultChannel& row : rows) {
            row.inputMax = 16383;
            row.outputMin = -40;
            row.outputMax = 80;
        }
        rows[0].rangeMax = 80;
        rows[0].rangeMin = -40;
        rows[0].resolution = 0.01;
        rows[1].resolution = 0.005;
        // Functions 11, 16 and 17 are left out here, so this table has 16 rows instead of the 19
        // of Hygrometer().
        AddHumidityFunctions(rows, sensor, sensor, 0, 1,
                             {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15});
        return rows;
    }
    case DefaultChannels::TemperatureAndWindSpeed:
        return {Sensor(LoadString(IdsTemperature), 0, sensor, 0),
                Sensor(LoadString(IdsWindSpeed), 1, S::WindSpeed, 2)};
    case DefaultChannels::SoundLevel:
        return {Sensor(LoadString(IdsSoundLevel), 0, sensor, 3)};
    case DefaultChannels::Temperatures: {
        // A single sensor needs no number in its name. With more, names count from 1 while inputs
        // count from 0 and symbols from 11.
        if (model.inputs == 1)
            return {Sensor(LoadString(IdsTemperature), 0, sensor, 11)};
        std::vector<DeviceDefaultChannel> rows;
        for (int i = 0; i < model.inputs; ++i)
            rows.push_back(Sensor(Numbered(IdsTemperature, i + 1), i, sensor, 11 + i));
        return rows;
    }
    case DefaultChannels::Multimeter: {
        // The order must match the sensor types that follow the device's first one, since position
        // i sets the input, the sensor type and symbol 4 + i.
        const unsigned names[] = {IdsVoltage,   IdsCurrent,     IdsResistance,
                                  IdsFrequency, IdsCapacitance, IdsLogRatio};
        std::vector<DeviceDefaultChannel> rows;
        for (int i = 0; i < int(std::size(names)); ++i)
            rows.push_back(Sensor(LoadString(names[i]), i, Following(sensor, i), 4 + i));
        return rows;
    }
    case DefaultChannels::Pressure:
        return {Sensor(LoadString(IdsPressure), 0, sensor, 10)};
    case DefaultChannels::Described:
        // The pointer is tested before IsAvailable() is called. With no usable description,
        // control leaves the switch and the plain hygrometer table below is returned.
        if (const CDeviceDescription* description = DeviceDescription();
            description && description->IsAvailable())
            return DescribedDevice(*description);
        break;
    }
    return Hygrometer(S::HygroTemperature, S::HygroHumidity);
}
