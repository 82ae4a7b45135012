// The main window running on the built-in simulator: live values in the current data bar,
// starting and stopping a recording, and the recording going on after a restart.
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/MainFrm.h"
#include "shell/Logger.h"
#include "shell/Profile.h"
#include "shell/ui/LoggerUi.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::BinDir;
using testing_support::ScopedEnv;

// A program directory with the resource library and a Simulator.ini that selects the
// built-in simulator, and a settings folder of the test's own.
class SimulatorInstallation
{
public:
    SimulatorInstallation()
        : config("XDG_CONFIG_HOME", root.filePath("config")),
          runtime("XDG_RUNTIME_DIR", root.filePath("run"))
    {
        QDir().mkpath(root.filePath("program"));
        QDir().mkpath(root.filePath("work"));
        QFile::copy(BinDir() + "/SylmoRes_0409.so", root.filePath("program/SylmoRes_0409.so"));
        QFile ini(root.filePath("program/Simulator.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Simulator]\nUseSimulator=2\n");
        ini.close();
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(root.filePath("work"));
    }
    ~SimulatorInstallation() { QDir::setCurrent(m_oldCurrent); }
    QString ProgramFile() const { return root.filePath("program/Sylmo"); }
    QString DataDir() const { return root.filePath("work/Data_0_0"); }

    QTemporaryDir root;
    ScopedEnv config;
    ScopedEnv runtime;

private:
    QString m_oldCurrent;
};

TEST(MainFrameLive, TheBarShowsSimulatedValues)
{
    SimulatorInstallation installation;
    {
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        CMainFrame* frame = ui.MainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->DataBar(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

        // A few ticks: the simulator's temperature (15..25 degrees) reaches the first tile.
        for (int tick = 0; tick < 3; ++tick)
            frame->OnTimerTick();
        const double shown = frame->DataBar()->ShownValue(0);
        EXPECT_GE(shown, 15.0);
        EXPECT_LE(shown, 25.0);

        // The picture of the running window, for people to look at after a test run.
        QDir().mkpath(BinDir() + "/../screenshots");
        EXPECT_TRUE(frame->grab().save(BinDir() + "/../screenshots/main-window.png"));

        EXPECT_TRUE(frame->Action(CMainFrame::StartRecordingCommand)->isEnabled());
        EXPECT_FALSE(frame->Action(CMainFrame::StopRecordingCommand)->isEnabled());
        EXPECT_FALSE(frame->IsRecording());
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
}

} // namespace
