// Default channels of the device types, sensor descriptions and input names.
#include "channels/ChannelDefaults.h"
#include "channels/ChanConf.h"
#include "device/DeviceDescription.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row holds what a device type must have after a reset. The counts overlap: functions is part
// of channels, so {0, 19, 17, ...} means 19 channels on, of which 17 are predefined functions and
// 2 read inputs.
struct DeviceCase
{
    int device;
    int channels;  // switched on after reset
    int functions; // of them predefined functions
    // Name of channel 0, decoded as Latin-1 when it is compared.
    const char* first;
    Quantity firstQuantity;
};

// Carries no fixture state, so each row builds its own configuration and cannot be affected by
// another device's defaults.
class DeviceDefaultsTest : public testing::TestWithParam<DeviceCase>
{
};

TEST_P(DeviceDefaultsTest, ChannelsOfTheDeviceType)
{
    const DeviceCase& c = GetParam();
    // Only the device type is filled in; the remaining context members stay empty or null, so the
    // defaults have to come from the device type alone.
    CChannelConfig config(ChannelConfigContext{c.device, {}, {}, nullptr, nullptr, {}});
    config.ResetToDefaults();
    // The count alone would accept gaps, so the loop below also requires the active channels to be
    // exactly 0 to channels - 1. For device 6 that means channels 0 to 5 are on and channel 6 and
    // above are off.
    EXPECT_EQ(config.GetActiveChannelCount(), c.channels);
    int functions = 0;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // Counts a function channel only while it is on, so a function type left on a switched-off
        // channel does not disturb the total.
        functions +=
            config.IsChannelOn(ch) && config.GetChannelType(ch) == ChannelType::PredefinedFunction;
        EXPECT_EQ(config.IsChannelOn(ch), ch < c.channels) << ch;
    }
    EXPECT_EQ(functions, c.functions);
    EXPECT_EQ(config.GetChannelName(0), QString::fromLatin1(c.first));
    EXPECT_EQ(config.GetQuantity(0), c.firstQuantity);
    // The first channel after the active ones has no default table row and keeps the generic name
    // with its zero-based index: device 0 has channels 0 to 18 on, so channel 19 is called
    // "Channel 19". This needs channels to stay below ChannelCount.
    EXPECT_EQ(config.GetChannelName(c.channels), QStringLiteral("Channel %1").arg(c.channels));
    EXPECT_EQ(config.GetDataBarCount(), c.channels);
    EXPECT_EQ(config.GetRecordingInterval(), 60);
    EXPECT_TRUE(config.Validate()) << "defaults need no repair";
    for (int ch = 0; ch < c.channels; ++ch) {
        // Style 3 is compared as a whole and is the same for all active channels, while style 0 is
        // compared by width only, which leaves its colour free to differ between channels.
        EXPECT_EQ(config.GetLineStyle(ch, 3), (LineStyle{0x808080, 0, 1}));
        EXPECT_EQ(config.GetLineStyle(ch, 0).width, 2);
    }
}

// The generator at the end names the tests by device number, as in type13. GoogleTest needs
// distinct names within a suite, so a device may have only one row here.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceDefaultsTest,
    testing::Values(DeviceCase{0, 19, 17, "Temperature", Quantity::Temperature},
                    DeviceCase{1, 2, 0, "Temperature", Quantity::Temperature},
                    DeviceCase{2, 1, 0, "Sound level", Quantity::SoundLevel},
                    DeviceCase{3, 19, 17, "Temperature", Quantity::Temperature},
                    DeviceCase{4, 16, 0, "Temperature 1", Quantity::Temperature},
                    DeviceCase{5, 16, 0, "Temperature 1", Quantity::Temperature},
                    DeviceCase{6, 6, 0, "Voltage", Quantity::Voltage},
                    DeviceCase{7, 1, 0, "Pressure", Quantity::Pressure},
                    DeviceCase{8, 1, 0, "Temperature", Quantity::Temperature},
                    DeviceCase{9, 2, 0, "Temperature 1", Quantity::Temperature},
                    DeviceCase{10, 2, 0, "Temperature 1", Quantity::Temperature},
                    DeviceCase{11, 2, 0, "Temperature 1", Quantity::Temperature},
                    DeviceCase{12, 19, 17, "Temperature", Quantity::Temperature},
                    DeviceCase{13, 16, 14, "Temperature", Quantity::Temperature}),
    [](const auto& info) { return "type" + std::to_string(info.param.device); });

// Name and sensor type of default channels: a row of each kind of default table, and the
// texts that differ from the quantity names ("Wind speed", "Log. Ratio").
struct DefaultChannelCase
{
    // Doubles as the GoogleTest name in the parameterized suite, so there it must be unique and
    // free of spaces. InputNamesByDevice uses it only in failure messages, where a text such as
    // "RS2 sensor" is fine.
    const char* what;
    int device;
    // Zero-based, while names that carry a number count from one: channel 15 of device 5 is
    // "Temperature 16".
    int channel;
    const char* name;
    SensorType sensor;
};

class DefaultChannelTest : public testing::TestWithParam<DefaultChannelCase>
{
};

// Reads the name through the configuration but the sensor type straight from the channel record,
// so both what the user sees and what is stored are checked.
TEST_P(DefaultChannelTest, NameAndSensor)
{
    const DefaultChannelCase& c = GetParam();
    CChannelConfig config(ChannelConfigContext{c.device, {}, {}, nullptr, nullptr, {}});
    config.ResetToDefaults();
    EXPECT_EQ(config.GetChannelName(c.channel), QString::fromLatin1(c.name));
    EXPECT_EQ(config.Record(c.channel)->sensorType, c.sensor);
}

using S = SensorType;
// The two "CarriesTheTemperatureSensor" rows are function channels: their record still holds a
// sensor type, that of the device's temperature input, although the value is computed. Code that
// reads sensorType must therefore look at the channel type first.
const DefaultChannelCase kDefaultChannels[] = {
    {"HygroThermometerHumidity", 0, 1, "Humidity", S::HygroHumidity},
    {"AnemometerTemperature", 1, 0, "Temperature", S::HygroTemperature},
    {"AnemometerWindSpeed", 1, 1, "Wind speed", S::WindSpeed},
    {"SoundLevelMeter", 2, 0, "Sound level", S::SoundLevel},
    {"Th2Humidity", 3, 1, "Humidity", S::Th2Humidity},
    {"LoggerSixteenthTemperature", 5, 15, "Temperature 16", S::LoggerTemperature},
    {"MultimeterCurrent", 6, 1, "Current", S::Current},
    {"MultimeterLogRatio", 6, 5, "Log. Ratio", S::LogRatio},
    {"PressureGauge", 7, 0, "Pressure", S::Pressure},
    {"SingleThermometerIsNotNumbered", 8, 0, "Temperature", S::P310Temperature},
    {"TwoThermometersSecond", 11, 1, "Temperature 2", S::P550Temperature},
    {"P570FunctionCarriesTheTemperatureSensor", 12, 3, "Dew/Frost Point", S::P570Temperature},
    {"Rs2Humidity", 13, 1, "Humidity", S::Rs2Humidity},
    {"Rs2AmbientPressureCarriesTheTemperatureSensor", 13, 2, "Ambient Pressure", S::Rs2Temperature},
};

INSTANTIATE_TEST_SUITE_P(Devices, DefaultChannelTest, testing::ValuesIn(kDefaultChannels),
                         [](const auto& info) { return std::string(info.param.what); });

// Inputs are named on the data logger, multimeter and RS2 sensor, not on the other devices;
// the two-input thermometer has the same kind of default table as the logger.
TEST(ChannelDefaults, InputNamesByDevice)
{
    // The last two rows expect an empty name and S(0), which are the values the outputs start with
    // below. They state that the call leaves both outputs alone on a device whose inputs are not
    // named.
    const DefaultChannelCase cases[] = {
        {"logger", 4, 15, "Temperature 16", S::LoggerTemperature},
        {"multimeter", 6, 5, "Log. Ratio", S::LogRatio},
        {"RS2 sensor", 13, 1, "Humidity", S::Rs2Humidity},
        {"two thermometers", 9, 1, "", S(0)},
        {"anemometer", 1, 1, "", S(0)},
    };
    for (const DefaultChannelCase& c : cases) {
        CChannelConfig config(ChannelConfigContext{c.device, {}, {}, nullptr, nullptr, {}});
        QString name;
        // A known start value is needed to tell "not written" from "written", since an unnamed
        // input reports nothing through the outputs.
        SensorType sensor = S(0);
        config.GetInputSensorType(c.channel, &sensor, &name);
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.what;
        EXPECT_EQ(sensor, c.sensor) << c.what;
    }
}

TEST(ChannelDefaults, HygroThermometerRows)
{
    // A configuration built without a context takes the defaults of the hygro-thermometer, with
    // inputs 0 and 1 followed by the function channels from 2 on.
    CChannelConfig config;
    config.ResetToDefaults();
    const ChannelRecord& temperature = *config.Record(0);
    EXPECT_EQ(temperature.rangeMin, -20);
    EXPECT_EQ(temperature.rangeMax, 100);
    EXPECT_EQ(temperature.calMeasuredHigh, 70);
    EXPECT_EQ(temperature.calRangeMin, -40);
    EXPECT_EQ(temperature.upperRelayOn, 100);
    EXPECT_EQ(temperature.auxMode, 1);
    // Channel 2 is the first function channel, directly after the two inputs.
    const ChannelRecord& pressure = *config.Record(2);
    EXPECT_EQ(pressure.function, PredefinedFunctionId::AmbientPressure);
    EXPECT_EQ(pressure.upperLimit, 1000000);
    EXPECT_EQ(pressure.widthSample, 1000000);
    EXPECT_EQ(config.GetChannelName(3), QStringLiteral("Dew/Frost Point"));
    // The arguments of a function are channel numbers: the dew or frost point in channel 3 is
    // computed from channel 0, temperature, and channel 1, humidity. Moving the input channels
    // would require changing these too.
    EXPECT_EQ(config.Record(3)->arguments[0], 0);
    EXPECT_EQ(config.Record(3)->arguments[1], 1);
    // The symbols of the function channels follow the channel order: both checked values equal the
    // channel number plus 24, 3 + 24 = 27 and 18 + 24 = 42.
    EXPECT_EQ(config.GetSymbolIndex(3), 27);
    EXPECT_EQ(config.GetSymbolIndex(18), 42);
    EXPECT_EQ(config.GetQuantity(3), Quantity::Temperature) << "Tdf takes the temperature row";
    EXPECT_EQ(config.GetQuantity(5), Quantity::Concentration) << "absolute humidity";
}

// Which of the arguments decides depends on the channel type. The immediate value rows differ in
// the device alone, and so do their codes, while a standard sensor is looked up by sensor and
// device together: HygroTemperature has code 0 on device 1 but OwnDescription on device 4.
// Combinations without a table row end in OwnDescription.
TEST(ChannelDefaults, DescriptionCodes)
{
    using T = ChannelType;
    using S = SensorType;
    using F = PredefinedFunctionId;
    const struct
    {
        T type;
        S sensor;
        // Counts only in the PredefinedFunction rows; elsewhere WindChill is a filler, as
        // HygroTemperature is for the formula row.
        F function;
        int device;
        int code;
    } cases[] = {
        {T::ImmediateValue, S::HygroTemperature, F::WindChill, 5, 2},
        {T::ImmediateValue, S::HygroTemperature, F::WindChill, 13, 30},
        {T::ImmediateValue, S::HygroTemperature, F::WindChill, 14, 32},
        {T::StandardSensor, S::HygroTemperature, F::WindChill, 1, 0},
        {T::StandardSensor, S::HygroTemperature, F::WindChill, 4, OwnDescription},
        {T::StandardSensor, S::LoggerTemperature, F::WindChill, 4, 5},
        {T::StandardSensor, S::Th2Temperature, F::WindChill, 3, 6},
        {T::StandardSensor, S::DescribedInput, F::WindChill, 14, 32},
        {T::StandardSensor, S(2024), F::WindChill, 0, OwnDescription},
        {T::PredefinedFunction, S::P570Temperature, F::WetBulbTemperature, 12, 19},
        {T::PredefinedFunction, S::LoggerTemperature, F::DewFrostPoint, 4, OwnDescription},
        {T::PredefinedFunction, S::HygroTemperature, F::MixingRatioByWeight, 0, 24},
        {T::PredefinedFunction, S::HygroTemperature, F::DewPoint, 0, OwnDescription},
        {T::Formula, S::HygroTemperature, F::WindChill, 0, OwnDescription},
    };
    // The message prints the four inputs as numbers, because the loop would otherwise not tell
    // which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(DescriptionCode(c.type, c.sensor, c.function, c.device), c.code)
            << int(c.type) << " " << int(c.sensor) << " " << int(c.function) << " on " << c.device;
}

TEST(ChannelDefaults, OwnDescriptionComesFromTheRecord)
{
    CChannelConfig config(ChannelConfigContext{4, {}, {}, nullptr, nullptr, {}});
    config.ResetToDefaults();
    // HygroTemperature does not belong to device 4, so its description code is OwnDescription, as
    // the table in DescriptionCodes shows. ApplyDescription then cannot use a predefined row and
    // has to work from the record.
    config.SetSensorType(0, SensorType::HygroTemperature);
    config.ApplyDescription(0);
    EXPECT_EQ(config.GetRangeMax(0), 100);
    EXPECT_EQ(config.GetRangeMin(0), 0);
    EXPECT_EQ(config.GetResolution(0), 1);
    EXPECT_EQ(config.Record(0)->calMeasuredLow, 10);
    EXPECT_EQ(config.Record(0)->calRangeMax, 120);

    config.SetChannelType(1, ChannelType::LinearInterpolation);
    // Maps raw 0 to 1000 onto -50 to 50. One raw step is then 100 / 1000 = 0.1, which is the
    // resolution expected below, and the range starts at the scaled minimum, not at the raw one.
    config.SetLinearScaling(1, 0, 1000, -50, 50);
    config.ApplyDescription(1);
    EXPECT_EQ(config.GetRangeMin(1), -50);
    EXPECT_EQ(config.GetResolution(1), 0.1);
    // Both spans are zero, so the quotient of the spans is undefined. The tiny positive resolution
    // keeps later divisions by it defined.
    config.SetLinearScaling(1, 7, 7, 0, 0);
    config.ApplyDescription(1);
    EXPECT_EQ(config.GetResolution(1), 1e-30) << "an empty range keeps a usable resolution";
}

TEST(ChannelDefaults, InputNames)
{
    CChannelConfig multimeter(ChannelConfigContext{6, {}, {}, nullptr, nullptr, {}});
    QString name;
    // Starts with a sensor the multimeter does not have, so the check below proves that the call
    // wrote it.
    SensorType sensor = SensorType::HygroTemperature;
    // The return value is the number of inputs of the device, not something about input 2.
    EXPECT_EQ(multimeter.GetInputSensorType(2, &sensor, &name), 6);
    EXPECT_EQ(name, QStringLiteral("Resistance"));
    EXPECT_EQ(sensor, SensorType::Resistance);
    CChannelConfig hygro;
    // The string still holds "Resistance" from the multimeter; without clearing it the emptiness
    // check below would fail even if the call wrote nothing.
    name.clear();
    // The input count is returned even where inputs have no names, so callers must test the name
    // and not the count.
    EXPECT_EQ(hygro.GetInputName(0, &name), 2);
    EXPECT_TRUE(name.isEmpty()) << "the hygro-thermometer's inputs are not named";
}

TEST(ChannelDefaults, DescribedDeviceTakesItsChannelsFromTheFile)
{
    // Deletes the directory when it goes out of scope. It is declared first, so it outlives the
    // configuration that is given its path.
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("QuellTest.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The three sections are graded: the first sets everything, the second leaves out resolution,
    // colour and symbol, and the third has only a name, which makes its quantity a plain number.
    file.write("[Device]\nuseHX=yes\n[Channel1]\nname=Air\nunit=temperature\nmin_val=-30\n"
               "max_val=70\nresolution=0.05\nR=10\nG=20\nB=30\nsymbol=5\n"
               "[Channel2]\nname=Moisture\nunit=humidity\nmin_val=0\nmax_val=100\n"
               "[Channel3]\nname=Counter\n");
    // The text may still sit in the write buffer; closing puts it on disk before the loader opens
    // the file by its path.
    file.close();
    ASSERT_TRUE(LoadDeviceDescription(dir.path()).IsAvailable());
    CChannelConfig config(ChannelConfigContext{14, dir.path(), {}, nullptr, nullptr, {}});
    config.ResetToDefaults();
    // The function channels are appended to the described ones, so their first index moves with
    // the number of sections: here they occupy 3 to 19.
    EXPECT_EQ(config.GetActiveChannelCount(), 3 + 17);
    EXPECT_EQ(config.GetChannelName(0), QStringLiteral("Air"));
    EXPECT_EQ(config.Record(0)->sensorType, SensorType::DescribedInput);
    EXPECT_EQ(config.GetQuantity(0), Quantity::Temperature);
    EXPECT_EQ(config.GetRangeMin(0), -30);
    EXPECT_EQ(config.GetResolution(0), 0.05);
    EXPECT_EQ(config.GetSymbolIndex(0), 5);
    // Red is in the lowest byte: 10 + 20 * 256 + 30 * 65536 = 1971210. Swapping red and blue would
    // give a different number, since the three parts differ.
    EXPECT_EQ(config.GetLineStyle(0, 0).colour, 10 | (20 << 8) | (30 << 16));
    EXPECT_EQ(config.GetQuantity(2), Quantity::Number);
    EXPECT_EQ(config.Record(3)->function, PredefinedFunctionId::AmbientPressure);
    EXPECT_EQ(config.Record(4)->arguments[1], 1) << "the humidity channel of the description";
    QString name;
    // Sections count from one and inputs from zero, so input 1 is [Channel2].
    EXPECT_EQ(config.GetInputName(1, &name), 3);
    EXPECT_EQ(name, QStringLiteral("Moisture"));
}

} // namespace
