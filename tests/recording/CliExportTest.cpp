// sylmo-cli export as a subprocess: a recording whose values the test knows (two files with a
// gap, a missing value) written as CSV and read back with Python's csv module; the times carry
// the offset of the computer's standard time, the numbers a dot whatever the locale; every error
// is one line.
#include "RecordingFixture.h"

#include "support/ProgramRun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <array>
#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

struct CliRun
{
    int status;
    QString out;
    QString err;
};

// UTC is the default zone, so the expected times do not depend on the computer running the test.
// Only the zone cases pass another one.
CliRun RunExport(const QStringList& args, const QString& zone = QStringLiteral("UTC"))
{
    QProcess cli;
    testing_support::EndWithTheTest(cli);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TZ", zone);
    // A decimal comma in the user's regional settings must not reach the file.
    environment.insert("LC_ALL", "de_DE.UTF-8");
    environment.insert("LANG", "de_DE.UTF-8");
    cli.setProcessEnvironment(environment);
    cli.start(testing_support::BinDir() + "/sylmo-cli", QStringList{"export"} + args);
    // A run that takes over a minute gives status -1, which no test expects, and the reason goes
    // where the failed check prints the error text.
    if (!cli.waitForFinished(60000))
        return {-1, {}, QStringLiteral("did not finish")};
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// The file as Python's csv module reads it.
Rows ReadWithPython(const QString& path)
{
    // Python parses the file and passes the rows on as JSON. Strict mode makes it fail on
    // malformed quoting, and newline='' leaves the line ends to the csv module. If Python fails,
    // the result is one row with its error text, which matches no expected table and shows up in
    // the failed comparison.
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
                             path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {
            {QStringLiteral("python failed"), QString::fromUtf8(python.readAllStandardError())}};
    Rows rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        // The csv module gives every cell as text, so "40.0" and "40" count as different and a
        // missing value is an empty string.
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

class CliExport : public RecordingFixture
{
protected:
    // The hygro-thermometer's temperature and humidity channels. Two files at 60 s an hour
    // apart, the first with a sample without a temperature.
    void SetUp() override
    {
        config.ResetToDefaults();
        // Leaves channels 0 and 1 on, the two for which AppendRows has values.
        for (int ch = 2; ch < ChannelCount; ++ch)
            config.SetChannelOn(ch, false);
        // A comma and quotes in the name, so the header needs both quoting and doubled quotes.
        config.SetChannelName(1, QStringLiteral("Humidity, \"wet\""));
        auto doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        AppendRows(*doc, {{21.5, 40}, {22, 41.5}, {22.5, 43}, {NoValue, 44}});
        doc->StopRecording();
        // The four samples lie at 00:00 to 00:03 and leave the clock at 00:04. An hour more puts
        // the first sample of the second file at 01:04.
        clock.Advance(3600);
        ASSERT_TRUE(doc->StartRecording());
        AppendRows(*doc, {{-5.3, 99}, {-5.5, 100}});
        doc->StopRecording();
        doc->Close(false);
        // The program under test is another process and cannot see settings that are still only in
        // this one's memory.
        ASSERT_TRUE(Settings().Flush());
        out = Path("out.csv");
    }
    // Appends each row of raw values (temperature, humidity) one interval apart.
    void AppendRows(CLoggerDoc& doc, std::initializer_list<std::array<double, 2>> rows)
    {
        // A row gets the time the clock shows, and the clock moves afterwards. It therefore ends
        // one interval past the last row.
        for (const auto& raw : rows) {
            doc.AppendPoint(raw.data(), false);
            clock.Advance(doc.GetCurrentInterval());
        }
    }

    QString out;
};

TEST_F(CliExport, ARecordingReadsBackWithPythonsCsvModule)
{
    const CliRun run = RunExport({Data(), "--out", out});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    // With --out the table goes to the file alone. The range tests leave the option out and read
    // standard output.
    EXPECT_TRUE(run.out.isEmpty());
    // Numbers have one decimal, so 40 becomes "40.0". The sample without a temperature keeps its
    // row with an empty cell, and the gap between the two files adds no rows.
    const Rows expected = {
        {"Time", "Temperature [°C]", "Humidity, \"wet\" [%]"},
        {"2010-07-19T00:00:00+00:00", "21.5", "40.0"},
        {"2010-07-19T00:01:00+00:00", "22.0", "41.5"},
        {"2010-07-19T00:02:00+00:00", "22.5", "43.0"},
        {"2010-07-19T00:03:00+00:00", "", "44.0"},
        {"2010-07-19T01:04:00+00:00", "-5.3", "99.0"},
        {"2010-07-19T01:05:00+00:00", "-5.5", "100.0"},
    };
    EXPECT_EQ(ReadWithPython(out), expected);
    // RFC 4180 ends every line with CR LF and quotes the field with a comma and quotes.
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One line end for the header and one for each of the six samples, the last included.
    EXPECT_EQ(bytes.count("\r\n"), expected.size());
    EXPECT_TRUE(bytes.contains(",\"Humidity, \"\"wet\"\" [%]\"\r\n"));
}

struct RangeCase
{
    const char* name;
    QStringList options;
    QStringList times; // the first column of the rows after the header
    QStringList firstRow;
};

class CliExportRange : public CliExport, public ::testing::WithParamInterface<RangeCase>
{
};

// Each case runs on the recording made by SetUp and checks which samples come out, by their times,
// and the cells of the first one.
TEST_P(CliExportRange, WritesThePeriodAndTheChannelsAskedFor)
{
    const CliRun run = RunExport(QStringList{Data()} + GetParam().options);
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    QStringList lines = run.out.split("\r\n");
    ASSERT_EQ(lines.takeLast(), QString()); // the last line ends like every other
    QStringList times;
    // Skips the header, and takes the text before the first comma, which is the time.
    for (const QString& line : lines.mid(1))
        times.append(line.section(u',', 0, 0));
    EXPECT_EQ(times, GetParam().times);
    // A plain split at commas is enough for a row of samples, as its numbers have a dot and no
    // quotes. With no such row, value(1) gives an empty string, and the test fails without reading
    // past the list.
    EXPECT_EQ(lines.value(1).split(u','), GetParam().firstRow);
}

// Both ends of the period are included: from 00:00:30 to 00:02:00 gives the samples at 00:01 and
// 00:02, and equal ends give one sample. The order of --channels sets the order of the columns, so
// "1,0" puts 41.5 before 22.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportRange,
    ::testing::Values(RangeCase{"FromAlone",
                                {"--from", "2010-07-19 00:02:00"},
                                {"2010-07-19T00:02:00+00:00", "2010-07-19T00:03:00+00:00",
                                 "2010-07-19T01:04:00+00:00", "2010-07-19T01:05:00+00:00"},
                                {"2010-07-19T00:02:00+00:00", "22.5", "43.0"}},
                      RangeCase{"BothEndsInsideTheFirstFile",
                                {"--from", "2010-07-19 00:00:30", "--to", "2010-07-19 00:02:00"},
                                {"2010-07-19T00:01:00+00:00", "2010-07-19T00:02:00+00:00"},
                                {"2010-07-19T00:01:00+00:00", "22.0", "41.5"}},
                      RangeCase{"ChannelsInTheOrderGiven",
                                {"--channels", "1,0", "--from", "2010-07-19 00:01:00", "--to",
                                 "2010-07-19 00:01:00"},
                                {"2010-07-19T00:01:00+00:00"},
                                {"2010-07-19T00:01:00+00:00", "41.5", "22.0"}},
                      RangeCase{"OneChannelOfTheSecondFile",
                                {"--channels", "0", "--from", "2010-07-19 01:00:00"},
                                {"2010-07-19T01:04:00+00:00", "2010-07-19T01:05:00+00:00"},
                                {"2010-07-19T01:04:00+00:00", "-5.3"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZoneCase
{
    const char* name;
    const char* zone;
    const char* firstTime;
};

class CliExportZone : public CliExport, public ::testing::WithParamInterface<ZoneCase>
{
};

// Program time is the computer's standard time; the offset says which, in winter and summer.
TEST_P(CliExportZone, TimesCarryTheStandardTimeOffset)
{
    // The end of the period is the time of the first sample, so the output is the header and one
    // row.
    const CliRun run =
        RunExport({Data(), "--to", "2010-07-19 00:00:00"}, QString::fromLatin1(GetParam().zone));
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(run.out.split("\r\n").value(1).section(u',', 0, 0),
              QString::fromLatin1(GetParam().firstTime));
}

// The date is in July, when Berlin's clocks are at +02:00 and New York's at -04:00. The expected
// +01:00 and -05:00 are the standard time, without the summer hour. Midnight stays midnight in
// each zone, since only the offset differs. Kolkata adds an offset with a half hour.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportZone,
    ::testing::Values(ZoneCase{"Berlin", "Europe/Berlin", "2010-07-19T00:00:00+01:00"},
                      ZoneCase{"NewYork", "America/New_York", "2010-07-19T00:00:00-05:00"},
                      ZoneCase{"Kolkata", "Asia/Kolkata", "2010-07-19T00:00:00+05:30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliExport, ADataFileOfTheRecordingGivesItsOwnRows)
{
    // Sorted by name, and the first must be the file with four samples. There are two because
    // SetUp started recording twice.
    const QStringList files = QDir(Data()).entryList({"*.fwa"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    // The source is a single file here and not the recording's folder, so the samples of the
    // second file must stay out.
    const CliRun run = RunExport({Path(files[0])});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(run.out.count("\r\n"), 5); // the header and the first file's four samples
}

struct ErrorCase
{
    const char* name;
    QStringList args; // "DATA" stands for the recording, "OUT" for a file in a missing folder
    int status;
    const char* said;
};

class CliExportError : public CliExport, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(CliExportError, SaysWhatIsWrongInOneLine)
{
    QStringList args;
    // The placeholders are filled in here because the cases are set up before the test's temporary
    // folder exists.
    for (const QString& arg : GetParam().args)
        args.append(arg == "DATA" ? Data() : arg == "OUT" ? Path("missing/out.csv") : arg);
    const CliRun run = RunExport(args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_TRUE(run.err.startsWith("sylmo-cli export: ")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().said))) << qPrintable(run.err);
    // Status 2 comes with two lines of error text, status 1 with exactly one.
    EXPECT_EQ(run.err.count(u'\n'), GetParam().status == 2 ? 2 : 1) << qPrintable(run.err);
    // A failed export must create neither the file nor the folder missing from its path.
    EXPECT_FALSE(QFile::exists(Path("missing/out.csv")));
}

// Status 2 goes with a missing source or an option without its value. The other cases give 1, a
// time that cannot be read among them. For the missing folder the expected text ends at the colon,
// which leaves the reason after it open.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportError,
    ::testing::Values(
        ErrorCase{"NoSource", {"--out", "OUT"}, 2, "SOURCE is required"},
        ErrorCase{"OptionWithoutValue", {"DATA", "--channels"}, 2, "--channels needs a value"},
        ErrorCase{"MissingSource", {"/nonexistent/data"}, 1, "/nonexistent/data: no such file"},
        ErrorCase{"ChannelNotStored", {"DATA", "--channels", "5"}, 1, "channel 5 is not stored"},
        ErrorCase{"NotATime", {"DATA", "--from", "yesterday"}, 1, "YYYY-MM-DD hh:mm:ss"},
        ErrorCase{"PeriodWithoutSamples",
                  {"DATA", "--from", "2011-01-01 00:00:00"},
                  1,
                  "the range holds no samples"},
        ErrorCase{"FolderMissing", {"DATA", "--out", "OUT"}, 1, "missing/out.csv: "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
