// sylmo-cli info, dump and convert on data files built byte by byte.
#include "DataFileFixtures.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fixtures;

namespace {

struct CliResult
{
    int exitCode;
    QString out, err;
};

// Runs the program from the tests' own folder and waits up to 30 seconds. The two output streams
// are kept apart, so a test can ask for one to be empty while the other has text.
CliResult RunCli(const QStringList& args)
{
    QProcess process;
    process.start(testing_support::BinDir() + QStringLiteral("/sylmo-cli"), args);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class CliDataFile : public ::testing::Test
{
protected:
    // Two channels and two samples, 10 seconds apart, so the second sample is at 1279563608. The
    // comment carries that time, and the limits carry sample index 1, which a dump turns into the
    // same time. The file is written last: a test that changes `file` must write it again.
    void SetUp() override
    {
        file.start = 1279563598;
        file.intervalMs = 10000;
        file.names = {"Temperature", "Humidity"};
        // 0.1 has no exact float value and shows how many digits a dump prints. The last value is
        // missing.
        file.rows = {{21.5f, 40.25f}, {0.1f, float(NoValue)}};
        file.limits = {{1, {30.0f, 80.0f}, {10.0f, 20.0f}}};
        file.comments = {{"Door opened, then closed", 1279563608, 2, 40}};
        file.description = "Cellar";
        path = dir.filePath(QStringLiteral("cellar.fwa"));
        WriteBytes(path, Version200(file));
    }
    QTemporaryDir dir;
    DataFile file;
    QString path;
};

TEST_F(CliDataFile, InfoListsTheHeaderAndChannels)
{
    const CliResult r = RunCli({QStringLiteral("info"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The interval is set in milliseconds and printed in seconds: 10000 becomes 10.
    EXPECT_EQ(r.out, QStringLiteral("version: 200\nstart: 1279563598\ninterval: 10\nchannels: 2\n"
                                    "samples: 2\ncomments: 1\nlimits: 1\ndescription: Cellar\n"
                                    "channel: 0\tTemperature\t\u00b0C\n"
                                    "channel: 1\tHumidity\t\u00b0C\n"));
}

TEST_F(CliDataFile, DumpShowsSamplesCommentsAndLimits)
{
    CliResult r = RunCli({QStringLiteral("dump"), path});
    ASSERT_EQ(r.exitCode, 0);
    // Nine significant digits are enough to get the same float back, which is why 0.1 appears as
    // 0.100000001. Values that are exact get no extra zeros, and a missing one is written as a
    // word.
    EXPECT_EQ(r.out, QStringLiteral("time\tTemperature\tHumidity\n"
                                    "1279563598\t21.5\t40.25\n"
                                    "1279563608\t0.100000001\tNoValue\n"));
    // The option replaces the samples in the output and does not add to them.
    r = RunCli({QStringLiteral("dump"), path, QStringLiteral("--comments")});
    EXPECT_EQ(r.out, QStringLiteral("1279563608\t2\t40\tDoor opened, then closed\n"));
    r = RunCli({QStringLiteral("dump"), path, QStringLiteral("--limits")});
    EXPECT_EQ(r.out, QStringLiteral("time\tupper Temperature\tupper Humidity\tlower "
                                    "Temperature\tlower Humidity\n"
                                    "1279563608\t30\t80\t10\t20\n"));
    // The comma inside the comment forces quotes in CSV. Only the end of the line is compared,
    // which leaves the form of the time open.
    r = RunCli(
        {QStringLiteral("dump"), path, QStringLiteral("--comments"), QStringLiteral("--csv")});
    EXPECT_TRUE(r.out.endsWith(QStringLiteral(",2,40,\"Door opened, then closed\"\n")))
        << r.out.toStdString();
}

TEST_F(CliDataFile, OldFilesDumpAndForeignFilesFail)
{
    const QString old = dir.filePath(QStringLiteral("old.fwa"));
    // The same samples in the older layout, whose start time is a double.
    WriteBytes(old, Version101(file, 1279563598.0));
    CliResult r = RunCli({QStringLiteral("dump"), old});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("time\tTemperature\tHumidity\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t21.5\t40.25\n")));
    const QString copy = dir.filePath(QStringLiteral("new.fwa"));
    const CliResult converted = RunCli({QStringLiteral("convert"), old, copy});
    ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    EXPECT_TRUE(
        RunCli({QStringLiteral("info"), copy}).out.startsWith(QStringLiteral("version: 200\n")));
    // Both dumps must be equal, times included, so converting neither moves nor rounds a sample.
    EXPECT_EQ(RunCli({QStringLiteral("dump"), copy}).out, r.out);

    const QString text = dir.filePath(QStringLiteral("notes.fwa"));
    WriteBytes(text, "a text file\n");
    r = RunCli({QStringLiteral("info"), text});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("unknown format"))) << r.err.toStdString();
}

TEST_F(CliDataFile, ConvertWritesAnEqualVersion200File)
{
    const QString copy = dir.filePath(QStringLiteral("copy.fwa"));
    ASSERT_EQ(RunCli({QStringLiteral("convert"), path, copy}).exitCode, 0);
    // The empty option stands for a plain dump of the samples, and no argument is passed for it.
    // Together the three runs compare samples, comments and limits.
    for (const char* option : {"", "--comments", "--limits"}) {
        QStringList args{QStringLiteral("dump")};
        if (*option)
            args << QString::fromLatin1(option);
        // Options come before the file here and after it in the dump test. Both orders must work.
        EXPECT_EQ(RunCli(args + QStringList{copy}).out, RunCli(args + QStringList{path}).out)
            << option;
    }
}

TEST_F(CliDataFile, AConversionThatFailsLeavesAnExistingOutputAsItWas)
{
    const QString out = dir.filePath(QStringLiteral("out.fwa"));
    ASSERT_EQ(RunCli({QStringLiteral("convert"), path, out}).exitCode, 0);
    // Taken after a good conversion, so the failing one has a real output file that it could
    // spoil.
    const QByteArray before = ReadBytes(out);
    const QString text = dir.filePath(QStringLiteral("notes.fwa"));
    WriteBytes(text, "a text file\n");
    const CliResult r = RunCli({QStringLiteral("convert"), text, out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("sylmo-cli convert: ") + text + ": "))
        << r.err.toStdString();
    EXPECT_EQ(ReadBytes(out), before);
    // Nothing of the failed copy is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Every failure is one line: the command, the file, what is wrong with it, and no internal
// source line.
TEST_F(CliDataFile, HostileFilesGiveOneLineNamingTheFile)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.fwa"));
    // Opening a pipe for reading normally blocks until someone writes to it. The program has to
    // refuse it for its type, or it would hang until RunCli gives up.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    DataFile late = file;
    // The start is 2147483642 and still fits a signed 32-bit time. The second sample, 10 seconds
    // later, would be 2147483652, above the limit of 2147483647.
    late.start = 2147483647 - 5; // the second sample lies past the end of the time scale
    const QString beyond = dir.filePath(QStringLiteral("beyond.fwa"));
    WriteBytes(beyond, Version200(late));

    // An old file whose channel block switches on five channels over two columns of values.
    QByteArray old = Version101(file, 1279563598.0);
    // The channel block ends where the samples begin, so its start is found by going back one
    // block size from there. After the block's header come the records, and the flag is the first
    // field of each. Records 2 to 4 join the two that are already on.
    for (int i = 2; i < 5; ++i)
        le::PutI16(old.data() + CRecordFile::OldSampleOffset - OldChannelBlockSize +
                       OldChannelBlockHeaderSize + OldChannelRecordSize * i,
                   1);
    const QString mismatched = dir.filePath(QStringLiteral("mismatched.fwa"));
    WriteBytes(mismatched, old);

    const QString text = dir.filePath(QStringLiteral("notes.fwa"));
    WriteBytes(text, "a text file\n");

    // `args` holds only the command. The loop adds the file and, for convert, an output path after
    // it.
    const struct
    {
        const char* name;
        QStringList args;
        QString file;
        const char* says;
    } cases[] = {
        {"MissingFile", {"info"}, dir.filePath("none.fwa"), "does not exist"},
        {"Folder", {"dump"}, dir.path(), "no regular file"},
        {"Pipe", {"info"}, fifo, "no regular file"},
        {"PipeToConvert", {"convert"}, fifo, "no regular file"},
        {"TextFile", {"dump"}, text, "unknown format"},
        {"TimesBeyond2038", {"dump"}, beyond, "beyond January 2038"},
        {"OldTableAgainstHeader", {"info"}, mismatched, "unknown format"},
    };
    for (const auto& c : cases) {
        QStringList args = c.args;
        args << c.file;
        if (c.args[0] == "convert")
            args << dir.filePath(QStringLiteral("converted.fwa"));
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        // Both values go in with one call of arg, so a percent sign in the path is not taken for a
        // second place marker.
        const QString expected = QStringLiteral("sylmo-cli %1: %2: ").arg(c.args[0], c.file);
        EXPECT_TRUE(r.err.startsWith(expected)) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << c.name << ": " << r.err.toStdString();
        // The message also contains the path, so no file or folder name used here may contain
        // "line".
        EXPECT_FALSE(r.err.contains(QStringLiteral("line"))) << c.name;
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
}

TEST_F(CliDataFile, NamesWithTabsAndLineBreaksKeepTheColumns)
{
    // SetUp has already written the file with the plain names, so it is written again over the
    // same path.
    file.names = {"Air\tin", "Wet\nbulb"};
    WriteBytes(path, Version200(file));
    const CliResult r = RunCli({QStringLiteral("dump"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // In the tab-separated form a tab or line break in a name would start a new column or row, so
    // each becomes a space.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("time\tAir in\tWet bulb\n")))
        << r.out.toStdString();
    const CliResult csv = RunCli({QStringLiteral("dump"), path, QStringLiteral("--csv")});
    // CSV keeps the names unchanged. The line break needs quotes around the field, the tab does
    // not.
    EXPECT_TRUE(csv.out.startsWith(QStringLiteral("time,Air\tin,\"Wet\nbulb\"\n")))
        << csv.out.toStdString();
}

} // namespace
