// The .fwc file, and configurations built for documents from stored channel records.
#include "channels/ChanConf.h"
#include "channels/Windows1252.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// Checks how channel configurations are saved, loaded, rebuilt from recorded channel tables and
// chosen at start-up. The file tests write a good file into a temporary directory, patch or cut
// its bytes at known offsets, and load the result. Failures do not open a dialog: the fixture
// installs a capture object as the problem display, and tests count and read what it collected.
// The recorded-channel tests work in memory without that fixture.
class CProblemCapture : public IProblemDisplay
{
public:
    CProblemCapture() { SetProblemDisplay(this); }
    // Sets null instead of restoring an earlier display, so two captures must not overlap.
    ~CProblemCapture() override { SetProblemDisplay(nullptr); }
    void ShowProblem(const QString& message, const QString& log) override
    {
        messages.push_back(message);
        logs.push_back(log);
    }
    std::vector<QString> messages;
    // Filled together with messages: the same index in both lists belongs to the same problem.
    std::vector<QString> logs;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // ASSERT_TRUE needs a function returning void, so a failed open is recorded here and the read
    // still runs.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failure leaves only this helper; the calling test goes on. The file is closed when the
    // function returns, so the caller can load it at once.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void PutInt(QByteArray& bytes, qsizetype at, std::int32_t value)
{
    // Copies the four bytes in the machine's own byte order and needs no alignment. The caller
    // must keep at + 4 within the array, as nothing is checked here.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Two 32-bit integers come first, the version at 0 and the record count at 4.
constexpr qsizetype RecordsAt = 8;
// 8 + 100 * 528 = 52808, valid only for a file with all 100 records. The formula count stands
// here, followed by the first formula's channel index at +4 and its text length at +8.
constexpr qsizetype FormulasAt = RecordsAt + 100 * 528;

class FwcFixture : public testing::Test
{
protected:
    // Each test has its own temporary directory, so fixed file names do not collide between tests.
    QString Path(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }

    // A saved configuration with a formula, a user unit text and a symbol file.
    QString SavedConfiguration()
    {
        CChannelConfig config;
        config.ResetToDefaults();
        config.SetChannelType(20, ChannelType::Formula);
        config.SetChannelOn(20, true);
        config.SetFormula(20, QStringLiteral("input(1) * 2 + 0.5"));
        // The letters outside ASCII make the round trip test the text conversion as well.
        config.SetChannelName(21, QString::fromUtf8("Außen µg/m³"));
        config.SetQuantity(21, Quantity::UserDefined, QString::fromUtf8("µS/cm"));
        config.SetSmallSymbolFile(Path("small.bmp"));
        config.SetRecordingInterval(300);
        const QString path = Path("saved.fwc");
        EXPECT_TRUE(config.SaveFile(path));
        return path;
    }

    QTemporaryDir dir;
    CProblemCapture problems;
};

TEST_F(FwcFixture, SavedAndLoadedAgainIsIdenticalByteForByte)
{
    const QString first = SavedConfiguration();
    CChannelConfig loaded;
    ASSERT_TRUE(loaded.LoadFile(first));
    // The formula comes back in normal form, in capitals and without blanks, not as it was typed.
    EXPECT_EQ(loaded.GetFormula(20)->GetText(true), QStringLiteral("INPUT(1)*2+0.5"));
    EXPECT_EQ(loaded.GetChannelName(21), QString::fromUtf8("Außen µg/m³"));
    EXPECT_EQ(loaded.GetUnitSymbol(21), QString::fromUtf8("µS/cm"));
    EXPECT_EQ(loaded.GetRecordingInterval(), 300);
    EXPECT_EQ(loaded.GetSmallSymbolFile(), Path("small.bmp"));
    const QString second = Path("again.fwc");
    ASSERT_TRUE(loaded.SaveFile(second));
    const QByteArray bytes = ReadAll(first);
    // The 8 + 15 belong to the single formula: channel index and length, then 15 bytes of text,
    // one more than the 14 characters of INPUT(1)*2+0.5.
    EXPECT_EQ(bytes.size(), 8 + 100 * 528 + 4 + (8 + 15) + 520 + 4 + 192);
    EXPECT_EQ(ReadAll(second), bytes);
    EXPECT_TRUE(problems.messages.empty());
}

TEST_F(FwcFixture, ARecordCountOf50KeepsTheOtherChannels)
{
    QByteArray bytes = ReadAll(SavedConfiguration());
    PutInt(bytes, 4, 50);
    // Cuts out records 50 to 99, which moves the formula count from 52808 to 8 + 50 * 528 = 26408.
    // The next write relies on this new place.
    bytes.remove(RecordsAt + 50 * 528, 50 * 528);
    PutInt(bytes, RecordsAt + 50 * 528, 0); // no formulas
    const QString path = Path("fifty.fwc");
    WriteAll(path, bytes);

    CChannelConfig config;
    config.ResetToDefaults();
    // Marks every channel, so a name that survives loading shows a channel the file did not touch.
    for (int ch = 0; ch < ChannelCount; ++ch)
        config.SetChannelName(ch, QStringLiteral("before %1").arg(ch));
    ASSERT_TRUE(config.LoadFile(path));
    EXPECT_EQ(config.GetChannelName(0), QStringLiteral("Temperature"));
    EXPECT_EQ(config.GetChannelName(49), QStringLiteral("Channel 49"));
    EXPECT_EQ(config.GetChannelName(50), QStringLiteral("before 50"));
    EXPECT_EQ(config.GetChannelName(99), QStringLiteral("before 99"));
}

// One damage: the 32-bit integer at offset `at` of a good file is replaced by `value`.
struct DamageCase
{
    const char* what;
    qsizetype at;
    std::int32_t value;
};

class DamagedFwcTest : public FwcFixture, public testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedFwcTest, IsAFormatErrorReportedFromChanConf)
{
    QByteArray bytes = ReadAll(SavedConfiguration());
    PutInt(bytes, GetParam().at, GetParam().value);
    const QString path = Path("damaged.fwc");
    WriteAll(path, bytes);
    CChannelConfig config;
    config.ResetToDefaults();
    EXPECT_FALSE(config.LoadFile(path));
    // Stops here unless there is exactly one report, since the checks below read element 0. Saving
    // the good file must therefore have reported nothing.
    ASSERT_EQ(problems.messages.size(), 1u);
    EXPECT_TRUE(
        problems.messages[0].startsWith(QStringLiteral("The data file has an unknown format")));
    EXPECT_TRUE(problems.logs[0].contains(QStringLiteral(" FILE: ChanConf")))
        << problems.logs[0].toStdString();
}

// The limits are tested just past their ends: 100 records are allowed and 101 are not, and channel
// indexes end at 99, so 100 is refused. The length 0x7fffffff is the largest 32-bit integer, so
// adding it to a 32-bit position would overflow; negative counts must not pass as small ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFwcTest,
    testing::Values(DamageCase{"version", 0, 101}, DamageCase{"count_above_100", 4, 101},
                    DamageCase{"negative_count", 4, -1},
                    DamageCase{"formula_index", FormulasAt + 4, 100},
                    DamageCase{"formula_length_beyond_the_file", FormulasAt + 8, 0x7fffffff},
                    DamageCase{"negative_formula_count", FormulasAt, -5}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FwcFixture, MissingAndTruncatedFilesFailWithoutHarm)
{
    CChannelConfig config;
    config.ResetToDefaults();
    EXPECT_FALSE(config.LoadFile(Path("missing.fwc")));
    const QByteArray bytes = ReadAll(SavedConfiguration());
    // The fixed seed gives the same cut lengths in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        const QString path = Path("cut.fwc");
        // The remainder is at most size - 1, so the copy always lacks at least one byte; it may
        // also be empty.
        WriteAll(path, bytes.left(qsizetype(random() % std::uint32_t(bytes.size()))));
        EXPECT_FALSE(config.LoadFile(path));
    }
    // One report for the missing file and one for each of the 40 cut files.
    EXPECT_EQ(problems.messages.size(), 41u);
    // After all the failed loads the configuration must still be usable. The results are not
    // compared; the calls only have to get through.
    config.Validate();
    double values[ChannelCount];
    const double raw[2] = {20, 50};
    config.ComputeChannelValues(raw, values);
}

TEST_F(FwcFixture, SymbolFilesAreFoundByName)
{
    CChannelConfig config(ChannelConfigContext{0, dir.path(), dir.path(), nullptr, nullptr, {}});
    config.ResetToDefaults();
    EXPECT_TRUE(config.LoadSymbolBitmaps()) << "built-in pictures";
    WriteAll(Path("large.bmp"), "BM");
    // The stored directory does not exist here, so the file is found by its last name part, which
    // means backslashes count as separators. The stored name then becomes the path that was found.
    config.SetLargeSymbolFile(QStringLiteral("C:\\Programs\\Logger\\large.bmp"));
    config.SetSmallSymbolFile(QStringLiteral("/nowhere/small.bmp"));
    EXPECT_FALSE(config.LoadSymbolBitmaps());
    EXPECT_EQ(config.ResolvedSymbolFile(true), Path("large.bmp"));
    EXPECT_EQ(config.GetLargeSymbolFile(), Path("large.bmp"));
    EXPECT_TRUE(config.ResolvedSymbolFile(false).isEmpty());
    // A symbol file that is not found keeps its stored name.
    EXPECT_EQ(config.GetSmallSymbolFile(), QStringLiteral("/nowhere/small.bmp"));
}

TEST(RecordedChannels, OnlyStoredChannelsAreOnWithTheirColumns)
{
    CChannelConfig source(ChannelConfigContext{6, {}, {}, nullptr, nullptr, {}});
    source.ResetToDefaults();
    source.SetChannelOn(1, false);
    source.SetChannelOn(30, true);
    source.SetChannelName(30, QStringLiteral("Extra"));
    // Differs from the 1000 expected below, so a limit copied from the record would be noticed.
    source.SetUpperLimit(0, 3);
    const double points[4] = {1, 2, 3, 4};
    source.SetCalibration(0, points);

    CChannelConfig document; // device type 0: other default channels
    int column[ChannelCount];
    document.BuildFromRecordedChannels(source.Records(), column);
    // Columns are numbered over the stored channels that are on: channel 1 is off and gets -1, so
    // channel 2 takes column 1. Channel 30 follows channels 0, 2, 3, 4 and 5 and gets column 5.
    const int expected[] = {0, -1, 1, 2, 3, 4};
    for (int ch = 0; ch < 6; ++ch)
        EXPECT_EQ(column[ch], expected[ch]) << ch;
    EXPECT_EQ(column[30], 5);
    EXPECT_EQ(column[6], -1);
    EXPECT_FALSE(document.IsChannelOn(6)) << "a default channel of the running device";
    EXPECT_FALSE(document.IsChannelOn(1));
    EXPECT_EQ(document.GetChannelName(0), QStringLiteral("Voltage"));
    EXPECT_EQ(document.GetChannelName(30), QStringLiteral("Extra"));
    EXPECT_EQ(document.GetQuantity(0), Quantity::Voltage);
    EXPECT_EQ(document.GetUpperLimit(0), 1000) << "limits come from the description";
    // The calibration set on the source channel is not taken over.
    EXPECT_EQ(document.Record(0)->calibrated, 0);
    EXPECT_EQ(document.Record(0)->calGain, 1);
}

TEST(RecordedChannels, OldTableMarksWindDirectionForHorizontalLines)
{
    // A 4-byte head and 23 entries of 76 bytes, 1752 in all. Zero filling leaves entries that are
    // not written switched off.
    QByteArray block(4 + 23 * 76, '\0');
    auto entry = [&](int k, std::int16_t on, const char* name, const char* unit, std::uint16_t raw1,
                     std::uint16_t raw2, float v1, float v2) {
        char* e = block.data() + 4 + k * 76;
        std::memcpy(e, &on, 2);
        // The name field runs from 2 to 47 and the unit field from 48 to 59. Copying at most 45
        // and 11 bytes leaves the last byte of each zero, so the texts stay terminated.
        std::strncpy(e + 2, name, 45);
        std::strncpy(e + 48, unit, 11);
        std::memcpy(e + 60, &raw1, 2);
        std::memcpy(e + 62, &raw2, 2);
        std::memcpy(e + 64, &v1, 4);
        std::memcpy(e + 68, &v2, 4);
    };
    // 0xB0 is the degree sign in Windows-1252. Raw values 0 to 4095 stand for 0 to 360 degrees,
    // which gives the range maximum checked below.
    entry(0, 1, "Wind Direction", "\xB0", 0, 4095, 0, 360);
    entry(2, 1, "WINDRICHTUNG", "\xB0", 0, 1000, 0, 360);
    entry(3, 1, "Windrichtung 2", "\xB0", 0, 1000, 0, 360);
    entry(5, 0, "off", "", 0, 1, 0, 1);
    CChannelConfig config;
    int column[ChannelCount];
    ASSERT_TRUE(config.BuildFromOldRecordedChannels(block, column));
    EXPECT_TRUE(config.GetHorizontalLines(0));
    EXPECT_TRUE(config.GetHorizontalLines(2));
    // The whole name has to match, in either language and whatever the case; a trailing number is
    // enough to miss.
    EXPECT_FALSE(config.GetHorizontalLines(3));
    EXPECT_EQ(column[0], 0);
    EXPECT_EQ(column[1], -1);
    EXPECT_EQ(column[2], 1);
    EXPECT_EQ(column[3], 2);
    EXPECT_FALSE(config.IsChannelOn(5));
    EXPECT_EQ(config.GetChannelType(0), ChannelType::LinearInterpolation);
    EXPECT_EQ(config.GetRangeMax(0), 360);
    EXPECT_EQ(config.GetSymbolIndex(3), 3);
    EXPECT_FALSE(config.IsChannelOn(18)) << "only the old table's channels";

    // 100 bytes cannot hold the 1752-byte table, so the block is refused.
    EXPECT_FALSE(config.BuildFromOldRecordedChannels(block.left(100), column));
}

} // namespace

namespace {

// Gives each start-up test a settings file of its own in the temporary directory, as the settings
// are shared by the whole process. TearDown runs before the fixture's members are destroyed, so
// the selection changes while that directory still exists.
class StartUpTest : public FwcFixture
{
protected:
    void SetUp() override { SelectSettingsFile(Path("Sylmo_0_0.INI")); }
    void TearDown() override { SelectSettingsFile(QString()); }
    ChannelConfigContext Context() const
    {
        return ChannelConfigContext{0, dir.path(), dir.path(), nullptr, nullptr, {}};
    }
};

TEST_F(StartUpTest, SavesUnderItsNameAndLoadsItAgain)
{
    CChannelConfig config(Context());
    EXPECT_TRUE(config.LoadAtStartUp()) << "no configured file: the defaults";
    EXPECT_EQ(config.FileName(), Path("Config.fwc"));
    EXPECT_EQ(config.GetActiveChannelCount(), 19);
    config.SetChannelName(0, QStringLiteral("Cellar"));
    ASSERT_TRUE(config.Save());
    // Save also records the file's path in the settings, which is how the next start finds it.
    EXPECT_EQ(Settings().GetString(QStringLiteral("CurConfig"), QStringLiteral("Name")),
              Path("Config.fwc"));

    // A second object shares nothing with the first in memory, so the name can reach it only
    // through the settings and the file.
    CChannelConfig next(Context());
    EXPECT_TRUE(next.LoadAtStartUp());
    EXPECT_EQ(next.GetChannelName(0), QStringLiteral("Cellar"));
    EXPECT_FALSE(next.IsModified());
}

TEST_F(StartUpTest, AnUnreadableConfiguredFileGivesTheDefaults)
{
    // Read as an integer, the first four bytes are no known version, so loading fails at the start
    // of the file.
    WriteAll(Path("broken.fwc"), QByteArray(30, 'x'));
    Settings().WriteString(QStringLiteral("CurConfig"), QStringLiteral("Name"), Path("broken.fwc"));
    CChannelConfig config(Context());
    EXPECT_FALSE(config.LoadAtStartUp());
    // The name changes along with the contents, so a later save does not go over the unreadable
    // file.
    EXPECT_EQ(config.FileName(), Path("Config.fwc"));
    EXPECT_EQ(config.GetChannelName(0), QStringLiteral("Temperature"));
    EXPECT_EQ(problems.messages.size(), 1u);
}

} // namespace
