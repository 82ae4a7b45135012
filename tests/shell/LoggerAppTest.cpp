// The application object: command line, settings file and data directory, vendor files,
// and the start-up sequence with its failures.
#include "shell/Logger.h"

#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::BinDir;
using Installation = testing_support::TestInstallation;
using testing_support::RecordingDisplay;
using testing_support::RecordingHost;
using testing_support::WriteTestFile;

// One run of ParseCommandLine and the state it must leave. Device and station are the values after
// range checking, so a refused option shows up as 0, not as the number typed.
struct CommandLineCase
{
    const char* name;
    QStringList arguments;
    const char* deviceIni; // nullptr: no Device.ini
    int device;
    int station;
    QStringList files;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLine, ChoosesDeviceStationAndFiles)
{
    const CommandLineCase& c = GetParam();
    Installation installation;
    if (c.deviceIni)
        WriteTestFile(installation.ProgramDir() + "/Device.ini", c.deviceIni);
    CLoggerApp app(installation.ProgramFile());
    app.ParseCommandLine(c.arguments);
    EXPECT_EQ(app.DeviceType(), c.device);
    EXPECT_EQ(app.Station(), c.station);
    EXPECT_EQ(app.FilesToOpen(), c.files);
}

// Both 15 and -1 fall back to device 0, and station -4 to station 0. A closing -device without a
// number changes nothing, so the 5 from Device.ini stands, while -device 4 replaces it. In the
// last row -station takes the 1 after it, and the remaining a.fwa and b.fwa keep their order. The
// first member becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandLineCase{"defaults", {}, nullptr, 0, 0, {}},
        CommandLineCase{"device_and_station", {"-device", "2", "-station", "3"}, nullptr, 2, 3, {}},
        CommandLineCase{
            "station_first_any_case", {"-STATION", "3", "-Device", "2"}, nullptr, 2, 3, {}},
        CommandLineCase{"device_15_gives_0", {"-device", "15"}, nullptr, 0, 0, {}},
        CommandLineCase{"device_minus_1_gives_0", {"-device", "-1"}, nullptr, 0, 0, {}},
        CommandLineCase{"device_from_ini", {}, "[Device]\nDevice=7\n", 7, 0, {}},
        CommandLineCase{"device_last_is_ignored", {"-device"}, "[Device]\nDevice=5\n", 5, 0, {}},
        CommandLineCase{"option_wins_over_ini", {"-device", "4"}, "[Device]\nDevice=5\n", 4, 0, {}},
        CommandLineCase{"negative_station", {"-station", "-4"}, nullptr, 0, 0, {}},
        CommandLineCase{"files_are_left",
                        {"a.fwa", "-station", "1", "b.fwa"},
                        nullptr,
                        0,
                        1,
                        {"a.fwa", "b.fwa"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The test writes no settings file beforehand. The pair 2 and 3 must turn up in the guard name,
// the settings file and the data directory alike, which keeps different pairs apart.
TEST(LoggerApp, StartUpSelectsSettingsFileAndCreatesTheDataDirectory)
{
    Installation installation;
    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({"-device", "2", "-station", "3"}, host));
    EXPECT_EQ(host.guardName, "Sylmo_2_3_Class");
    EXPECT_EQ(host.windows, 1);
    EXPECT_EQ(Settings().Path(), installation.root.filePath("config/Sylmo/Sylmo_2_3.INI"));
    EXPECT_EQ(app.DataPath(), installation.DataFolder() + "/Data_2_3");
    EXPECT_TRUE(QDir(installation.WorkDir()).isEmpty()); // not the start directory
    EXPECT_TRUE(app.DataPathNew());
    EXPECT_TRUE(QDir(app.DataPath()).exists());
    EXPECT_EQ(app.Resources().FileName(), "SylmoRes_0409.so");

    app.ExitInstance();
    // A separate CProfile reads the file again, so these checks see what is on disk after
    // ExitInstance, not what Settings() holds in memory. The default 0 differs from the expected
    // -1, so a missing PlcmntFlags key would fail.
    const CProfile saved(Settings().Path());
    EXPECT_EQ(saved.GetString("Desktop", "DataPath"), app.DataPath());
    // Stored placement flags -1 means "nothing stored" and survives as such.
    EXPECT_EQ(saved.GetInt("Desktop", "PlcmntFlags", 0), -1);
}

TEST(LoggerApp, AStoredDataPathIsUsedAndTheVendorConfigurationIsNotCopied)
{
    Installation installation;
    const QString stored = installation.root.filePath("elsewhere/data");
    // Without arguments the pair is 0 and 0, so the stored path has to be in Sylmo_0_0.INI before
    // InitInstance selects that file.
    WriteTestFile(installation.root.filePath("config/Sylmo/Sylmo_0_0.INI"),
                  ("[Desktop]\nDataPath=" + stored + "\n").toUtf8());
    // 200 bytes is above the 100 that a vendor configuration must exceed, so its size cannot be
    // the reason why no Config.fwc appears.
    WriteTestFile(installation.ProgramDir() + "/Oem.fwc", QByteArray(200, 'x'));
    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({}, host));
    EXPECT_EQ(app.DataPath(), stored);
    // The flag is false for a path taken from the settings, even though the test has not created
    // that folder itself.
    EXPECT_FALSE(app.DataPathNew());
    EXPECT_TRUE(QDir(stored).exists());
    EXPECT_FALSE(QFile::exists(stored + "/Config.fwc"));
}

// An installed program directory is read-only: a user adapts the program with copies of its
// fixed files in the settings folder, and those win.
TEST(LoggerApp, FixedFilesOfTheSettingsFolderWinOverTheProgramDirectory)
{
    Installation installation;
    const QString own = installation.root.filePath("config/Sylmo");
    WriteTestFile(installation.ProgramDir() + "/Device.ini", "[Device]\nDevice=5\n");
    WriteTestFile(own + "/Device.ini", "[Device]\nDevice=7\n");
    WriteTestFile(installation.ProgramDir() + "/Oem.ini",
                  "[StatusbarIdleMessage]\nMessageText=program\n[SplashDialog]\nFile=s.png\n"
                  "[AboutDialog]\nFile=a.png\n");
    WriteTestFile(own + "/Oem.ini", "[StatusbarIdleMessage]\nMessageText=mine\n"
                                    "[SplashDialog]\nFile=s.png\n[AboutDialog]\nFile=a.png\n");
    WriteTestFile(own + "/s.png", "picture"); // a picture beside the user's Oem.ini is found
    // Both files are large enough to be copied, and they differ in letter and length, so the
    // content of Config.fwc tells which one was taken.
    WriteTestFile(installation.ProgramDir() + "/Oem.fwc", QByteArray(200, 'p'));
    WriteTestFile(own + "/Oem.fwc", QByteArray(300, 'u'));

    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({}, host));
    EXPECT_EQ(app.DeviceType(), 7);
    EXPECT_EQ(app.Vendor().idleMessage, "mine");
    EXPECT_EQ(app.Vendor().splashFile, own + "/s.png");
    // The test puts no a.png in either folder, and the name then resolves to the program
    // directory. Each picture is looked up by itself: s.png from the same Oem.ini resolves to the
    // settings folder.
    EXPECT_EQ(app.Vendor().aboutPicture, installation.ProgramDir() + "/a.png");
    QFile copied(app.DataPath() + "/Config.fwc");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray(300, 'u'));
}

struct VendorConfigCase
{
    const char* name;
    int oemSize; // 0: no Oem.fwc
    bool configExists;
    bool expectCopied;
};

class VendorConfiguration : public ::testing::TestWithParam<VendorConfigCase>
{
};

TEST_P(VendorConfiguration, IsCopiedIntoANewDataDirectoryOnlyWhenLargeEnough)
{
    const VendorConfigCase& c = GetParam();
    Installation installation;
    if (c.oemSize > 0)
        WriteTestFile(installation.ProgramDir() + "/Oem.fwc", QByteArray(c.oemSize, 'v'));
    const QString target = installation.DataFolder() + "/Data_0_0/Config.fwc";
    // The 4 bytes written here differ from the 500 of Oem.fwc, so an overwritten file would be
    // noticed.
    if (c.configExists)
        WriteTestFile(target, "mine");
    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({}, host));
    QFile copied(target);
    if (c.expectCopied) {
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), QByteArray(c.oemSize, 'v'));
    } else if (c.configExists) {
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), "mine");
    } else {
        EXPECT_FALSE(copied.exists());
    }
    // The name of the current configuration follows the size of Oem.fwc alone, not the copying.
    // With 500 bytes and an existing Config.fwc nothing is copied, yet a name is set; with 0 or
    // 100 bytes it stays empty.
    EXPECT_EQ(Settings().GetString("CurConfig", "Name").isEmpty(), !(c.oemSize > 100));
}

// The limit is strict: 100 bytes are ignored and 101 are copied.
INSTANTIATE_TEST_SUITE_P(Cases, VendorConfiguration,
                         ::testing::Values(VendorConfigCase{"none", 0, false, false},
                                           VendorConfigCase{"exactly_100", 100, false, false},
                                           VendorConfigCase{"larger", 101, false, true},
                                           VendorConfigCase{"existing_kept", 500, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoggerApp, VendorTextsAreReadWithEscapes)
{
    Installation installation;
    WriteTestFile(installation.ProgramDir() + "/Oem.ini",
                  "[AboutDialog]\nCompanyText=Firm\\cLtd\\nLine two\\bend\nFile=about.bmp\n"
                  "[SplashDialog]\nSuppress=1\n[StatusbarIdleMessage]\nMessageText=" +
                      QByteArray(250, 'i') + "\n");
    CLoggerApp app(installation.ProgramFile());
    app.ReadVendorCustomisation();
    // In the file the value reads Firm\cLtd\nLine two\bend, with the backslashes as plain
    // characters: \c becomes a comma, \n a line break and \b a space.
    EXPECT_EQ(app.Vendor().companyText, "Firm,Ltd\nLine two end");
    EXPECT_EQ(app.Vendor().aboutPicture, installation.ProgramDir() + "/about.bmp");
    EXPECT_TRUE(app.Vendor().suppressSplash);
    // The 250 characters written to the file are cut to 199.
    EXPECT_EQ(app.Vendor().idleMessage.size(), 199);
    EXPECT_TRUE(app.Vendor().hasIdleMessage);
}

// The list holds one entry for each splash expected. An empty name means a splash without a vendor
// picture, and an empty list means no splash at all.
struct SplashCase
{
    const char* name;
    const char* oemIni;   // nullptr: no Oem.ini
    QStringList splashes; // file names relative to the program directory
};

class StartupSplash : public ::testing::TestWithParam<SplashCase>
{
};

TEST_P(StartupSplash, IsShownUnlessSuppressedAndStartUpPausesOneSecondEitherWay)
{
    const SplashCase& c = GetParam();
    Installation installation;
    if (c.oemIni)
        WriteTestFile(installation.ProgramDir() + "/Oem.ini", c.oemIni);
    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({}, host));
    QStringList expected;
    // An empty name must stay an empty string; joined to the program directory it would name a
    // folder and no longer match.
    for (const QString& file : c.splashes)
        expected.append(file.isEmpty() ? QString() : installation.ProgramDir() + "/" + file);
    EXPECT_EQ(host.splashes, expected);
    // Comparing the whole list demands exactly one pause of 1000 ms, in the suppressed row too.
    EXPECT_EQ(host.pauses, QList<int>{1000});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupSplash,
    ::testing::Values(SplashCase{"no_oem_ini", nullptr, {""}},
                      SplashCase{"vendor_file", "[SplashDialog]\nFile=brand.png\n", {"brand.png"}},
                      SplashCase{"suppressed", "[SplashDialog]\nFile=brand.png\nSuppress=1\n", {}},
                      SplashCase{"suppress_0", "[SplashDialog]\nSuppress=0\n", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoggerApp, AnotherInstanceForTheSamePairEndsStartUpQuietly)
{
    Installation installation;
    RecordingHost host;
    // The host answers that the guard name is taken. Start-up must then return false without a
    // message and before it creates a window.
    host.instanceFree = false;
    CLoggerApp app(installation.ProgramFile());
    EXPECT_FALSE(app.InitInstance({"-station", "1"}, host));
    EXPECT_EQ(host.guardName, "Sylmo_0_1_Class");
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(host.windows, 0);
}

TEST(LoggerApp, NoResourceLibraryGivesTheBuiltInMessageAndNoWindow)
{
    // The argument false leaves the resource library out. Numbered texts come from that library,
    // so the message below has to be built into the program.
    Installation installation(false);
    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    EXPECT_FALSE(app.InitInstance({}, host));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith("Could not load resource DLL. This DLL has the name "
                                            "SylmoRes_XXXX.DLL"));
    EXPECT_EQ(host.windows, 0);
}

TEST(LoggerApp, WrongLibraryVersionGivesTheBuiltInMessageAndNoWindow)
{
    Installation installation(false);
    // The fixture is placed under the name that a normal start loads, so the library is found and
    // then refused for its version.
    QFile::copy(BinDir() + "/fixtures/ResourceVersion12.so",
                installation.ProgramDir() + "/SylmoRes_0409.so");
    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    EXPECT_FALSE(app.InitInstance({}, host));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].toStdString(), CResourceLibrary::kWrongVersionMessage);
    EXPECT_EQ(host.windows, 0);
}

TEST(LoggerApp, AStartUpFailureIsLoggedAndShownAsProgramCannotBeStarted)
{
    Installation installation;
    // The settings folder's place is taken by a file, so no settings can be kept.
    WriteTestFile(installation.root.filePath("config"), "not a folder");
    // This failure is reported through the display and its log, not through the host, so the
    // recorder must be in place before InitInstance runs.
    RecordingDisplay display;
    RecordingHost host;
    CLoggerApp app(installation.ProgramFile());
    EXPECT_FALSE(app.InitInstance({}, host));
    EXPECT_EQ(host.windows, 0);
    ASSERT_EQ(display.messages.size(), 1);
    EXPECT_EQ(display.messages[0].toStdString(), "Program cannot be started.");
    // The user sees only the short text; the exception class, the source name and the cause go to
    // the log.
    EXPECT_TRUE(
        display.logs[0].contains("MFC Exception(CFlowException) caught: \r\n FILE: Logger\r\n"));
    EXPECT_TRUE(display.logs[0].contains("cannot be created or written"));
}

} // namespace
