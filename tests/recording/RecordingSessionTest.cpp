// The recording session on the built-in simulator: continuing after the program was off (the
// gap and its new file), a failing tick reported once, and the claim that keeps a second
// writer out of a data directory.
#include "FailingCalls.h"
#include "RecordingFixture.h"

#include "recording/DirectoryLock.h"
#include "recording/QuietHost.h"
#include "recording/RecordingSession.h"
#include "shell/Messages.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the session tells the program's windows, recorded; the rest stays quiet.
class SessionHost : public CQuietHost
{
public:
    QStringList problems;
    QStringList information;

    void ShowProblem(const QString& message) override
    {
        problems.append(message);
        ClearLog();
    }
    void ShowInformation(const QString& text) override { information.append(text); }
    ConnectChoice AskAboutPortProblem(const QString&, const QString&) override
    {
        return ConnectChoice::Continue;
    }
};

// A disk that is full for new data files only: the lock and the files already there open.
class NoNewDataFiles : public FailingCalls
{
public:
    int Open(const char* path, int flags, mode_t mode) override
    {
        if ((flags & O_CREAT) != 0 && QByteArray(path).endsWith(".fwa")) {
            errno = ENOSPC;
            return -1;
        }
        return FailingCalls::Open(path, flags, mode);
    }
};

// One run of the program on the simulated hygro-thermometer: proxy, live loop and session.
struct ProgramRun
{
    ProgramRun(const QString& data, CChannelConfig& config, SessionHost& host)
        : proxy(0, data), loop(config, proxy, host), session(data, config, proxy, loop, host, host)
    {
        proxy.Open(host);
        session.LoadKeys();
    }
    ~ProgramRun() { proxy.Close(); }

    CMeasuringDeviceProxy proxy;
    CLiveLoop loop;
    CRecordingSession session;
};

class RecordingSessionTest : public RecordingFixture
{
protected:
    RecordingSessionTest()
    {
        QFile simulator(Path(QStringLiteral("Simulator.ini")));
        EXPECT_TRUE(simulator.open(QIODevice::WriteOnly));
        simulator.write("[Simulator]\nUseSimulator=2\n");
        config.SetRecordingInterval(10);
    }

    // Ticks once a second for `seconds` seconds.
    void Run(ProgramRun& run, int seconds)
    {
        for (int s = 0; s < seconds; ++s) {
            clock.Advance(1);
            run.session.Tick();
        }
    }

    int Setting(const char* key, int fallback) const
    {
        return CProfile(Path(QStringLiteral("Sylmo_0_0.INI")))
            .GetInt(QStringLiteral("Record"), QLatin1String(key), fallback);
    }

    // Records for a minute in one run that ends with the recording on; returns the time the
    // next sample was due.
    ProgramTime RecordAMinuteAndEnd()
    {
        ProgramRun run(Data(), config, host);
        EXPECT_TRUE(run.session.OpenAtStart());
        EXPECT_TRUE(run.session.Start());
        Run(run, 60);
        // What is still queued goes in before the end; the end then adds nothing.
        run.session.MoveQueued();
        const RecordFileEntry& file = run.session.Document()->GetFile(0);
        EXPECT_GE(file.sampleCount, 5);
        const ProgramTime due = file.SpanEnd();
        EXPECT_TRUE(run.session.Close());
        return due;
    }

    SessionHost host;
};

TEST_F(RecordingSessionTest, ARecordingContinuesAfterTheProgramWasOffInANewFileAfterTheGap)
{
    const ProgramTime due = RecordAMinuteAndEnd();
    EXPECT_EQ(Setting("RecordingOn", 0), 1);
    EXPECT_EQ(Setting("Pristine", 1), 0);

    // Off for 37 seconds past the due sample: three intervals are missed, the fourth
    // boundary starts the new file.
    clock.Set(due + 37);
    ProgramRun run(Data(), config, host);
    ASSERT_TRUE(run.session.OpenAtStart());
    ASSERT_TRUE(run.session.IsRecording());
    CLoggerDoc& doc = *run.session.Document();
    ASSERT_EQ(doc.GetFileCount(), 2);
    EXPECT_EQ(doc.GetFile(1).start, due + 30);
    EXPECT_EQ(host.information.join(u'\n').toStdString(),
              FormatString(9700, FormatTime(due), FormatTime(due + 30)).toStdString());
    EXPECT_TRUE(host.problems.isEmpty()) << host.problems.join(u'\n').toStdString();
    Run(run, 30);
    EXPECT_GE(doc.GetFile(1).sampleCount, 2);
}

// The clock jumps forward by three months during a recording: nothing is queued for the
// months (memory stays bounded), what was read before stays in its file, and the recording
// goes on in a new file at the boundary after the gap.
TEST_F(RecordingSessionTest, AJumpOfTheClockForwardIsAGapInANewFile)
{
    ProgramRun run(Data(), config, host);
    ASSERT_TRUE(run.session.OpenAtStart());
    ASSERT_TRUE(run.session.Start());
    Run(run, 60);
    CLoggerDoc& doc = *run.session.Document();
    const ProgramTime due = doc.GetFile(0).SpanEnd() + 10; // one reading is still queued
    constexpr ProgramTime kJump = 90 * 24 * 3600;
    clock.Advance(kJump);
    run.session.Tick();
    int queued = -1;
    run.proxy.GetStandaloneInfo(&queued, nullptr, nullptr, nullptr);
    EXPECT_LE(queued, 1);
    ASSERT_EQ(doc.GetFileCount(), 2);
    EXPECT_EQ(doc.GetFile(0).SpanEnd(), due);
    const ProgramTime resume = doc.GetFile(1).start;
    EXPECT_GT(resume, GetCurrentProgramTime() - 10);
    EXPECT_LE(resume, GetCurrentProgramTime());
    EXPECT_EQ((resume - due) % 10, 0);
    EXPECT_EQ(host.information.join(u'\n').toStdString(),
              FormatString(9724, FormatTime(due), FormatTime(resume)).toStdString());
    Run(run, 30);
    EXPECT_GE(doc.GetFile(1).sampleCount, 3);
    EXPECT_TRUE(host.problems.isEmpty()) << host.problems.join(u'\n').toStdString();
}

// The clock set back by an hour or a day: the stored samples keep their times and values,
// nothing is written before them, and the recording goes on once the clock has passed them.
TEST_F(RecordingSessionTest, AJumpOfTheClockBackNeitherOverwritesNorReordersSamples)
{
    for (const ProgramTime back : {ProgramTime(3600), ProgramTime(24 * 3600)}) {
        SCOPED_TRACE(back);
        QDir(Data()).removeRecursively();
        QDir().mkpath(Data());
        ProgramRun run(Data(), config, host);
        ASSERT_TRUE(run.session.OpenAtStart());
        ASSERT_TRUE(run.session.Start());
        Run(run, 60);
        run.session.MoveQueued();
        CLoggerDoc& doc = *run.session.Document();
        const int stored = doc.GetFile(0).sampleCount;
        const auto samples = [&doc](int count) {
            std::vector<float> values;
            for (int k = 0; k < count; ++k) {
                PointData point;
                doc.GetPointData(doc.GetFile(0).start + k * doc.GetFile(0).interval, point);
                values.push_back(point.value[0]);
            }
            return values;
        };
        const std::vector<float> before = samples(stored);
        clock.Advance(-back);
        Run(run, 120);
        run.session.MoveQueued();
        ASSERT_EQ(doc.GetFileCount(), 1);
        EXPECT_EQ(doc.GetFile(0).sampleCount, stored);
        clock.Advance(back);
        Run(run, 30);
        run.session.MoveQueued();
        ASSERT_EQ(doc.GetFileCount(), 1);
        EXPECT_GT(doc.GetFile(0).sampleCount, stored);
        EXPECT_EQ(samples(stored), before);
        EXPECT_TRUE(run.session.Close());
    }
}

TEST_F(RecordingSessionTest, AGapWhoseNewFileCannotBeMadeStopsTheRecordingNotTheProgram)
{
    const ProgramTime due = RecordAMinuteAndEnd();
    clock.Set(due + 37);
    NoNewDataFiles calls;
    ProgramRun run(Data(), config, host);
    EXPECT_TRUE(run.session.OpenAtStart());
    EXPECT_FALSE(run.session.IsRecording());
    ASSERT_EQ(host.problems.size(), 1) << host.problems.join(u'\n').toStdString();
    EXPECT_TRUE(host.problems[0].startsWith(FormatString(9705, QString())))
        << host.problems[0].toStdString();
    // The recorded file is kept as it was; the next start begins a new recording.
    ASSERT_NE(run.session.Document(), nullptr);
    EXPECT_EQ(run.session.Document()->GetFileCount(), 1);
    EXPECT_EQ(Setting("RecordingOn", 1), 0);
    Run(run, 5);
    EXPECT_EQ(host.problems.size(), 1);
}

TEST_F(RecordingSessionTest, AFailingTickIsReportedOnceWithTheFilesOwnMessage)
{
    config.SetRecordingInterval(1);
    ProgramRun run(Data(), config, host);
    ASSERT_TRUE(run.session.Start());
    CLoggerDoc& doc = *run.session.Document();
    // Up to one sample before the file is full; the next one rolls over into a new file.
    const int perFile = doc.PointsPerFile();
    for (int s = 0; s < 2 * perFile && doc.GetFile(0).sampleCount < perFile - 1; ++s)
        Run(run, 1);
    ASSERT_EQ(doc.GetFile(0).sampleCount, perFile - 1);
    {
        FailingCalls calls;
        calls.failAllocate = ENOSPC;
        Run(run, 5);
        ASSERT_EQ(host.problems.size(), 1) << host.problems.join(u'\n').toStdString();
        EXPECT_TRUE(host.problems[0].contains(QStringLiteral(".fwa")))
            << host.problems[0].toStdString();
        EXPECT_FALSE(host.problems[0].contains(u'%'));
    }
    // Space again: the recording goes on in the next file, and a new failure is news again.
    Run(run, 3);
    EXPECT_EQ(doc.GetFileCount(), 2);
    EXPECT_EQ(doc.GetFile(0).sampleCount, perFile);
    EXPECT_TRUE(run.session.IsRecording());
    FailingCalls calls;
    calls.failAllocate = ENOSPC;
    const int filled = doc.GetFile(1).sampleCount;
    for (int s = filled; s < 2 * perFile && host.problems.size() < 2; ++s)
        Run(run, 1);
    EXPECT_EQ(host.problems.size(), 2);
}

TEST_F(RecordingSessionTest, ASecondWriterIsRefusedUntilTheFirstHasClosed)
{
    SessionHost other;
    ProgramRun first(Data(), config, host);
    ProgramRun second(Data(), config, other);
    ASSERT_TRUE(first.session.Start());

    EXPECT_FALSE(second.session.Start());
    EXPECT_FALSE(second.session.IsRecording());
    EXPECT_EQ(second.session.Document(), nullptr);
    ASSERT_EQ(other.problems.size(), 1);
    EXPECT_EQ(other.problems[0], FormatString(9702, Data(), QString::number(::getpid())));

    // The refused writer leaves the recording alone; once the first has closed, it may record.
    Run(first, 30);
    const int recorded = first.session.Document()->GetFile(0).sampleCount;
    EXPECT_GE(recorded, 2);
    EXPECT_TRUE(first.session.Close());
    EXPECT_TRUE(second.session.Start());
    EXPECT_TRUE(second.session.IsRecording());
}

TEST_F(RecordingSessionTest, ADirectoryWhoseLockFileCannotBeMadeIsRefusedWithTheCause)
{
    FailingCalls calls;
    calls.failOpen = EACCES;
    CDirectoryLock lock;
    QString refusal;
    EXPECT_FALSE(lock.Acquire(Data(), refusal));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(refusal, FormatString(9701, Data(), QString::fromLocal8Bit(std::strerror(EACCES))));
}

} // namespace
