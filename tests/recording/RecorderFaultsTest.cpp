// sylmo-cli record against what months of unattended running bring: the disk running full
// (a small file system of the test's own, in a mount namespace) and the adapter unplugged and
// plugged in again (the emulator's terminal disappears and comes back under its path).
#include "DataFileFixtures.h"
#include "EmulatorProcess.h"

#include "recording/RecordFile.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using Rows = std::map<ProgramTime, std::vector<float>>;

QString Bin(const char* name)
{
    return testing_support::BinDir() + u'/' + QLatin1String(name);
}

// Every row of one data file, by time, added to `rows`; a file that cannot be read fails the
// test.
void ReadFileRows(const QString& path, Rows& rows)
{
    CRecordFile file;
    try {
        file.OpenForReading(path);
    } catch (const CException&) {
        ADD_FAILURE() << "unreadable: " << path.toStdString();
        return;
    }
    const int n = file.GetChannelCount();
    const MappedSamples first = file.MapSamples(-1);
    for (int k = 0; k < file.GetSampleCount(); ++k) {
        std::vector<float> row;
        for (int c = 0; c < n; ++c)
            row.push_back(first[std::size_t(k * n + c)]);
        rows.emplace(file.GetStartTime() + k * file.GetInterval(), row);
    }
}

// Every row of the data files in `folder` but `except`, by time.
Rows ReadRows(const QString& folder, const QString& except = {})
{
    Rows rows;
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.fwa")}, QDir::Files))
        if (info.fileName() != except)
            ReadFileRows(info.filePath(), rows);
    return rows;
}

// The disk runs full during a recording with data files of three samples: the next data file
// cannot be made. The recorder says so in one line, every file already written stays
// readable with every sample, and once space returns the recording goes on in a new file.
// The steps run in a shell inside a user and mount namespace, which may mount a small tmpfs;
// it waits for each event with a bounded poll.
TEST(RecorderFaults, AFullDiskIsReportedAndTheRecordingGoesOnWhenSpaceReturns)
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        GTEST_SKIP() << "user and mount namespaces are not available here";
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tty"));
    EmulatorProcess emulator(
        link, {QStringLiteral("--device"), QStringLiteral("13"), QStringLiteral("--drift")});
    ASSERT_TRUE(emulator.IsReady());
    for (const char* sub : {"data", "out/before", "out/after"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QLatin1String(sub))));
    const QString script = QString::fromUtf8(R"sh(set -eu
mount -t tmpfs -o size=1m tmpfs "$DATA"
SYLMO_POINTS_PER_FILE=3 "$CLI" record --device 13 --port "$LINK" --interval 1 --data "$DATA" \
    2> "$OUT/stderr" &
rec=$!
wait_for() {
    i=0
    until eval "$1"; do
        i=$((i + 1))
        if [ $i -ge 600 ]; then echo "timed out: $1" >&2; kill $rec; exit 3; fi
        sleep 0.05
    done
}
files() { ls "$DATA" | grep -c '\.fwa$' || true; }
wait_for '[ "$(files)" -ge 2 ]'
cp "$DATA"/*.fwa "$OUT/before/"
dd if=/dev/zero of="$DATA/filler" bs=4096 2> /dev/null || true
wait_for '[ -s "$OUT/stderr" ]'
full=$(files)
rm "$DATA/filler"
wait_for '[ "$(files)" -gt '"$full"' ]'
kill -TERM $rec
wait $rec || echo "recorder ended with $?" >&2
cp -a "$DATA"/. "$OUT/after/"
)sh");
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DATA"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("OUT"), dir.filePath(QStringLiteral("out")));
    environment.insert(QStringLiteral("CLI"), Bin("sylmo-cli"));
    environment.insert(QStringLiteral("LINK"), link);
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("unshare"),
              {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    ASSERT_TRUE(run.waitForFinished(90000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    QFile said(dir.filePath(QStringLiteral("out/stderr")));
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    const QString message = QString::fromUtf8(said.readAll());
    EXPECT_TRUE(message.contains(QStringLiteral("space"), Qt::CaseInsensitive))
        << message.toStdString();
    EXPECT_EQ(message.count(u'\n'), 1) << "one line, once: " << message.toStdString();

    const Rows before = ReadRows(dir.filePath(QStringLiteral("out/before")));
    const Rows after = ReadRows(dir.filePath(QStringLiteral("out/after")));
    ASSERT_FALSE(before.empty());
    for (const auto& [time, row] : before)
        ASSERT_TRUE(after.count(time) && after.at(time) == row) << "lost or changed at " << time;
    EXPECT_GT(after.rbegin()->first, before.rbegin()->first + 3);

    CProfile settings(dir.filePath(QStringLiteral("out/after/Sylmo_13_0.INI")));
    EXPECT_EQ(settings.GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 0),
              QDir(dir.filePath(QStringLiteral("out/after")))
                  .entryList({QStringLiteral("*.fwa")})
                  .size());
}

// The adapter is unplugged for a while during a recording: its time shows as missing values
// and the recording takes the device's values again within about two seconds of its return.
TEST(RecorderFaults, AnUnpluggedAdapterIsAGapAndTheRecordingResumesOnItsReturn)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tty"));
    const QString data = dir.filePath(QStringLiteral("data"));
    // Gone after 3 s of playing, back 14 s later: longer than the 10 s a frame counts.
    EmulatorProcess emulator(link, {QStringLiteral("--device"), QStringLiteral("13"),
                                    QStringLiteral("--values"), QStringLiteral("23.5,47.5"),
                                    QStringLiteral("--drop-after"), QStringLiteral("3"),
                                    QStringLiteral("--return-after"), QStringLiteral("14")});
    ASSERT_TRUE(emulator.IsReady());
    QProcess record;
    testing_support::EndWithTheTest(record);
    record.start(Bin("sylmo-cli"),
                 {QStringLiteral("record"), QStringLiteral("--device"), QStringLiteral("13"),
                  QStringLiteral("--port"), link, QStringLiteral("--interval"), QStringLiteral("1"),
                  QStringLiteral("--data"), data});
    ASSERT_TRUE(record.waitForStarted());
    // Wait for the link to go and to come back, then for values after it.
    ASSERT_TRUE(testing_support::WaitFor([&] { return !QFileInfo::exists(link); }, 20000));
    ASSERT_TRUE(testing_support::WaitFor([&] { return QFileInfo::exists(link); }, 20000));
    const auto valuesSinceReturn = [&] {
        const Rows rows = ReadRows(data);
        int values = 0;
        for (auto it = rows.rbegin(); it != rows.rend() && it->second[0] != float(NoValue); ++it)
            ++values;
        return values;
    };
    ASSERT_TRUE(testing_support::WaitFor([&] { return valuesSinceReturn() >= 3; }, 20000));
    record.terminate();
    ASSERT_TRUE(record.waitForFinished(20000));
    EXPECT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();

    // Values, then the gap as missing values, then values again.
    const Rows rows = ReadRows(data);
    std::vector<bool> present;
    for (const auto& [time, row] : rows)
        present.push_back(row[0] != float(NoValue));
    const auto firstGap = std::find(present.begin(), present.end(), false);
    ASSERT_NE(firstGap, present.end());
    ASSERT_NE(firstGap, present.begin());
    const auto back = std::find(firstGap, present.end(), true);
    ASSERT_NE(back, present.end());
    // Gone for 14 s, of which the newest frame covers the first 10: about 4 s of missing
    // values, and at most about two more until the returned device is read again.
    EXPECT_LE(back - firstGap, 8);
    EXPECT_EQ(std::find(back, present.end(), false), present.end());
}

// Files of a recording damaged between two runs (cut short or overwritten with garbage): the
// next run starts without crashing, says which file it could not read, and every data file
// that was intact keeps every sample; the recording can still be drawn.
TEST(RecorderFaults, FilesDamagedBetweenRunsAreReportedAndIntactDataKept)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("tty"));
    EmulatorProcess emulator(
        link, {QStringLiteral("--device"), QStringLiteral("13"), QStringLiteral("--drift")});
    ASSERT_TRUE(emulator.IsReady());
    const auto record = [&](const QString& data, int seconds, QString* said) {
        QProcess run;
        testing_support::EndWithTheTest(run);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SYLMO_POINTS_PER_FILE"), QStringLiteral("3"));
        run.setProcessEnvironment(environment);
        run.start(Bin("sylmo-cli"),
                  {QStringLiteral("record"), QStringLiteral("--device"), QStringLiteral("13"),
                   QStringLiteral("--port"), link, QStringLiteral("--interval"),
                   QStringLiteral("1"), QStringLiteral("--data"), data, QStringLiteral("--seconds"),
                   QString::number(seconds)});
        EXPECT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        *said = QString::fromUtf8(run.readAllStandardError());
    };
    const QString base = dir.filePath(QStringLiteral("base"));
    QString said;
    record(base, 8, &said);
    const QStringList files =
        QDir(base).entryList({QStringLiteral("*.fwa")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 2) << said.toStdString();

    const QByteArray garbage(4096, '\xA5');
    const struct
    {
        const char* name;
        QString file; // in the recording's folder
        bool cut;     // cut to half its length, else overwritten with garbage
    } cases[] = {
        {"settings garbage", QStringLiteral("Sylmo_13_0.INI"), false},
        {"index garbage", QStringLiteral("RecordData.bin"), false},
        {"index cut", QStringLiteral("RecordData.bin"), true},
        {"layouts garbage", QStringLiteral("MDIData.bin"), false},
        {"first data file garbage", files[0], false},
        {"first data file cut", files[0], true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), base, data}) ==
                    0);
        const QString damaged = data + u'/' + c.file;
        QByteArray bytes = fixtures::ReadBytes(damaged);
        fixtures::WriteBytes(damaged, c.cut ? bytes.left(bytes.size() / 2) : garbage);
        record(data, 2, &said);
        // Every sample of the files left intact is still there; the damaged data file itself
        // is left alone, not read.
        const Rows after = ReadRows(data, c.file);
        for (const auto& [time, row] : ReadRows(base, c.file))
            ASSERT_TRUE(after.count(time) && after.at(time) == row) << "lost at " << time;
        const bool index = c.file == QLatin1String("RecordData.bin");
        const bool dataFile = c.file.endsWith(QLatin1String(".fwa"));
        if (index) {
            EXPECT_TRUE(said.contains(data + u'/' + c.file)) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("cannot be read"))) << said.toStdString();
        }
        // The recording is drawn, naming the file it could not read; without its index each
        // intact data file still is.
        QProcess plot;
        plot.start(Bin("sylmo-cli"),
                   {QStringLiteral("plot"), index ? data + u'/' + files.first() : data,
                    QStringLiteral("--out"), data + QStringLiteral("/picture.png")});
        ASSERT_TRUE(plot.waitForFinished(30000));
        const QString plotted = QString::fromUtf8(plot.readAllStandardError());
        EXPECT_EQ(plot.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/picture.png")))
            << plotted.toStdString();
        if (dataFile) {
            EXPECT_TRUE(plotted.contains(c.file)) << plotted.toStdString();
        }
        if (!index) {
            // The recording still lists every file it had, also when its settings were lost.
            CProfile settings(data + QStringLiteral("/Sylmo_13_0.INI"));
            QStringList listed;
            const int named =
                settings.GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 0);
            for (int i = 0; i < named; ++i)
                listed << QFileInfo(settings.GetString(QStringLiteral("RecordFiles"),
                                                       QStringLiteral("FileName%1").arg(i)))
                              .fileName();
            for (const QString& name : files)
                EXPECT_TRUE(listed.contains(name)) << name.toStdString();
        }
    }
}

} // namespace
