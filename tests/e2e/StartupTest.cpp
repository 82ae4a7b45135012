// The built program as a real subprocess: its window comes up, one instance per device and
// station, a data file given to a second instance opens in the first, a clean end on SIGTERM.
#include "recording/DataFileFixtures.h"
#include "shell/Profile.h"
#include "support/ProgramRun.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using testing_support::ProgramSandbox;
using testing_support::WaitFor;

// Starts a second instance and returns what it said; its exit code goes to *exitCode.
QString RunSecondInstance(const ProgramSandbox& sandbox, const QStringList& arguments,
                          int* exitCode)
{
    QProcess second;
    sandbox.Start(second, "Sylmo", arguments);
    if (!second.waitForFinished(20000)) {
        second.kill();
        second.waitForFinished();
        *exitCode = -1;
        return {};
    }
    *exitCode = second.exitCode();
    return QString::fromLocal8Bit(second.readAllStandardError());
}

void Terminate(QProcess& process)
{
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(ProgramStartup, WindowComesUpAndASecondInstanceHandsOver)
{
    ProgramSandbox sandbox;
    QProcess first;
    sandbox.Start(first, "Sylmo", {"-device", "0", "-station", "0"});
    ASSERT_TRUE(first.waitForStarted());

    // The running instance answers a second one with the title of its visible window.
    QString said;
    int exitCode = -1;
    const bool handedOver = WaitFor(
        [&] {
            if (!QFile::exists(sandbox.RuntimeDir() + "/Sylmo_0_0_Class"))
                return false;
            said = RunSecondInstance(sandbox, {}, &exitCode);
            return said.contains("its window \"Tessaro\" was brought to the front");
        },
        30000);
    ASSERT_TRUE(handedOver) << said.toStdString();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Another station is another instance and runs beside the first.
    QProcess other;
    sandbox.Start(other, "Sylmo", {"-station", "1"});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(
        WaitFor([&] { return QFile::exists(sandbox.RuntimeDir() + "/Sylmo_0_1_Class"); }, 20000));
    EXPECT_EQ(other.state(), QProcess::Running);
    EXPECT_EQ(first.state(), QProcess::Running);

    Terminate(other);
    Terminate(first);

    // A clean end saved the desktop settings, the data directory among them.
    const CProfile settings(sandbox.ConfigDir() + "/Sylmo/Sylmo_0_0.INI");
    EXPECT_EQ(settings.GetString("Desktop", "DataPath"), sandbox.DataFolder() + "/Data_0_0");
    EXPECT_TRUE(QDir(sandbox.DataFolder() + "/Data_0_0").exists());
    EXPECT_TRUE(QDir(sandbox.DataFolder() + "/Data_0_1").exists());
    // Nothing is made in the directory the program was started in.
    EXPECT_TRUE(QDir(sandbox.WorkDir()).isEmpty());
}

// A double click on a data file while the program runs starts a second instance with the file;
// the running one opens it (the path made absolute where the second one was started).
TEST(ProgramStartup, ADataFileGivenToASecondInstanceOpensInTheFirst)
{
    ProgramSandbox sandbox;
    testing_support::WriteTestFile(sandbox.ConfigDir() + "/Sylmo/Simulator.ini",
                                   "[Simulator]\nUseSimulator=2\n");
    fixtures::DataFile day;
    day.start = 1279497600; // 19 July 2010 00:00
    day.names = {"Air"};
    day.rows = {{21.5f}, {22.0f}};
    fixtures::WriteBytes(sandbox.WorkDir() + "/day.fwa", fixtures::Version200(day));
    QProcess first;
    sandbox.Start(first, "Sylmo", {"-device", "0"});
    ASSERT_TRUE(first.waitForStarted());
    // At once, while the first one may still be starting: the file waits for its window.
    ASSERT_TRUE(
        WaitFor([&] { return QFile::exists(sandbox.RuntimeDir() + "/Sylmo_0_0_Class"); }, 30000));
    int exitCode = -1;
    const QString said = RunSecondInstance(sandbox, {"day.fwa"}, &exitCode);
    EXPECT_EQ(exitCode, 0) << said.toStdString();
    const QString settings = sandbox.ConfigDir() + "/Sylmo/Sylmo_0_0.INI";
    const bool opened = WaitFor(
        [&] {
            return CProfile(settings).GetString("Recent File List", "File1") ==
                   sandbox.WorkDir() + "/day.fwa";
        },
        20000);
    EXPECT_TRUE(opened) << said.toStdString();
    Terminate(first);
}

} // namespace
