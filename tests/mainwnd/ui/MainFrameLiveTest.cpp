// The main window running on the built-in simulator: live values in the current data bar,
// starting and stopping a recording, and the recording going on after a restart.
#include "graph/ui/LoggerView.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/MainFrm.h"
#include "mainwnd/ui/SimulatorInstallation.h"
#include "recording/EmulatorProcess.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ui/LoggerUi.h"
#include "support/ProgramRun.h"
#include "support/TestInstallation.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::BinDir;
using testing_support::SimulatorInstallation;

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

// Answers the Start Recording dialog with a one-second interval as soon as it opens.
void AnswerStartRecordingWithOneSecond()
{
    QTimer::singleShot(0, [] {
        if (auto* dialog =
                qobject_cast<CStartRecordingDialog*>(QApplication::activeModalWidget())) {
            dialog->SetInterval(1);
            dialog->accept();
        }
    });
}

int SampleCount(const CLoggerDoc& document)
{
    int total = 0;
    for (int i = 0; i < document.GetFileCount(); ++i)
        total += document.GetFile(i).sampleCount;
    return total;
}

TEST(MainFrameLive, ARecordingStartedInTheWindowGoesOnAfterTheProgramWasEnded)
{
    SimulatorInstallation installation;
    testing_support::ManualClock clock(1'700'000'000);
    testing_support::ScopedClock useClock(clock);
    int recordedBefore = 0;
    {
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        CMainFrame* frame = ui.MainFrame();
        AnswerStartRecordingWithOneSecond();
        frame->Action(CMainFrame::StartRecordingCommand)->trigger();
        ASSERT_TRUE(frame->IsRecording());
        EXPECT_FALSE(frame->Action(CMainFrame::StartRecordingCommand)->isEnabled());
        EXPECT_TRUE(frame->Action(CMainFrame::StopRecordingCommand)->isEnabled());
        EXPECT_FALSE(frame->Action(CMainFrame::InterfaceCommand)->isEnabled());
        for (int tick = 0; tick < 10; ++tick) {
            clock.Advance(1);
            frame->OnTimerTick();
        }
        ASSERT_NE(frame->RecordingDocument(), nullptr);
        recordedBefore = SampleCount(*frame->RecordingDocument());
        EXPECT_GE(recordedBefore, 8);
        // The system ends the program: no close sequence, the recording stays on.
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
    EXPECT_EQ(CProfile(installation.root.filePath("config/Sylmo/Sylmo_0_0.INI"))
                  .GetInt("Record", "RecordingOn", 0),
              1);
    clock.Advance(5);
    {
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        CMainFrame* frame = ui.MainFrame();
        ASSERT_TRUE(frame->IsRecording());
        ASSERT_NE(frame->RecordingDocument(), nullptr);
        EXPECT_GE(SampleCount(*frame->RecordingDocument()), recordedBefore);
        for (int tick = 0; tick < 12; ++tick) {
            clock.Advance(1);
            frame->OnTimerTick();
        }
        EXPECT_GE(SampleCount(*frame->RecordingDocument()), recordedBefore + 8)
            << "files: " << frame->RecordingDocument()->GetFileCount();
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
}

TEST(MainFrameLive, ADirectoryAnotherProgramRecordsIntoIsReportedAndTheWindowRunsOn)
{
    SimulatorInstallation installation;
    QDir().mkpath(installation.DataDir());
    const QString link = installation.root.filePath("tty");
    EmulatorProcess emulator(link, {QStringLiteral("--device"), QStringLiteral("13")});
    ASSERT_TRUE(emulator.IsReady());
    QProcess recorder;
    testing_support::EndWithTheTest(recorder);
    recorder.start(BinDir() + "/sylmo-cli", {"record", "--device", "13", "--port", link,
                                             "--interval", "1", "--data", installation.DataDir()});
    // The recorder holds the directory from before its first data file exists.
    ASSERT_TRUE(testing_support::WaitFor(
        [&] { return !QDir(installation.DataDir()).entryList({"*.fwa"}).isEmpty(); }, 30000));
    const QString settings = installation.root.filePath("config/Sylmo/Sylmo_0_0.INI");
    {
        // The window had a recording running in that directory when it was last ended.
        CProfile window(settings);
        window.WriteInt("Record", "RecordingOn", 1);
        window.WriteInt("Record", "Pristine", 0);
        window.Flush();
    }
    const QString refusal = FormatString(9702, QDir::toNativeSeparators(installation.DataDir()),
                                         QString::number(recorder.processId()));
    {
        CLoggerUi ui;
        testing_support::RecordingDisplay problems;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        CMainFrame* frame = ui.MainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(problems.messages, QStringList{refusal});
        EXPECT_FALSE(frame->IsRecording());
        EXPECT_EQ(frame->RecordingDocument(), nullptr);

        // Starting a recording there is refused the same way; live values go on.
        AnswerStartRecordingWithOneSecond();
        frame->Action(CMainFrame::StartRecordingCommand)->trigger();
        EXPECT_EQ(problems.messages, (QStringList{refusal, refusal}));
        EXPECT_FALSE(frame->IsRecording());
        for (int tick = 0; tick < 3; ++tick)
            frame->OnTimerTick();
        EXPECT_GE(frame->DataBar()->ShownValue(0), 15.0);
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
    // The window wrote nothing of a recording it did not own, and the recorder goes on.
    EXPECT_EQ(CProfile(settings).GetInt("Record", "RecordingOn", 0), 1);
    EXPECT_EQ(recorder.state(), QProcess::Running);
}

// Closes the next modal message box as soon as it opens, and remembers its text.
void AnswerNextMessageBox(QString& text)
{
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
}

TEST(MainFrameLive, TheRecordingHasWindowsWhoseLayoutsSurviveARestart)
{
    SimulatorInstallation installation;
    testing_support::ManualClock clock(1'700'000'000);
    testing_support::ScopedClock useClock(clock);
    {
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        CMainFrame* frame = ui.MainFrame();
        EXPECT_TRUE(frame->RecordingViews().empty());
        EXPECT_FALSE(frame->Action(CMainFrame::WindowNewCommand)->isEnabled());
        AnswerStartRecordingWithOneSecond();
        frame->Action(CMainFrame::StartRecordingCommand)->trigger();
        ASSERT_EQ(frame->RecordingViews().size(), 1u);
        CLoggerView* view = frame->RecordingViews()[0];
        EXPECT_EQ(frame->MenuId(), 5305);

        // The recording's first window, without a stored layout, shows the
        // first channel of the data bar; its tile takes the channel away and puts it back.
        EXPECT_EQ(view->GetChannelCount(0, 0), 1);
        EXPECT_EQ(view->GetChannel(0, 0, 0), 0);
        Q_EMIT frame->DataBar()->ChannelCommand(CCurDataBar::FirstCommandButtonId);
        EXPECT_EQ(view->GetChannelCount(0, 0), 0);
        Q_EMIT frame->DataBar()->ChannelCommand(CCurDataBar::FirstCommandButtonId);
        EXPECT_EQ(view->GetChannelCount(0, 0), 1);
        // The graph's commands follow the active view's rules.
        EXPECT_TRUE(frame->StateOf(CLoggerView::Comment).enabled);
        EXPECT_TRUE(frame->StateOf(CLoggerView::ZoomLeftAuto).enabled);
        EXPECT_FALSE(frame->StateOf(CLoggerView::ZoomRightAuto).enabled);
        for (int tick = 0; tick < 15; ++tick) {
            clock.Advance(1);
            frame->OnTimerTick();
        }
        QDir().mkpath(BinDir() + "/../screenshots");
        EXPECT_TRUE(frame->grab().save(BinDir() + "/../screenshots/main-window-recording.png"));

        // File > Properties describes the recording.
        QString properties;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                properties = dialog->windowTitle();
                dialog->accept();
            }
        });
        frame->OnCommand(CMainFrame::PropertiesCommand);
        EXPECT_EQ(properties, "Recording Properties");

        // A second window; closing one is fine, the last one stays.
        frame->OnCommand(CMainFrame::WindowNewCommand);
        ASSERT_EQ(frame->RecordingViews().size(), 2u);
        frame->DocumentArea()->subWindowList().last()->close();
        QApplication::processEvents();
        ASSERT_EQ(frame->RecordingViews().size(), 1u);
        QString refusal;
        AnswerNextMessageBox(refusal);
        frame->DocumentArea()->subWindowList().first()->close();
        QApplication::processEvents();
        EXPECT_EQ(refusal, "The last recording window cannot be closed.");
        EXPECT_EQ(frame->RecordingViews().size(), 1u);
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
    {
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        CMainFrame* frame = ui.MainFrame();
        ASSERT_EQ(frame->RecordingViews().size(), 1u);
        EXPECT_EQ(frame->RecordingViews()[0]->GetChannelCount(0, 0), 1);
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
}

// Limits from the menu and from the Start Recording dialog: after OK the configuration is
// saved and a running recording gets a limit record.
TEST(MainFrameLive, LimitsFromTheMenuAndFromStartRecording)
{
    SimulatorInstallation installation;
    testing_support::ManualClock clock(1'700'000'000);
    testing_support::ScopedClock useClock(clock);
    CLoggerUi ui;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
    CMainFrame* frame = ui.MainFrame();
    ASSERT_TRUE(frame->Action(CMainFrame::LimitsCommand)->isEnabled());

    // In Start Recording, "Limits ..." opens the Limits dialog over it; OK there, then OK.
    bool limitsSeen = false;
    QTimer::singleShot(0, [&] {
        auto* start = qobject_cast<CStartRecordingDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(start, nullptr);
        auto* limits = start->findChild<QPushButton*>("c1353");
        ASSERT_NE(limits, nullptr);
        EXPECT_TRUE(limits->isEnabled());
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            limitsSeen = dialog != nullptr && dialog != start;
            if (auto* box = qobject_cast<QDialog*>(dialog))
                box->accept();
        });
        limits->click();
        start->SetInterval(1);
        start->accept();
    });
    frame->Action(CMainFrame::StartRecordingCommand)->trigger();
    EXPECT_TRUE(limitsSeen);
    ASSERT_TRUE(frame->IsRecording());

    const int records = frame->RecordingDocument()->GetLimitHistory().Count();
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    frame->Action(CMainFrame::LimitsCommand)->trigger();
    EXPECT_EQ(frame->RecordingDocument()->GetLimitHistory().Count(), records + 1);
    EXPECT_TRUE(QFile::exists(installation.DataDir() + "/Config.fwc"));
    ui.DestroyMainWindow();
    app.ExitInstance();
}

// A recording whose summaries were never made: the window opens it at once and has them made in
// the background, draws from the samples until they are there and then from them, the same
// picture.
TEST(MainFrameLive, AWindowDrawsARecordingAtOnceAndAgainWhenItsSummariesAreMade)
{
    SimulatorInstallation installation;
    testing_support::ManualClock clock(1'700'000'000);
    testing_support::ScopedClock useClock(clock);
    constexpr int kFiles = 5;
    constexpr int kRows = 10;
    constexpr int kSecondsApart = 2 * 3600;
    {
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        CMainFrame* frame = ui.MainFrame();
        for (int f = 0; f < kFiles; ++f) {
            AnswerStartRecordingWithOneSecond();
            frame->Action(CMainFrame::StartRecordingCommand)->trigger();
            ASSERT_TRUE(frame->IsRecording());
            for (int tick = 0; tick < kRows; ++tick) {
                clock.Advance(1);
                frame->OnTimerTick();
            }
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            frame->Action(CMainFrame::StopRecordingCommand)->trigger();
            ASSERT_FALSE(frame->IsRecording());
            clock.Advance(kSecondsApart);
        }
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
    // The files were written an hour ago, so that summaries made now are kept.
    const QDir data(installation.DataDir());
    QDir(data.filePath("Summaries")).removeRecursively();
    for (const QString& name : data.entryList(QDir::Files)) {
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }

    CLoggerUi ui;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
    CMainFrame* frame = ui.MainFrame();
    CLoggerDoc* doc = frame->RecordingDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetFileCount(), kFiles);
    if (frame->RecordingViews().empty())
        frame->OpenRecordingWindow();
    ASSERT_EQ(frame->RecordingViews().size(), 1u);
    CLoggerView* view = frame->RecordingViews()[0];
    // The summaries were asked for when the recording opened; the first picture is drawn from
    // whatever is there.
    // Entries made in the background are taken only by the window (it may have done so before
    // the view below is drawn).
    ASSERT_TRUE(doc->SummarisesInBackground());
    const QString whole = data.filePath("Summaries/Recording.whole");
    QSignalSpy redrawn(frame, &CMainFrame::SummariesRedrawn);
    view->ZoomTimeToRange(doc->GetStartTime(), doc->GetEndTime());
    const QImage first = view->grab().toImage();
    if (doc->SummariesPending()) {
        ASSERT_TRUE(redrawn.wait(60'000));
    }
    EXPECT_FALSE(doc->SummariesPending());
    EXPECT_TRUE(QFile::exists(whole));
    const QImage again = view->grab().toImage();
    EXPECT_TRUE(again == first);
    QDir().mkpath(BinDir() + "/../screenshots");
    EXPECT_TRUE(again.save(BinDir() + "/../screenshots/recording-view-five-files.png"));
    ui.DestroyMainWindow();
    app.ExitInstance();
}

} // namespace
