// Golden frames of every device type, decoded as the live loop decodes the newest frame group.
#include "device/DeviceModel.h"

#include <QString>

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Short name for the tables below. It is compared with ==, so it relies on NoValue not being a
// NaN.
constexpr double N = NoValue;

struct GoldenFrame
{
    const char* name;
    int device;
    std::string group; // bytes as the reader publishes them, terminators included
    // False only when the group holds no complete frame. A complete frame with useless content
    // still counts as decoded.
    bool decoded;
    // One entry for each input of the device, in input order; the test checks the count.
    std::vector<double> values;
};

// Builds a frame with two value lines and filler. Padding counts the # characters and the carriage
// return after them, so it must be at least 1. The default of 4 gives 66 characters before the $;
// 3 and 5 give the 65 and 67 of the ignored cases.
std::string Rs2Frame(unsigned temperatureWord, unsigned humidityWord, std::size_t padding = 4)
{
    char text[128];
    // The words are written as four hex digits: 0x0866 is 2150 and decodes to 21.5, 0x2AF8 is
    // 11000 and decodes to 55.0.
    std::snprintf(text, sizeof text,
                  "@\rI0110E0223C000000B1\rV01%04X41\rI0210E0223C000000B1\rV02%04X41\r%s$\r",
                  temperatureWord, humidityWord,
                  std::string(padding - 1, '#').append("\r").c_str());
    return text;
}

// Expected values are in base units: 71.6 °F gives 22 °C, 100 m/s gives 360 km/h. In the logger
// frames the two digits after V are the input and the next four a signed word in hundredths: 08FC
// is 2300, so 23.0, and FE46 is -442, so -4.42. The word 3FFF gives NoValue.
const GoldenFrame Frames[] = {
    {"Th1Celsius", 0, "T21.5C:H55.0%\r\n", true, {21.5, 55.0}},
    {"Th1FahrenheitGives22C", 0, "T71.6F:H40.2%\r\n", true, {22.0, 40.2}},
    {"Th1CutAtTheLastTerminator", 0, "T21.5C:H55.0%\r\nT22.", true, {21.5, 55.0}},
    {"Th1NoTerminatorYet", 0, "T21.5C:H55.0%", false, {N, N}},
    {"Th1NoNumbersGiveZero", 0, "TxC:H%\r\n", true, {0, 0}},
    {"An1MetresPerSecond100Gives360", 1, "T21.5C:100.0MS\r\n", true, {21.5, 360}},
    {"An1FeetPerMinute100Gives1_8288", 1, "T70.7F:100FTM\r\n", true, {(70.7 - 32) * 5 / 9, 1.8288}},
    {"Sl1SoundLevel", 2, " 65.3 dB\n\r", true, {65.3}},
    {"Th2TemperatureThenHumidity", 3, "T:21.5 H:55.0 C:", true, {21.5, 55.0}},
    {"Th2HumidityBeforeTemperatureIsMissed", 3, "H:55.0 T:21.5 C:", true, {21.5, N}},
    {"TempLogChannelsNegativeAndNoValue",
     4,
     "@\rI000110E0223C000000B1\rV0008FC41\rI0A0110E0223C000000B1\rV0AFE4641\r"
     "V0E3FFF41\r$\r",
     true,
     {23.0, N, N, N, N, N, N, N, N, N, -4.42, N, N, N, N, N}},
    {"TempLogChannel16EndsTheScan",
     5,
     "@\rV10012341\rV0101F441\r$\r",
     true,
     {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"MultimeterLinesFillTheirInputs",
     6,
     "DC  1.234   V\rOH  12.34kOhm\rFR  1.000 kHz\rCA  47.00  nF\rdB  -12.5  dB\r"
     "DC  250.0  mA\rXX junk line\r",
     true,
     {1.234, 0.25, 12340, 1000, 47e-9, -12.5}},
    {"MultimeterUnknownResistanceUnitGivesZero", 6, "OH  5.000  xyz\r", true, {N, N, 0, N, N, N}},
    {"MultimeterLaterLineOverwrites",
     6,
     "DC  1.000   V\rAC  500.0  mV\r",
     true,
     {0.5, N, N, N, N, N}},
    {"HandheldMillibar", 7, "1013.250000 mbar", true, {1013.25}},
    {"HandheldMillibarAnyCase", 7, "1013.250000 MBar", true, {1013.25}},
    {"HandheldOtherUnitGivesZero", 7, "14.696000 psi", true, {0}},
    {"P310Fahrenheit",
     8,
     "  71.6\xB0"
     "F\n\r",
     true,
     {22.0}},
    {"P310Celsius",
     8,
     "  21.5\xB0"
     "C\n\r",
     true,
     {21.5}},
    {"P500TwoProbes",
     9,
     "21.5\xB0"
     "C  71.6\xB0"
     "F\n\r",
     true,
     {21.5, 22.0}},
    {"P570HumidityFirst",
     12,
     "55.0%rH  71.6\xB0"
     "F\n\r",
     true,
     {22.0, 55.0, N}},
    {"Rs2PositiveTemperature", 13, Rs2Frame(0x0866, 0x2AF8), true, {21.5, 55.0}},
    {"Rs2Word32769GivesMinus0_02", 13, Rs2Frame(32769, 0x2AF8), true, {-0.02, 55.0}},
    {"Rs2FrameOf65CharactersIgnored", 13, Rs2Frame(0x0866, 0x2AF8, 3), true, {N, N}},
    {"Rs2FrameOf67CharactersIgnored", 13, Rs2Frame(0x0866, 0x2AF8, 5), true, {N, N}},
};

class GoldenFrameTest : public testing::TestWithParam<GoldenFrame>
{
};

TEST_P(GoldenFrameTest, DecodesToTheInstrumentsValues)
{
    const GoldenFrame& frame = GetParam();
    const DeviceModel& model = GetDeviceModel(frame.device);
    // Starts at -1, so an input the decoder leaves unwritten shows up as a mismatch. This holds
    // for undecoded groups too, which must still set every input to NoValue.
    std::vector<double> values(static_cast<std::size_t>(model.inputs), -1.0);
    EXPECT_EQ(DecodeFrameGroup(model, frame.group, values.data(), model.inputs), frame.decoded);
    // Ends the test on a wrong count, because the loop indexes both lists.
    ASSERT_EQ(values.size(), frame.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (frame.values[i] == N)
            EXPECT_EQ(values[i], N) << "input " << i;
        else
            EXPECT_NEAR(values[i], frame.values[i], 1e-9) << "input " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, GoldenFrameTest, testing::ValuesIn(Frames),
                         [](const auto& info) { return std::string(info.param.name); });

// Noise from a bad line: any bytes, with the terminators mixed in, must decode without
// touching a place beyond the device's inputs.
TEST(DecodeFrameGroup, RandomGroupsStayWithinTheInputs)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(12345);
    // Marks the places behind the device's inputs; a changed one means the decoder wrote too far.
    constexpr double Sentinel = -7777;
    for (int type = 0; type < DescribedDeviceType; ++type) {
        const DeviceModel& model = GetDeviceModel(type);
        // Characters that real frames contain, plus the device's own terminator, so that many
        // groups get past the first checks of the decoder.
        const std::string alphabet = std::string("0123456789ABCDEFV.-+: \xB0"
                                                 "FCH%@$\r\n\t") +
                                     std::string(model.Terminator());
        for (int round = 0; round < 2000; ++round) {
            // Lengths from 0 to 119, so an empty group occurs as well.
            std::string group(random() % 120, ' ');
            for (char& c : group)
                c = random() % 4 ? alphabet[random() % alphabet.size()] : char(random());
            // Ends each group with a terminator, which is why decoding has to return true whatever
            // the noise before it.
            group += model.Terminator();
            double values[20];
            std::fill(std::begin(values), std::end(values), Sentinel);
            ASSERT_TRUE(DecodeFrameGroup(model, group, values, model.inputs)) << type;
            for (int i = model.inputs; i < 20; ++i)
                ASSERT_EQ(values[i], Sentinel) << "type " << type << " place " << i;
            // A NaN would never compare equal to NoValue and so would pass for a reading.
            for (int i = 0; i < model.inputs; ++i)
                ASSERT_FALSE(std::isnan(values[i])) << "type " << type << " input " << i;
        }
    }
}

// The device has 16 inputs but only two places are offered. The call must fail although the frame
// is good, and must set the two places to NoValue instead of leaving the 1s.
TEST(DecodeFrameGroup, FewerPlacesThanInputsGiveNothing)
{
    double values[2] = {1, 1};
    EXPECT_FALSE(DecodeFrameGroup(GetDeviceModel(4), "@\rV0008FC41\r$\r", values, 2));
    EXPECT_EQ(values[0], NoValue);
    EXPECT_EQ(values[1], NoValue);
}

struct NumberCase
{
    const char* text;
    std::size_t start;
    double value;
    std::size_t end; // 99: unchanged
};

TEST(ReadNumber, ReadsDecimalTextWhateverTheLocale)
{
    // A comma-decimal locale for the C library, when the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed because the next setlocale call may overwrite the returned text.
    const std::string saved = previous ? previous : "C";
    // If the locale isn't installed, the call changes nothing and the cases run in the present
    // one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The end is the index of the last character taken. In "1.2.3" the whole run up to index 4 is
    // taken, but the value stops at the second point. A lone minus gives 0 and counts as taken,
    // and a comma ends the number, so "1,5" is 1.
    const NumberCase cases[] = {
        {"1013.25", 0, 1013.25, 6}, {"T21.5C", 0, 21.5, 4}, {"1.2.3", 0, 1.2, 4},
        {"a-b", 0, 0, 1},           {"x+5y", 0, 5, 2},      {"v-.5", 0, -0.5, 3},
        {"no number", 0, 0, 99},    {"12 34", 2, 34, 4},    {"1,5", 0, 1, 0},
        {"--3", 0, 0, 0},
    };
    for (const NumberCase& c : cases) {
        // Set before each call, so a text without a number shows that the end was left alone.
        std::size_t end = 99;
        EXPECT_DOUBLE_EQ(ReadNumber(c.text, c.start, &end), c.value) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
    // The locale belongs to the whole process and would otherwise affect later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ReadHex, ReadsTheRunOfHexDigits)
{
    // Characters before the first hex digit are skipped, and both cases of letters count: "fe"
    // gives 254. The start of 1 in the first case steps over the V.
    const NumberCase cases[] = {{"V0AFE46", 1, 0x0AFE46, 6},
                                {"xx3FFF", 0, 0x3FFF, 5},
                                {"ghij", 0, 0, 99},
                                {"fe", 0, 254, 1}};
    for (const NumberCase& c : cases) {
        std::size_t end = 99;
        EXPECT_EQ(ReadHex(c.text, c.start, &end), static_cast<std::int64_t>(c.value)) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

// Checks the table for every type, including the described one, and then the lookup outside it.
TEST(DeviceModelTable, RowsAreIndexedByTypeAndNamedByText)
{
    for (int type = 0; type < DeviceTypeCount; ++type) {
        const DeviceModel& model = GetDeviceModel(type);
        EXPECT_EQ(model.typeIndex, type);
        EXPECT_FALSE(model.Name().isEmpty()) << type;
        EXPECT_EQ(model.inputs, model.maxInputs);
        EXPECT_NE(model.decode, nullptr);
    }
    // A type beyond either end of the table gets the row of type 0 instead of failing.
    EXPECT_EQ(GetDeviceModel(15).typeIndex, 0);
    EXPECT_EQ(GetDeviceModel(-1).typeIndex, 0);
    EXPECT_EQ(GetDeviceModel(3).Request(), "\r@01m");
    EXPECT_EQ(GetDeviceModel(4).Terminator(), "\r$\r");
}

} // namespace
