// The real serial link against the emulator on a pseudo-terminal: every instrument's frames
// are cut and decoded into the values the emulator shows.
#include "DeviceTestSupport.h"

#include "device/DeviceDescription.h"
#include "device/SerialLink.h"
#include "shell/ProgramTime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using device_testing::CEmulatorProcess;
using device_testing::WaitUntil;

// Starts the emulator with known display values, hands the terminal path it printed to a
// CSerialLink, and polls the newest group until it decodes to what is expected. The order matters:
// the path must be known before OpenPort, and the port open before StartReader. ReadUntil does the
// waiting and returns its last values, which the tests then compare again so that a failure shows
// the numbers. The handheld tests need no emulator, as that instrument is read through a library.
constexpr double N = NoValue;

struct Instrument
{
    const char* name;
    int device;
    const char* values;         // as the emulator's display shows them
    std::vector<double> inputs; // what the program must read
};

// Shown and read values may differ: 2.5 on the An1 display is read as 9.0, 3.6 times as much.
// Inputs for which the emulator was given no value must come back as N, as with the last 15 of
// TempLog4800. Types 7 and 14 have tests of their own below.
const Instrument Instruments[] = {
    {"Th1", 0, "-3.5,71.2", {-3.5, 71.2}},
    {"An1", 1, "18.5,2.5", {18.5, 9.0}},
    {"Sl1", 2, "72.4", {72.4}},
    {"Th2AnswersItsRequest", 3, "23.1,48.6", {23.1, 48.6}},
    {"TempLog2400",
     4,
     "1,2,3,4,5,6,7,8,9,10,11,12,13,14,-4.5,16.25",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -4.5, 16.25}},
    {"TempLog4800", 5, "20.5", {20.5, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N}},
    {"MultimeterTenLineGroup",
     6,
     "1.234,0.025,12340,1000,4.7e-8,-12.5",
     {1.234, 0.025, 12340, 1000, 4.7e-8, -12.5}},
    {"P310", 8, "-18.3", {-18.3}},
    {"P500", 9, "21.5,22.5", {21.5, 22.5}},
    {"P510", 10, "100.5,-40.2", {100.5, -40.2}},
    {"P550", 11, "0.5,1.5", {0.5, 1.5}},
    {"P570", 12, "24.5,61.5", {24.5, 61.5, N}},
    {"Rs2Sensor", 13, "-5.25,77.5", {-5.25, 77.5}},
};

// Reads the link until a decoded group matches `expected` (or the time is up); returns the last
// decoded values.
std::vector<double> ReadUntil(CSerialLink& link, const DeviceModel& model,
                              const std::vector<double>& expected, int ms)
{
    // Sized by the model, so expected must hold at least model.inputs entries; the comparison
    // below reads it by the same index.
    std::vector<double> values(static_cast<std::size_t>(model.inputs), N);
    const auto matches = [&] {
        if (!DecodeFrameGroup(model, device_testing::LatestGroup(link), values.data(),
                              model.inputs))
            return false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // N has to match exactly, since it stands for no value and not for a quantity. Numbers
            // may differ by 1e-6 plus a ten-thousandth of their size, about 1.234 for 12340.
            const bool same = expected[i] == N ? values[i] == N
                                               : std::abs(values[i] - expected[i]) <=
                                                     1e-6 + 1e-4 * std::abs(expected[i]);
            if (!same)
                return false;
        }
        return true;
    };
    // The result can be ignored: values holds the last decoded group even after a timeout, and the
    // caller's checks then fail with those numbers.
    WaitUntil(matches, ms);
    return values;
}

class InstrumentTest : public testing::TestWithParam<Instrument>
{
};

TEST_P(InstrumentTest, ReadsTheEmulatedInstrument)
{
    const Instrument& instrument = GetParam();
    CEmulatorProcess emulator({"--device", QString::number(instrument.device), "--values",
                               instrument.values, "--period", "150", "--unpaced"});
    ASSERT_FALSE(emulator.Path().isEmpty());
    const DeviceModel& model = GetDeviceModel(instrument.device);
    CSerialLink link(testing_support::BinDir());
    ASSERT_EQ(link.OpenPort(1, emulator.Path(), RealDeviceMode, model), PortOpened)
        << link.LastErrorText().toStdString();
    link.StartReader(model);
    const std::vector<double> values = ReadUntil(link, model, instrument.inputs, 4000);
    // Repeats the comparison of ReadUntil input by input, so that a failure names the input and
    // both numbers.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (instrument.inputs[i] == N)
            EXPECT_EQ(values[i], N) << "input " << i;
        else
            EXPECT_NEAR(values[i], instrument.inputs[i],
                        1e-6 + 1e-4 * std::abs(instrument.inputs[i]))
                << "input " << i;
    }
    link.StopReader();
    link.ClosePort();
}

INSTANTIATE_TEST_SUITE_P(SerialInstruments, InstrumentTest, testing::ValuesIn(Instruments),
                         [](const auto& info) { return std::string(info.param.name); });

// A pseudo-terminal (a socat link, a network bridge) keeps no character size, so a 7-bit
// device type finds 8 bits there whenever it opens the line again, as every recording run does.
TEST(PseudoTerminal, SevenBitDeviceOpensTheSameLineAgainAndAgain)
{
    // One emulator serves all three runs, so each run opens the same line with whatever settings
    // the run before left on it.
    CEmulatorProcess emulator(
        {"--device", "0", "--values", "-3.5,71.2", "--period", "150", "--unpaced"});
    ASSERT_FALSE(emulator.Path().isEmpty());
    const DeviceModel& model = GetDeviceModel(0);
    for (int run = 1; run <= 3; ++run) {
        // Made anew in each run and gone at its end, so no link is kept from one open to the next.
        CSerialLink link(testing_support::BinDir());
        ASSERT_EQ(link.OpenPort(1, emulator.Path(), RealDeviceMode, model), PortOpened)
            << "run " << run << ": " << link.LastErrorText().toStdString();
        link.StartReader(model);
        EXPECT_EQ(ReadUntil(link, model, {-3.5, 71.2}, 4000), (std::vector<double>{-3.5, 71.2}))
            << "run " << run;
    }
}

TEST(DescribedDevice, ReadsTabSeparatedFieldsAndLogsComments)
{
    QTemporaryDir programDir;
    // The logs go to the user's data folder, the test's own here.
    const testing_support::ScopedEnv data("XDG_DATA_HOME", programDir.filePath("data"));
    const testing_support::ScopedEnv config("XDG_CONFIG_HOME", programDir.filePath("config"));
    QFile description(programDir.filePath(QStringLiteral("QuellTest.ini")));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write("[Device]\ntimeout=5\n[Save]\nBasename=Lab1\nSaveComments=yes\n"
                      "[Channel1]\nname=Air\nunit=temperature\n"
                      "[Channel2]\nname=Moisture\nunit=humidity\n"
                      "[Channel3]\nname=Barometer\nunit=pressure\ngain=0.1\n");
    description.close();
    // The loaded description also serves GetDeviceModel(DescribedDeviceType), so loading has to
    // come first: inputs and maxDataAge below come from this file's three channels and timeout=5.
    CDeviceDescription& loaded = LoadDeviceDescription(programDir.path());
    ASSERT_TRUE(loaded.IsAvailable());
    const DeviceModel& model = GetDeviceModel(DescribedDeviceType);
    EXPECT_EQ(model.inputs, 3);
    EXPECT_EQ(model.maxDataAge, 5);

    CEmulatorProcess emulator({"--device", "14", "--values", "21.5,40,10130", "--comment",
                               "door open", "--period", "100", "--unpaced"});
    ASSERT_FALSE(emulator.Path().isEmpty());
    CSerialLink link(programDir.path());
    ASSERT_EQ(link.OpenPort(1, emulator.Path(), RealDeviceMode, model), PortOpened);
    link.StartReader(model);
    // The gain of 0.1 turns the 10130 sent by the emulator into 1013. Decoding the groups here is
    // also what writes the comment log examined below.
    const std::vector<double> values = ReadUntil(link, model, {21.5, 40, 1013}, 4000);
    EXPECT_NEAR(values[0], 21.5, 1e-9);
    EXPECT_NEAR(values[1], 40, 1e-9);
    EXPECT_NEAR(values[2], 1013, 1e-9);
    link.StopReader();

    // Logs lie in a folder for the month inside a folder for the year, so two levels are walked
    // down to the file.
    const QString logFolder = programDir.filePath(QStringLiteral("data/Sylmo/Logs"));
    const QStringList logs = QDir(logFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(logs.size(), 1); // the year
    QDir month(logFolder + u'/' + logs[0]);
    const QString monthName = month.entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
    QDir logDir(month.filePath(monthName));
    const QStringList files = logDir.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Lab1Comm_")));
    QFile log(logDir.filePath(files[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // readLine keeps the line end, so this also pins CR LF as the end and a tab before the
    // comment.
    EXPECT_TRUE(log.readLine().endsWith("\tdoor open\r\n"));
}

TEST(HandheldPressure, ReadsMillibarThroughTheInstrumentLibrary)
{
    const DeviceModel& model = GetDeviceModel(7);
    CSerialLink link(testing_support::BinDir());
    // The path is empty because no serial line is opened; the library is found in the directory
    // given to the link.
    ASSERT_EQ(link.OpenPort(3, QString(), RealDeviceMode, model), PortOpened)
        << link.LastErrorText().toStdString();
    link.StartReader(model);
    double value = N;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string group = device_testing::LatestGroup(link);
            return !group.empty() && DecodeFrameGroup(model, group, &value, 1);
        },
        3000));
    EXPECT_GT(value, 1000);
    EXPECT_LT(value, 1030);
    link.StopReader();
    link.ClosePort();
}

TEST(HandheldPressure, MissingLibraryCannotOpenThePort)
{
    QTemporaryDir emptyDir;
    CSerialLink link(emptyDir.path());
    // The link's directory holds no library, so the open fails and the error text names the
    // missing file.
    EXPECT_EQ(link.OpenPort(1, QString(), RealDeviceMode, GetDeviceModel(7)), PortNotOpened);
    EXPECT_TRUE(link.LastErrorText().contains(QStringLiteral("GMH3x32.so")));
    EXPECT_FALSE(link.IsPortOpen());
}

} // namespace
