// sylmo-cli decode as a script uses it: frames on standard input, one line per input out.
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DecodeCase
{
    // Doubles as the test's name, so it has to be a valid and unique identifier.
    const char* name;
    QStringList arguments;
    QByteArray input;
    // The complete standard output: input number, tab and value on each line.
    QByteArray output;
    // 0 when the frame was decoded, 1 when no complete frame was found, though the lines are still
    // printed with NoValue, and 2 for missing or unusable arguments, with nothing printed.
    int exitCode;
};

const DecodeCase DecodeCases[] = {
    {"FahrenheitHygroThermometer", {"--device", "0"}, "T71.6F:H40.2%\r\n", "0\t22\n1\t40.2\n", 0},
    {"FrameWithoutTerminator", {"--device", "0"}, "T71.6F:H40.2%", "0\tNoValue\n1\tNoValue\n", 1},
    {"PressureOfTheThermoHygrometer",
     {"--device", "12"},
     "55.5%rH 21.25\xB0"
     "C\n\r",
     "0\t21.25\n1\t55.5\n2\tNoValue\n",
     0},
    {"DeviceOutOfRange", {"--device", "15"}, "", "", 2},
    {"DeviceMissing", {}, "", "", 2},
};

class CliDecodeTest : public testing::TestWithParam<DecodeCase>
{
};

// Starts the real program with the decode command, feeds it the input and collects its standard
// output.
int RunCli(const QStringList& arguments, const QByteArray& input, QByteArray* output)
{
    QProcess cli;
    cli.start(testing_support::BinDir() + QStringLiteral("/sylmo-cli"),
              QStringList{QStringLiteral("decode")} + arguments);
    cli.write(input);
    // Signals the end of the input; a program reading to the end would otherwise keep waiting.
    cli.closeWriteChannel();
    cli.waitForFinished(10000);
    *output = cli.readAllStandardOutput();
    return cli.exitCode();
}

TEST_P(CliDecodeTest, PrintsOneLinePerInput)
{
    QByteArray output;
    EXPECT_EQ(RunCli(GetParam().arguments, GetParam().input, &output), GetParam().exitCode);
    EXPECT_EQ(output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliDecodeTest, testing::ValuesIn(DecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliDecode, DescribedDeviceUsesTheDescriptionOfTheProgramDirectory)
{
    QTemporaryDir dir;
    QFile description(dir.filePath(QStringLiteral("QuellTest.ini")));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write("[Channel1]\nname=A\n[Channel3]\nname=C\ngain=2\n");
    // Closing writes the text out before the other process reads the file.
    description.close();
    QByteArray output;
    // Only columns 1 and 3 are described, so the 8 is skipped. The third becomes input 1, and its
    // gain gives 2.25 * 2 = 4.5.
    EXPECT_EQ(RunCli({"--device", "14", "--program-dir", dir.path()}, "1.5\t8\t2.25\r\n", &output),
              0);
    EXPECT_EQ(output, "0\t1.5\n1\t4.5\n");
}

} // namespace
