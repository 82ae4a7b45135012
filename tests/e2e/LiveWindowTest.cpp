// The built program in a real X session (a virtual frame buffer) reading sylmo-emulator on a
// pseudo-terminal: the emulator's values appear in the current data bar, a recording started
// through the menu with the keyboard writes samples, and after the program was ended and
// started again the recording goes on with every earlier sample kept.
#include "recording/EmulatorProcess.h"
#include "shell/Profile.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using testing_support::BinDir;
using testing_support::ProgramSandbox;
using testing_support::WaitFor;

// A virtual X display of the test's own, driven with xdotool.
class XDisplay
{
public:
    XDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        m_xdotool = QStandardPaths::findExecutable("xdotool");
        if (xvfb.isEmpty() || m_xdotool.isEmpty())
            return;
        // Xvfb picks a free display and writes its number to standard output.
        m_server.start(xvfb,
                       {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (m_server.waitForStarted() && m_server.waitForReadyRead(20000)) {
            WaitFor([this] { return m_server.canReadLine(); }, 5000);
            const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
            if (!number.isEmpty())
                m_name = ":" + number;
        }
    }
    ~XDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    bool IsReady() const { return !m_name.isEmpty(); }
    const QString& Name() const { return m_name; }

    // Runs xdotool with `arguments` and returns what it printed.
    QString Xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_name);
        tool.setProcessEnvironment(environment);
        tool.start(m_xdotool, arguments);
        tool.waitForFinished(10000);
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }
    // The first visible window whose title matches `pattern`, waiting for it to appear.
    QString WaitForWindow(const QString& pattern) const
    {
        QString id;
        WaitFor(
            [&] {
                id = Xdotool({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
                return !id.isEmpty();
            },
            20000);
        return id;
    }
    // Gives the keyboard to `window` and types `keys` (xdotool key names).
    void Keys(const QString& window, const QStringList& keys) const
    {
        Xdotool({"windowfocus", "--sync", window});
        Xdotool(QStringList{"key", "--delay", "100"} + keys);
    }

private:
    QProcess m_server;
    QString m_xdotool;
    QString m_name;
};

// The program in the display, with every value drawn in the data bar and every step of the
// graph following the recording written to its stderr.
class LiveProgram
{
public:
    LiveProgram(const ProgramSandbox& sandbox, const XDisplay& display)
    {
        QProcessEnvironment environment = sandbox.Environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", display.Name());
        environment.insert("QT_LOGGING_RULES", "sylmo.databar.debug=true;sylmo.graph.debug=true");
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(sandbox.WorkDir());
        m_process.start(BinDir() + "/Sylmo", {"-device", "13"});
    }
    ~LiveProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Everything the program wrote to stderr so far.
    const QString& Said()
    {
        m_said += QString::fromUtf8(m_process.readAllStandardError());
        return m_said;
    }
    void Terminate()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        ASSERT_TRUE(m_process.waitForFinished(20000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
    }

private:
    QProcess m_process;
    QString m_said;
};

// The samples of the recording's data files as sylmo-cli lists them, one line each.
QStringList RecordedSamples(const QString& dataDir)
{
    QStringList samples;
    const QStringList files = QDir(dataDir).entryList({"*.fwa"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QProcess dump;
        dump.start(BinDir() + "/sylmo-cli", {"dump", dataDir + "/" + file, "--csv"});
        dump.waitForFinished(20000);
        QStringList lines =
            QString::fromUtf8(dump.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst(); // the column names
        samples += lines;
    }
    return samples;
}

// The window program killed at a rollover of the recording it continues (data files of three
// samples, the moment chosen through the program's kill point): the next start keeps every
// sample that was in the files, goes on recording, and its settings list exactly the data files
// on disk. The recording is begun by sylmo-cli record and handed over through the settings.
TEST(LiveWindow, AProgramKilledAtARolloverKeepsItsSamplesAndOneRecording)
{
    ProgramSandbox sandbox;
    const QString link = sandbox.Path("tty");
    EmulatorProcess emulator(link, {"--device", "13", "--drift"});
    ASSERT_TRUE(emulator.IsReady());
    const QString dataDir = sandbox.DataFolder() + "/Data_13_0";
    QProcessEnvironment environment = sandbox.Environment();
    environment.insert("SYLMO_POINTS_PER_FILE", "3");
    {
        QProcess record;
        testing_support::EndWithTheTest(record);
        record.setProcessEnvironment(environment);
        record.start(BinDir() + "/sylmo-cli",
                     {"record", "--device", "13", "--port", link, "--interval", "1", "--data",
                      dataDir, "--seconds", "2"});
        ASSERT_TRUE(record.waitForFinished(30000));
        ASSERT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();
    }
    const QString settingsFile = sandbox.ConfigDir() + "/Sylmo/Sylmo_13_0.INI";
    QDir().mkpath(sandbox.ConfigDir() + "/Sylmo");
    ASSERT_TRUE(QFile::copy(dataDir + "/Sylmo_13_0.INI", settingsFile));
    {
        CProfile settings(settingsFile);
        settings.WriteInt("Hardware", "SerPort", 1);
        settings.WriteString("Hardware", "SerDevice", link);
        ASSERT_TRUE(settings.Flush());
    }
    const auto startProgram = [&](QProcess& program, const QProcessEnvironment& with) {
        testing_support::EndWithTheTest(program);
        program.setProcessEnvironment(with);
        program.setWorkingDirectory(sandbox.WorkDir());
        program.start(BinDir() + "/Sylmo", {"-device", "13"});
    };
    QProcessEnvironment killed = environment;
    killed.insert("SYLMO_KILL_AT", "rollover-closed");
    QProcess first;
    startProgram(first, killed);
    ASSERT_TRUE(first.waitForFinished(30000)) << "the rollover never came";
    ASSERT_EQ(first.exitStatus(), QProcess::CrashExit);
    const QStringList atTheKill = RecordedSamples(dataDir);

    QProcess next;
    startProgram(next, environment);
    ASSERT_TRUE(
        WaitFor([&] { return RecordedSamples(dataDir).size() >= atTheKill.size() + 3; }, 30000));
    ::kill(static_cast<pid_t>(next.processId()), SIGTERM);
    ASSERT_TRUE(next.waitForFinished(20000));
    EXPECT_EQ(next.exitCode(), 0);
    const QStringList after = RecordedSamples(dataDir);
    for (const QString& sample : atTheKill)
        EXPECT_TRUE(after.contains(sample)) << "lost: " << sample.toStdString();

    CProfile settings(settingsFile);
    QStringList listed;
    const int named = settings.GetInt("RecordFiles", "FileNum", 0);
    for (int i = 0; i < named; ++i)
        listed << QFileInfo(settings.GetString("RecordFiles", QString("FileName%1").arg(i)))
                      .fileName();
    listed.sort();
    EXPECT_EQ(listed.join(' ').toStdString(),
              QDir(dataDir).entryList({"*.fwa"}, QDir::Files, QDir::Name).join(' ').toStdString());
}

TEST(LiveWindow, ShowsTheInstrumentRecordsAndGoesOnAfterARestart)
{
    XDisplay display;
    if (!display.IsReady())
        GTEST_SKIP() << "Xvfb and xdotool are needed (the Makefile installs them)";
    ProgramSandbox sandbox;
    const QString link = sandbox.Path("tty");
    EmulatorProcess emulator(link, {"--device", "13", "--values", "23.25,61.5"});
    ASSERT_TRUE(emulator.IsReady());
    {
        CProfile settings(sandbox.ConfigDir() + "/Sylmo/Sylmo_13_0.INI");
        settings.WriteInt("Hardware", "SerPort", 1);
        settings.WriteString("Hardware", "SerDevice", link);
        ASSERT_TRUE(settings.Flush());
    }
    const QString dataDir = sandbox.DataFolder() + "/Data_13_0";
    QStringList before;
    {
        LiveProgram program(sandbox, display);
        ASSERT_TRUE(WaitFor(
            [&] {
                return program.Said().contains("tile 0: 23.25 °C") &&
                       program.Said().contains("tile 1: 61.500 %");
            },
            30000))
            << program.Said().right(2000).toStdString();

        const QString window = display.WaitForWindow("^Tessaro");
        ASSERT_FALSE(window.isEmpty());
        display.Keys(window, {"alt+m", "s"});
        const QString dialog = display.WaitForWindow("^Start Recording");
        ASSERT_FALSE(dialog.isEmpty());
        display.Keys(dialog, {"ctrl+a", "1", "Return"});
        ASSERT_TRUE(WaitFor([&] { return RecordedSamples(dataDir).size() >= 3; }, 30000));
        program.Terminate();
        before = RecordedSamples(dataDir);
    }
    EXPECT_EQ(
        CProfile(sandbox.ConfigDir() + "/Sylmo/Sylmo_13_0.INI").GetInt("Record", "RecordingOn", 0),
        1);
    EXPECT_TRUE(before.first().contains(",23.25,61.5,")) << before.first().toStdString();
    {
        LiveProgram program(sandbox, display);
        ASSERT_TRUE(
            WaitFor([&] { return RecordedSamples(dataDir).size() >= before.size() + 3; }, 30000))
            << program.Said().right(2000).toStdString();
        program.Terminate();
    }
    const QStringList after = RecordedSamples(dataDir);
    ASSERT_GE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "sample " << i;
}

// With the time scroll bar at its end the graph moves on by one division each time the
// recording opens a new one; a wheel notch over the time scale scrolls it back, and there it
// stays while the recording grows.
TEST(LiveWindow, TheGraphFollowsTheRecordingUntilScrolledBack)
{
    XDisplay display;
    if (!display.IsReady())
        GTEST_SKIP() << "Xvfb and xdotool are needed (the Makefile installs them)";
    ProgramSandbox sandbox;
    const QString link = sandbox.Path("tty");
    EmulatorProcess emulator(link, {"--device", "13", "--values", "23.25,61.5", "--drift"});
    ASSERT_TRUE(emulator.IsReady());
    {
        CProfile settings(sandbox.ConfigDir() + "/Sylmo/Sylmo_13_0.INI");
        settings.WriteInt("Hardware", "SerPort", 1);
        settings.WriteString("Hardware", "SerDevice", link);
        ASSERT_TRUE(settings.Flush());
    }
    LiveProgram program(sandbox, display);
    ASSERT_TRUE(WaitFor([&] { return program.Said().contains("tile 0: "); }, 30000))
        << program.Said().right(2000).toStdString();
    const QString window = display.WaitForWindow("^Tessaro");
    ASSERT_FALSE(window.isEmpty());
    display.Keys(window, {"alt+m", "s"});
    const QString dialog = display.WaitForWindow("^Start Recording");
    ASSERT_FALSE(dialog.isEmpty());
    display.Keys(dialog, {"ctrl+a", "1", "Return"});
    ASSERT_TRUE(WaitFor(
        [&] { return program.Said().contains("follow: scrolled by 1 division(s)"); }, 60000))
        << program.Said().right(2000).toStdString();

    // The wheel over the time scale, toward the start.
    const QRegularExpression scale("time scale at (-?\\d+) (-?\\d+) (\\d+) (\\d+)");
    QRegularExpressionMatch last;
    for (auto it = scale.globalMatch(program.Said()); it.hasNext();)
        last = it.next();
    ASSERT_TRUE(last.hasMatch());
    const int x = last.captured(1).toInt() + last.captured(3).toInt() / 2;
    const int y = last.captured(2).toInt() + last.captured(4).toInt() / 2;
    display.Xdotool({"mousemove", "--sync", QString::number(x), QString::number(y)});
    display.Xdotool({"click", "--repeat", "3", "--delay", "100", "5"});
    ASSERT_TRUE(
        WaitFor([&] { return program.Said().contains("follow: stays at division"); }, 20000))
        << program.Said().right(2000).toStdString();
    const qsizetype scrolledBack = program.Said().lastIndexOf("follow: stays at division");
    ASSERT_TRUE(
        WaitFor([&] { return program.Said().count("follow: stays at division") >= 3; }, 20000));
    EXPECT_EQ(program.Said().indexOf("follow: scrolled", scrolledBack), -1)
        << program.Said().mid(scrolledBack).toStdString();
    program.Terminate();
}

} // namespace
