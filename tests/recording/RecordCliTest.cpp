// sylmo-cli record end to end: a pseudo-terminal fed by sylmo-emulator, the recording read
// back with dump, and a recorder killed with SIGKILL at random moments that must keep every
// sample it had appended and continue the recording at each new start.
#include "DataFileFixtures.h"
#include "EmulatorProcess.h"

#include "recording/LoggerDoc.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace {

// The seed of the kill moments of a killed recording.
constexpr unsigned kKillSeed = 20261217;

using Samples = std::map<ProgramTime, std::vector<float>>;

// One row of `width` samples.
std::vector<float> Row(MappedSamples first, int width)
{
    std::vector<float> row;
    for (int c = 0; c < width; ++c)
        row.push_back(first[std::size_t(c)]);
    return row;
}

QString Bin(const char* name)
{
    return testing_support::BinDir() + u'/' + QLatin1String(name);
}

class RecordCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        link = dir.filePath(QStringLiteral("tty"));
        data = dir.filePath(QStringLiteral("data"));
        emulator = std::make_unique<EmulatorProcess>(
            link, QStringList{QStringLiteral("--device"), QStringLiteral("13"),
                              QStringLiteral("--values"), QStringLiteral("23.5,47.5"),
                              QStringLiteral("--drift")});
        ASSERT_TRUE(emulator->IsReady());
    }

    QStringList RecordArgs() const
    {
        return {QStringLiteral("record"),
                QStringLiteral("--device"),
                QStringLiteral("13"),
                QStringLiteral("--port"),
                link,
                QStringLiteral("--interval"),
                QStringLiteral("1"),
                QStringLiteral("--data"),
                data};
    }

    // Every sample of every data file in the data directory, by time (files being recorded
    // included: their header counts every appended row).
    Samples ReadAll() const
    {
        Samples all;
        for (const QFileInfo& info :
             QDir(data).entryInfoList({QStringLiteral("*.fwa")}, QDir::Files)) {
            CRecordFile file;
            file.OpenForReading(info.filePath());
            const int n = file.GetChannelCount();
            const MappedSamples rows = file.MapSamples(-1);
            for (int k = 0; k < file.GetSampleCount(); ++k)
                all.emplace(file.GetStartTime() + k * file.GetInterval(), Row(rows + k * n, n));
        }
        return all;
    }

    // Waits until the recording holds `count` samples; false after 30 seconds without.
    bool WaitForSamples(std::size_t count) const
    {
        return testing_support::WaitFor([&] { return ReadAll().size() >= count; }, 30000);
    }

    // The humidity and temperature sensor: a continuous sender with eight data bits, which a
    // pseudo-terminal can carry.
    QTemporaryDir dir;
    // Starts sylmo-cli record with these arguments and `more`.
    void StartRecorder(
        QProcess& record, const QStringList& more = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const
    {
        testing_support::EndWithTheTest(record);
        record.setProcessEnvironment(environment);
        record.start(Bin("sylmo-cli"), RecordArgs() + more);
    }

    QString link, data;
    std::unique_ptr<EmulatorProcess> emulator;
};

TEST_F(RecordCli, RecordsTheEmulatorsValues)
{
    QProcess record;
    StartRecorder(record, {QStringLiteral("--seconds"), QStringLiteral("4")});
    ASSERT_TRUE(record.waitForFinished(30000));
    ASSERT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();
    const QStringList files = QDir(data).entryList({QStringLiteral("*.fwa")});
    ASSERT_EQ(files.size(), 1);

    QProcess dump;
    dump.start(Bin("sylmo-cli"), {QStringLiteral("dump"), data + u'/' + files[0]});
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QStringList lines =
        QString::fromUtf8(dump.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("time\tTemperature\tHumidity\t")));
    // The first interval waits for the instrument's first frame: no missing values at the start.
    EXPECT_NE(lines[1].section(u'\t', 1, 1), QLatin1String("NoValue")) << lines[1].toStdString();
    // The emulator drifts around its values; the readings must lie close to them.
    int readings = 0;
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split(u'\t');
        if (cells.value(1) == QLatin1String("NoValue"))
            continue;
        ++readings;
        EXPECT_NEAR(cells.value(1).toDouble(), 23.5, 3.0) << line.toStdString();
        EXPECT_NEAR(cells.value(2).toDouble(), 47.5, 6.0) << line.toStdString();
    }
    EXPECT_GE(readings, 2) << lines.join(u'\n').toStdString();
}

TEST_F(RecordCli, AKilledRecordingKeepsItsSamplesAndContinues)
{
    // Each round kills the recorder once it appended one to three more samples, a number
    // drawn from a fixed seed (SYLMO_TEST_SEED for the soak runs), so that a failing run can be
    // repeated.
    const unsigned seed = qEnvironmentVariableIsSet("SYLMO_TEST_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("SYLMO_TEST_SEED"))
                              : kKillSeed;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    Samples before;
    for (int round = 0; round < 4; ++round) {
        QProcess record;
        StartRecorder(record);
        ASSERT_TRUE(record.waitForStarted());
        ASSERT_TRUE(WaitForSamples(before.size() + 1 + random() % 3)) << "round " << round;
        const Samples now = ReadAll();
        record.kill(); // SIGKILL: nothing of the recorder runs any more
        record.waitForFinished();
        // Every sample there was before this round's start is still there, unchanged, and
        // the recording grew.
        for (const auto& [time, row] : before) {
            ASSERT_TRUE(now.count(time)) << "round " << round << ", lost the sample at " << time;
            EXPECT_EQ(now.at(time), row) << "round " << round << ", time " << time;
        }
        EXPECT_GT(now.size(), before.size()) << "round " << round;
        before = ReadAll();
        for (const auto& [time, row] : now)
            ASSERT_TRUE(before.count(time) && before.at(time) == row)
                << "lost or changed by the kill: " << time;
    }

    // A last run ends normally; the recording document then sees every sample and file.
    QProcess record;
    StartRecorder(record, {QStringLiteral("--seconds"), QStringLiteral("2")});
    ASSERT_TRUE(record.waitForFinished(30000));
    ASSERT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();
    const Samples all = ReadAll();
    EXPECT_GT(all.size(), before.size());

    SelectSettingsFile(data + QStringLiteral("/Sylmo_13_0.INI"));
    const int files =
        Settings().GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 0);
    EXPECT_EQ(files, QDir(data).entryList({QStringLiteral("*.fwa")}).size());
    CChannelConfig config;
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenRecording(data, config, false, false));
    EXPECT_EQ(doc.GetFileCount(), files);
    // Each start, the first one and every restart after a kill, begins with the instrument's
    // values: the new file's first interval waits for the first frame.
    for (const QFileInfo& info : QDir(data).entryInfoList({QStringLiteral("*.fwa")}, QDir::Files)) {
        CRecordFile file;
        file.OpenForReading(info.filePath());
        ASSERT_GT(file.GetSampleCount(), 0) << info.fileName().toStdString();
        EXPECT_NE(file.MapSamples(-1)[0], float(NoValue)) << info.fileName().toStdString();
    }
    std::vector<DataSegment> segments;
    ASSERT_TRUE(doc.GetSegments(doc.GetStartTime(), doc.GetEndTime(), segments));
    Samples seen;
    for (const DataSegment& s : segments)
        for (int r = 0; r < s.rows; ++r)
            seen.emplace(s.time + r * s.interval, Row(s.first + r * s.stride, s.stride));
    for (const auto& [time, row] : before)
        ASSERT_TRUE(seen.count(time) && seen.at(time) == row) << "time " << time;
    SelectSettingsFile(QString());
}

// A recorder run as a service is stopped with SIGTERM: it ends with status 0, keeps every
// sample, leaves the recording to continue at the next start and frees the data directory.
TEST_F(RecordCli, SigtermEndsTheRecordingCleanly)
{
    QProcess record;
    StartRecorder(record);
    ASSERT_TRUE(record.waitForStarted());
    ASSERT_TRUE(WaitForSamples(3)) << record.readAllStandardError().toStdString();
    const Samples before = ReadAll();
    record.terminate(); // SIGTERM, as systemd stops a service
    ASSERT_TRUE(record.waitForFinished(30000));
    EXPECT_EQ(record.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();
    const Samples after = ReadAll();
    for (const auto& [time, row] : before)
        ASSERT_TRUE(after.count(time) && after.at(time) == row) << "lost at " << time;

    QProcess next;
    StartRecorder(next, {QStringLiteral("--seconds"), QStringLiteral("2")});
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    // The next start continued the same recording in the same file.
    EXPECT_EQ(QDir(data).entryList({QStringLiteral("*.fwa")}).size(), 1);
    EXPECT_GT(ReadAll().size(), after.size());
}

// Runs sylmo-cli with `args` to its end; returns the exit code, and standard error in `err`.
int RunCli(const QStringList& args, QString* err = nullptr, QString* out = nullptr)
{
    QProcess cli;
    testing_support::EndWithTheTest(cli);
    cli.start(Bin("sylmo-cli"), args);
    if (!cli.waitForFinished(60000))
        return -1;
    if (err != nullptr)
        *err = QString::fromUtf8(cli.readAllStandardError());
    if (out != nullptr)
        *out = QString::fromUtf8(cli.readAllStandardOutput());
    return cli.exitCode();
}

TEST_F(RecordCli, ASecondWriterIsRefusedAndAKilledWritersDirectoryIsFreeAtOnce)
{
    QProcess first;
    StartRecorder(first);
    ASSERT_TRUE(first.waitForStarted());
    // The first recorder holds the directory once its recording has samples.
    ASSERT_TRUE(WaitForSamples(2));

    // The refused writer is given another port: it must not write even that into the
    // recorder's settings file.
    const QString settings = data + QStringLiteral("/Sylmo_13_0.INI");
    const QByteArray settingsBefore = fixtures::ReadBytes(settings);
    ASSERT_FALSE(settingsBefore.isEmpty());
    QStringList refusedArgs =
        RecordArgs() + QStringList{QStringLiteral("--seconds"), QStringLiteral("2")};
    refusedArgs[refusedArgs.indexOf(link)] = dir.filePath(QStringLiteral("other-tty"));
    QString err;
    EXPECT_EQ(RunCli(refusedArgs, &err), 1);
    const QString holder = QStringLiteral("(process %1)").arg(first.processId());
    EXPECT_TRUE(err.contains(QDir::toNativeSeparators(data)) && err.contains(holder))
        << err.toStdString();
    EXPECT_EQ(fixtures::ReadBytes(settings), settingsBefore);

    // The refused writer changed nothing: the first one still records into its file.
    const Samples before = ReadAll();
    ASSERT_TRUE(WaitForSamples(before.size() + 2));
    const Samples later = ReadAll();
    for (const auto& [time, row] : before)
        ASSERT_TRUE(later.count(time) && later.at(time) == row) << "time " << time;

    first.kill();
    first.waitForFinished();
    EXPECT_EQ(
        RunCli(RecordArgs() + QStringList{QStringLiteral("--seconds"), QStringLiteral("2")}, &err),
        0)
        << err.toStdString();
    const Samples after = ReadAll();
    for (const auto& [time, row] : later)
        ASSERT_TRUE(after.count(time) && after.at(time) == row) << "time " << time;
}

// A channel configuration of device type `device` saved by the program, with only the
// channels `on` switched on.
QString SaveChannels(const QString& path, int device, std::initializer_list<int> on)
{
    ChannelConfigContext context;
    context.deviceType = device;
    CChannelConfig config(context);
    config.ResetToDefaults();
    for (int ch = 0; ch < ChannelCount; ++ch)
        config.SetChannelOn(ch, std::find(on.begin(), on.end(), ch) != on.end());
    config.Validate();
    EXPECT_TRUE(config.SaveFile(path));
    return path;
}

TEST_F(RecordCli, RecordsExactlyTheChannelsOfASavedConfiguration)
{
    const QString channels = SaveChannels(dir.filePath(QStringLiteral("two.fwc")), 13, {1});
    QString err;
    ASSERT_EQ(RunCli(RecordArgs() + QStringList{QStringLiteral("--channels"), channels,
                                                QStringLiteral("--seconds"), QStringLiteral("3"),
                                                QStringLiteral("--station"), QStringLiteral("2")},
                     &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/Sylmo_13_2.INI")));
    const QStringList files = QDir(data).entryList({QStringLiteral("*.fwa")});
    ASSERT_EQ(files.size(), 1);
    QString out;
    ASSERT_EQ(RunCli({QStringLiteral("info"), data + u'/' + files[0]}, &err, &out), 0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("channels: 1\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("channel: 0\tHumidity\t"))) << out.toStdString();
}

TEST_F(RecordCli, AConfigurationThatDoesNotFitOrReadIsRefused)
{
    QFile damaged(dir.filePath(QStringLiteral("damaged.fwc")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a channel configuration");
    damaged.close();
    const struct
    {
        const char* name;
        QString path;
        QString message;
    } cases[] = {
        {"damaged", damaged.fileName(), LoadString(5912)},
        {"sixteen inputs", SaveChannels(dir.filePath(QStringLiteral("logger.fwc")), 4, {0, 5, 15}),
         QStringLiteral("does not fit device type 13")},
        {"missing", dir.filePath(QStringLiteral("none.fwc")),
         dir.filePath(QStringLiteral("none.fwc"))},
    };
    for (const auto& c : cases) {
        QString err;
        EXPECT_EQ(
            RunCli(RecordArgs() + QStringList{QStringLiteral("--channels"), c.path,
                                              QStringLiteral("--seconds"), QStringLiteral("2")},
                   &err),
            1)
            << c.name;
        EXPECT_TRUE(err.contains(c.message)) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(QDir(data).entryList({QStringLiteral("*.fwa")}).isEmpty()) << c.name;
    }
}

// A recorder killed at a chosen moment of a rollover or of writing the recording's index
// (data files of three samples, so rollovers come every three seconds): the next start keeps
// every sample that was in the files at the kill, continues the recording, and its settings
// list exactly the data files on disk.
class RecordCliKilledAt : public RecordCli, public testing::WithParamInterface<const char*>
{
};

TEST_P(RecordCliKilledAt, KeepsItsSamplesAndOneConsistentRecording)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SYLMO_POINTS_PER_FILE"), QStringLiteral("3"));
    QProcessEnvironment killed = environment;
    killed.insert(QStringLiteral("SYLMO_KILL_AT"), QString::fromLatin1(GetParam()));
    QProcess record;
    StartRecorder(record, {}, killed);
    ASSERT_TRUE(record.waitForFinished(30000)) << "the kill point was never reached";
    ASSERT_EQ(record.exitStatus(), QProcess::CrashExit)
        << record.readAllStandardError().toStdString();
    const Samples atTheKill = ReadAll();
    ASSERT_FALSE(atTheKill.empty());

    QProcess next;
    StartRecorder(next, {QStringLiteral("--seconds"), QStringLiteral("4")}, environment);
    ASSERT_TRUE(next.waitForFinished(30000));
    ASSERT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    const Samples after = ReadAll();
    EXPECT_GT(after.size(), atTheKill.size());
    for (const auto& [time, row] : atTheKill)
        ASSERT_TRUE(after.count(time) && after.at(time) == row) << "lost at " << time;

    SelectSettingsFile(data + QStringLiteral("/Sylmo_13_0.INI"));
    const QStringList onDisk =
        QDir(data).entryList({QStringLiteral("*.fwa")}, QDir::Files, QDir::Name);
    QStringList listed;
    const int named =
        Settings().GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 0);
    for (int i = 0; i < named; ++i)
        listed << QFileInfo(Settings().GetString(QStringLiteral("RecordFiles"),
                                                 QStringLiteral("FileName%1").arg(i)))
                      .fileName();
    listed.sort();
    EXPECT_EQ(listed.join(u' ').toStdString(), onDisk.join(u' ').toStdString());
    CChannelConfig config;
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenRecording(data, config, false, false));
    EXPECT_EQ(doc.GetFileCount(), onDisk.size());
    SelectSettingsFile(QString());
}

INSTANTIATE_TEST_SUITE_P(Moments, RecordCliKilledAt,
                         testing::Values("rollover-closed", "file-created:2", "file-saved",
                                         "index-written:2", "index-keys-flushed:2",
                                         "index-renamed:2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c != '\0' && *c != ':'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
