// Automatic export: the file's lines, regional decimal separator, failures, and the settings
// of the options page.
#include "FailingCalls.h"
#include "RecordingFixture.h"

#include "recording/AutoExport.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Gives each requested value as 12.5. The fraction is there so that the decimal separator shows in
// the file.
struct FixedInputs : IRawInputSource
{
    bool ReadCurrentInputs(double* values, int count) override
    {
        std::fill_n(values, count, 12.5);
        return true;
    }
};

class AutoExport : public ::testing::Test
{
protected:
    // Starts with every channel off, so a test decides how many channels the file holds. The log
    // is cleared last, which drops whatever the setup wrote to it.
    AutoExport()
    {
        ChannelConfigContext context;
        context.inputs = &inputs;
        config = std::make_unique<CChannelConfig>(context);
        config->ResetToDefaults();
        for (int ch = 0; ch < ChannelCount; ++ch)
            config->SetChannelOn(ch, false);
        ClearLog();
    }
    QString Path() const { return dir.filePath(QStringLiteral("NOW.TXT")); }

    QTemporaryDir dir;
    // Declared before `config`, which gets a pointer to it, so that it is destroyed later.
    FixedInputs inputs;
    std::unique_ptr<CChannelConfig> config;
};

TEST_F(AutoExport, WritesFiveLinesPerChannelWithTheRegionalSeparator)
{
    // One channel gives seven lines: two for the version and the time, five for the channel.
    SwitchOn(*config, 3, 0, "Tank.Level");
    // Fetches the 12.5 from the inputs that the value line is expected to show.
    config->UpdateCurrentValues();
    ASSERT_TRUE(WriteExportFile(Path(), 1279563598, *config, u','));
    const QByteArray text = fixtures::ReadBytes(Path());
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 8); // seven lines, each ended by a line feed
    EXPECT_EQ(lines[0], "2.0    ; autoexport file version stamp");
    // Only the form of the time is checked, not its value.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d    ; time in "
                                          "format dd-mm-yyyy hh:mm:ss$"))
            .match(QString::fromLatin1(lines[1]))
            .hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Tank.Level    ; channel name");
    // The degree sign is the single Latin-1 byte B0, not UTF-8. The literal is split because C is
    // a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(lines[3], "\xB0"
                        "C    ; unit");
    EXPECT_EQ(lines[4], "12,5    ; value");
    EXPECT_EQ(lines[5], "30,0    ; upper limit");
    EXPECT_EQ(lines[6], "10,0    ; lower limit");
    EXPECT_FALSE(text.contains('\r'));
}

TEST_F(AutoExport, NoChannelGivesTwoLinesAndFailuresAreOnlyLogged)
{
    ASSERT_TRUE(WriteExportFile(Path(), 0, *config, u'.'));
    EXPECT_EQ(fixtures::ReadBytes(Path()).count('\n'), 2);

    // The folder is missing here, so the file cannot be created. The second failure below comes
    // later, when writing.
    EXPECT_FALSE(
        WriteExportFile(dir.filePath(QStringLiteral("missing/NOW.TXT")), 0, *config, u'.'));
    // Stays in force to the end of the test, so the good export has to come first. The ENOSPC set
    // here must turn up in the log as DiskFull.
    FailingCalls calls;
    calls.failWrite = ENOSPC;
    EXPECT_FALSE(WriteExportFile(Path(), 0, *config, u'.'));
    const QString log = GetLog();
    EXPECT_TRUE(log.contains(QStringLiteral("FILE: AutoExport")));
    EXPECT_TRUE(log.contains(QStringLiteral("DiskFull")));
}

TEST(AutoExportSettings, PageChoicesAndStoredPaths)
{
    // An interval is raised to the next choice, so 7 becomes 10 and 11 becomes 30. Above 30 it
    // stays at 30, and zero or less means off.
    const std::pair<int, ExportChoice> choices[] = {
        {-1, ExportChoice::Off},       {0, ExportChoice::Off},
        {1, ExportChoice::Seconds5},   {5, ExportChoice::Seconds5},
        {7, ExportChoice::Seconds10},  {10, ExportChoice::Seconds10},
        {11, ExportChoice::Seconds30}, {3600, ExportChoice::Seconds30},
    };
    for (const auto& [interval, choice] : choices)
        EXPECT_EQ(ExportChoiceFor(interval), choice) << interval;
    EXPECT_EQ(ExportIntervalOf(ExportChoiceFor(7)), 10);
    // Off is given back as -1, also when 0 was stored.
    EXPECT_EQ(ExportIntervalOf(ExportChoice::Off), -1);

    // Blanks at the ends are cut, and .TXT is added only if the last part of the path has no
    // extension: the dot in "data.d" does not count. A blank path stays empty and does not become
    // ".TXT".
    const std::pair<const char*, const char*> paths[] = {
        {"c:\\data\\now", "c:\\data\\now.TXT"},
        {"  /tmp/values.csv ", "/tmp/values.csv"},
        {"/data.d/now", "/data.d/now.TXT"},
        {"/home/Anna/Export/Now", "/home/Anna/Export/Now.TXT"},
        {"   ", ""},
    };
    for (const auto& [in, out] : paths)
        EXPECT_EQ(NormaliseExportPath(QString::fromLatin1(in)).toStdString(), out) << in;
}

TEST_F(AutoExport, TheFolderOfTheExportFileMustExist)
{
    // An ordinary file used as a folder below: "plain" exists, but nothing can be created inside
    // it.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // NOW.TXT itself is never created here, so the first case shows that only its folder has to
    // exist.
    const std::pair<QString, bool> paths[] = {
        {dir.filePath(QStringLiteral("NOW.TXT")), true},
        {dir.filePath(QStringLiteral("missing/NOW.TXT")), false},
        {dir.filePath(QStringLiteral("plain/NOW.TXT")), false},
    };
    for (const auto& [path, writable] : paths)
        EXPECT_EQ(IsExportFolderWritable(path), writable) << path.toStdString();
}

} // namespace
