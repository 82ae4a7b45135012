// The main window's commands on the built-in simulator: menus, toolbar and context menus from
// the resource library with the same enabling rules, the bars' layout kept across a restart,
// and the close sequence with its Exit Program dialog.
#include "device/DeviceModel.h"
#include "mainwnd/ui/AdvToolBar.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/MainFrm.h"
#include "mainwnd/ui/SimulatorInstallation.h"
#include "recording/ui/RecordedDataDialog.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/Logger.h"
#include "shell/MenuResource.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/LoggerUi.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_support::SimulatorInstallation;

// The program started on the simulator for one device type; ended the way the system ends it.
class RunningProgram
{
public:
    // The constructor cannot use a fatal ASSERT, so the result of start-up is kept in `started`
    // and each test checks it before it touches `frame`.
    explicit RunningProgram(const SimulatorInstallation& installation, int deviceType = 0)
        : app(installation.ProgramFile())
    {
        started = app.InitInstance({"-device", QString::number(deviceType)}, ui);
        frame = ui.MainFrame();
    }
    // Ends the program without close(), so the close sequence and its dialog do not run here. The
    // window goes first, while the application object it runs on is still set up, and ExitInstance
    // follows. This also runs after a test has closed the window itself.
    ~RunningProgram()
    {
        ui.DestroyMainWindow();
        app.ExitInstance();
    }

    // Declared before `app`, so it is built first and destroyed last: InitInstance is handed this
    // object, which has to outlive the application.
    CLoggerUi ui;
    CLoggerApp app;
    bool started = false;
    CMainFrame* frame = nullptr;
};

// The program on the simulator (device type 0) in an installation of the test's own.
class MainFrameCommands : public testing::Test
{
protected:
    // Starts the program and waits for its window; nullptr when start-up failed.
    CMainFrame* Start()
    {
        // The new program is built before the assignment drops an old one, so a second call in one
        // test would have two programs running on the same installation for a moment. A restart
        // therefore uses RunningProgram in blocks of its own.
        m_program = std::make_unique<RunningProgram>(installation);
        // The order matters: the window is not touched when start-up failed.
        if (!m_program->started || !QTest::qWaitForWindowExposed(m_program->frame))
            return nullptr;
        return m_program->frame;
    }

    SimulatorInstallation installation;

private:
    // Declared after `installation`, so the program has ended before the directories it runs in
    // are given up.
    std::unique_ptr<RunningProgram> m_program;
};

// Finds buttons by the command number kept in the action's data. The result is a list because one
// command can stand on several buttons, as the empty spaces may; it is empty when the command is
// not on the bar, so callers need a hit before they index it.
QList<QAction*> ToolbarButtons(const CMainFrame& frame, int command)
{
    QList<QAction*> buttons;
    for (QAction* action : frame.ToolBar()->ButtonActions())
        if (action->data().toInt() == command)
            buttons.append(action);
    return buttons;
}

// Runs `work` as soon as the next modal dialog has opened.
void WhenModal(std::function<void(QWidget*)> work)
{
    // The zero timer fires when events are next handled, which for a modal dialog is inside its
    // own event loop. So this must be called before the command that opens the dialog, and
    // whatever `work` refers to must live until that command returns. If no dialog is open by
    // then, `work` is dropped without a word.
    QTimer::singleShot(0, [work = std::move(work)] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            work(dialog);
    });
}

void AnswerStartRecordingWithOneSecond()
{
    WhenModal([](QWidget* dialog) {
        auto* startDialog = qobject_cast<CStartRecordingDialog*>(dialog);
        // A fatal check inside the lambda leaves the lambda alone; the test that queued it runs
        // on.
        ASSERT_NE(startDialog, nullptr);
        startDialog->SetInterval(1);
        startDialog->accept();
    });
}

// Right-clicks `widget` and returns the context menu that opened.
QMenu* RightClick(QWidget* widget)
{
    // sendEvent delivers the event at once, so the menu is already open when the search below
    // begins. The position is given twice, in the widget's own coordinates and in the screen's.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
    // An open menu is a top-level window of its own. The first visible one is taken, so a test has
    // to close a menu before it right-clicks again.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

QStringList CommandsOf(const QMenu& menu)
{
    // The object names are "c" and the command number, such as "c32825", so a test can compare a
    // menu's content and order without its texts.
    QStringList names;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            names.append(action->objectName());
    return names;
}

TEST_F(MainFrameCommands, MenusAndToolbarComeFromTheResourceLibrary)
{
    CMainFrame* started = Start();
    ASSERT_NE(started, nullptr);
    CMainFrame& frame = *started;

    QStringList titles;
    for (QAction* action : frame.menuBar()->actions())
        titles.append(action->text());
    QStringList expected;
    // Comparing whole lists checks the number and the order of the popups as well as their texts.
    for (const MenuItemResource& popup : LoadMenuResource(5303).popups)
        expected.append(popup.text);
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(frame.MenuId(), 5303);

    // A new installation shows the default list with small buttons.
    EXPECT_EQ(frame.ToolBar()->ButtonActions().size(), 27);
    EXPECT_EQ(frame.ToolBar()->iconSize(), QSize(16, 15));
    EXPECT_EQ(frame.ToolBar()->windowTitle(), "Standard");
    // The empty spaces are buttons nobody handles.
    for (QAction* space : ToolbarButtons(frame, kEmptySpaceCommand))
        EXPECT_FALSE(space->isEnabled());

    // Calibration is never offered from a menu; the status-bar prompt is the text's first line.
    ASSERT_NE(frame.Action(CMainFrame::CalibrateCommand), nullptr);
    QMenu* tools = frame.menuBar()->actions()[4]->menu();
    // Sends the signal QMenu gives before it opens, so that whatever prepares the menu runs
    // without a popup on the screen.
    Q_EMIT tools->aboutToShow();
    EXPECT_FALSE(frame.Action(CMainFrame::CalibrateCommand)->isVisible());
    EXPECT_EQ(frame.Action(CMainFrame::StartRecordingCommand)->statusTip(),
              "Start a new recording");
    // The expected value comes from the device table, so the check holds whichever way device type
    // 0 is entered there.
    EXPECT_EQ(frame.Action(CMainFrame::PressureCommand)->isVisible(),
              GetDeviceModel(0).usesAmbientPressure != 0);
}

TEST(MainFrameMenus, PressureIsOnlyInTheMenuOfDevicesThatUseIt)
{
    int with = -1;
    int without = -1;
    // The conditional picks the variable to assign to, so each ends with the last type of its
    // kind: flags 0, 1, 0 for types 0 to 2 would give with = 1 and without = 2. A kind that does
    // not occur leaves its -1, which the checks below catch.
    for (int type = 0; type < DeviceTypeCount; ++type)
        (GetDeviceModel(type).usesAmbientPressure ? with : without) = type;
    ASSERT_GE(with, 0);
    ASSERT_GE(without, 0);
    for (const int type : {with, without}) {
        // A new installation for each type, so no settings pass from one to the other; declared
        // first, it outlives the program.
        SimulatorInstallation installation;
        RunningProgram program(installation, type);
        ASSERT_TRUE(program.started) << type;
        EXPECT_EQ(program.frame->Action(CMainFrame::PressureCommand)->isVisible(), type == with);
        // The command itself is always there for the toolbar.
        EXPECT_TRUE(program.frame->StateOf(CMainFrame::PressureCommand).enabled);
    }
}

TEST_F(MainFrameCommands, ToolbarButtonsFollowTheMenuRules)
{
    CMainFrame* started = Start();
    ASSERT_NE(started, nullptr);
    CMainFrame& frame = *started;
    // The same actions are looked at again after each change, so these checks also need the bar to
    // keep its buttons while a recording starts and stops.
    const QList<QAction*> start = ToolbarButtons(frame, CMainFrame::StartRecordingCommand);
    const QList<QAction*> stop = ToolbarButtons(frame, CMainFrame::StopRecordingCommand);
    ASSERT_EQ(start.size(), 1);
    ASSERT_EQ(stop.size(), 1);
    EXPECT_TRUE(start[0]->isEnabled());
    EXPECT_FALSE(stop[0]->isEnabled());
    // Graph commands wait for a graph window.
    EXPECT_FALSE(ToolbarButtons(frame, 32790)[0]->isEnabled());

    // Queued before the trigger, because trigger() does not come back until the dialog has been
    // answered.
    AnswerStartRecordingWithOneSecond();
    start[0]->trigger();
    ASSERT_TRUE(frame.IsRecording());
    EXPECT_FALSE(start[0]->isEnabled());
    EXPECT_TRUE(stop[0]->isEnabled());
    EXPECT_FALSE(frame.Action(CMainFrame::InterfaceCommand)->isEnabled());

    // A command that is not enabled does nothing, whatever asks for it.
    frame.OnCommand(CMainFrame::StartRecordingCommand);
    // No answer was queued for this call, so a dialog would have had nobody to close it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Stopping asks first; clicking the real Yes button takes the same way as a user's answer.
    WhenModal([](QWidget* box) {
        auto* question = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(question, nullptr);
        question->button(QMessageBox::Yes)->click();
    });
    frame.Action(CMainFrame::StopRecordingCommand)->trigger();
    EXPECT_FALSE(frame.IsRecording());
    EXPECT_TRUE(start[0]->isEnabled());
}

TEST_F(MainFrameCommands, ContextMenusOfTheBarsAndTheDocumentArea)
{
    CMainFrame* started = Start();
    ASSERT_NE(started, nullptr);
    CMainFrame& frame = *started;

    QMenu* menu = RightClick(frame.DataBar());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "CURDATABAR");
    EXPECT_EQ(CommandsOf(*menu), QStringList({"c32825", "c32813", "c32815"}));
    // Closed before the next right-click, which would otherwise find this menu still visible.
    menu->close();

    // QMdiArea is a scroll area, so its mouse input arrives at the viewport and not at the area
    // itself.
    menu = RightClick(frame.DocumentArea()->viewport());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "MAINWND");
    EXPECT_EQ(CommandsOf(*menu), QStringList({"c57650", "c57651", "c57649"}));
    menu->close();

    menu = RightClick(frame.ToolBar());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "TOOLBAR");
    // Fatal, unlike the checks above, since the first entry is used next.
    ASSERT_EQ(CommandsOf(*menu), QStringList({"c59392", "c32816"}));
    QAction* viewToolbar = menu->actions()[0];
    EXPECT_TRUE(viewToolbar->isChecked());
    viewToolbar->trigger();
    menu->close();
    EXPECT_FALSE(frame.ToolBar()->isVisible());
    // The window's own action has to agree with the bar, although the change came through the
    // context menu's entry.
    EXPECT_FALSE(frame.Action(CMainFrame::ViewToolbarCommand)->isChecked());
}

TEST_F(MainFrameCommands, TheBarsLayoutAndTheToolbarSurviveARestart)
{
    {
        RunningProgram program(installation);
        ASSERT_TRUE(program.started);
        program.frame->OnCommand(CMainFrame::ViewToolbarCommand);
        program.frame->OnCommand(CMainFrame::ViewStatusBarCommand);
        EXPECT_FALSE(program.frame->statusBar()->isVisible());
        // Nothing is being recorded, so no answer is queued: this close has to go through without
        // a dialog.
        program.frame->close();
    }
    // Read after the block, when the program has ended and its settings are on disk. The default
    // of -1 tells a missing key from a stored 0, which is the value expected for the status bar.
    const CProfile settings(installation.root.filePath("config/Sylmo/Sylmo_0_0.INI"));
    EXPECT_EQ(settings.GetInt("Toolbar", "Buttons", -1), 27);
    EXPECT_EQ(settings.GetInt("Toolbar", "StyleID", -1), 1);
    EXPECT_EQ(settings.GetInt("Toolbar", "Command0", -1), 57601);
    EXPECT_EQ(settings.GetInt("Desktop", "StatusBar", -1), 0);
    {
        // Same installation, new program: what it shows can come only from what the first run left
        // on disk.
        RunningProgram program(installation);
        ASSERT_TRUE(program.started);
        // A child counts as visible only when its window is shown too. Without this the two hidden
        // bars would prove nothing; the data bar, expected visible, is the counter-check.
        program.frame->show();
        EXPECT_FALSE(program.frame->ToolBar()->isVisible());
        EXPECT_FALSE(program.frame->statusBar()->isVisible());
        EXPECT_TRUE(program.frame->DataBar()->isVisible());
    }
}

TEST_F(MainFrameCommands, TheVendorsIdleMessageReplacesReady)
{
    // Written and closed before Start, so that the text is there when the program comes up.
    QFile oem(installation.root.filePath("program/Oem.ini"));
    ASSERT_TRUE(oem.open(QIODevice::WriteOnly));
    oem.write("[StatusbarIdleMessage]\nMessageText=Service: ACME Instruments, 555 0100\n");
    oem.close();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto* pane = frame->statusBar()->findChild<QLabel*>("MessagePane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), "Service: ACME Instruments, 555 0100");
    frame->SetStatusTextId(5820);
    EXPECT_EQ(pane->text(), LoadString(5820));
    // Clearing the text must bring back the vendor's message, not an empty pane.
    frame->ClearStatusText();
    EXPECT_EQ(pane->text(), "Service: ACME Instruments, 555 0100");
}

// Takes the place of the desktop's web browser while it lives.
class Browser : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by the slot's name through the meta-object, hence Q_OBJECT, the public
    // slot and the .moc include at the end. The handler is taken back in the destructor so that Qt
    // does not keep a pointer to a dead object.
    Browser() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl& url) { opened.append(url); }
};

TEST_F(MainFrameCommands, HelpKeysWhatsThisAndTheAboutBox)
{
    CMainFrame* started = Start();
    ASSERT_NE(started, nullptr);
    CMainFrame& frame = *started;
    Browser browser;

    QTest::keyClick(&frame, Qt::Key_F1);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("/program/Sylmo_0409.html"));
    // F1 on the window itself opens the page without a fragment; the later cases name a command
    // there.
    EXPECT_EQ(browser.opened[0].fragment(), "");

    // What's This?: the next click on a button explains its command instead of giving it.
    frame.OnCommand(CMainFrame::ContextHelpCommand);
    QAction* start = nullptr;
    for (QAction* action : frame.ToolBar()->ButtonActions())
        if (action->data().toInt() == CMainFrame::StartRecordingCommand)
            start = action;
    ASSERT_NE(start, nullptr);
    // The click goes to the button's widget, because triggering the action would bypass the mouse
    // input that this mode has to catch.
    QWidget* button = frame.ToolBar()->widgetForAction(start);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[1].fragment(), "32822");
    // No dialog and no recording: the click was used up by the help and never reached the command.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(frame.IsRecording());
    // The mode ended with that click.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // F1 on a highlighted menu item explains that item.
    QMenu* measurement = frame.menuBar()->actions()[2]->menu();
    // popup() returns at once, unlike exec(), so the test can highlight an entry and send the key
    // to the open menu.
    measurement->popup(frame.mapToGlobal(QPoint(40, 40)));
    measurement->setActiveAction(frame.Action(CMainFrame::CurrentDataCommand));
    QTest::keyClick(measurement, Qt::Key_F1);
    ASSERT_EQ(browser.opened.size(), 3);
    EXPECT_EQ(browser.opened[2].fragment(), "32820");
    EXPECT_FALSE(measurement->isVisible());

    QString aboutTitle;
    WhenModal([&aboutTitle](QWidget* dialog) {
        if (qobject_cast<CAboutDlg*>(dialog) != nullptr)
            aboutTitle = dialog->windowTitle();
        // Closes whatever dialog has opened, so a wrong one cannot hold the test; the title then
        // stays empty and the comparison fails.
        dialog->close();
    });
    frame.Action(CMainFrame::AboutCommand)->trigger();
    EXPECT_EQ(aboutTitle, "Tessaro v 1.01.0.0");
}

TEST_F(MainFrameCommands, GraphNumericShowsTheRecordingOfTheActiveWindow)
{
    // Set before the program starts, so that it sees the test's time from the beginning.
    testing_support::ManualClock clock(1'700'000'000);
    testing_support::ScopedClock useClock(clock);
    CMainFrame* started = Start();
    ASSERT_NE(started, nullptr);
    CMainFrame& frame = *started;
    EXPECT_FALSE(frame.StateOf(CMainFrame::NumericCommand).enabled);
    AnswerStartRecordingWithOneSecond();
    frame.OnCommand(CMainFrame::StartRecordingCommand);
    ASSERT_NE(frame.ActiveView(), nullptr);
    for (int tick = 0; tick < 5; ++tick) {
        // The clock moves before the tick, so that each tick finds a new second to record.
        clock.Advance(1);
        frame.OnTimerTick();
    }
    const CLoggerDoc& recording = *frame.RecordingDocument();
    ASSERT_EQ(recording.GetFileCount(), 1);
    ASSERT_GT(recording.GetFile(0).sampleCount, 0);

    QString title;
    int rows = -1;
    WhenModal([&](QWidget* dialog) {
        if (qobject_cast<CRecordedDataDialog*>(dialog) != nullptr) {
            title = dialog->windowTitle();
            rows = dialog->findChild<QTableView*>("c1326")->model()->rowCount();
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QAction* numeric = frame.Action(CMainFrame::NumericCommand);
    ASSERT_NE(numeric, nullptr);
    EXPECT_TRUE(numeric->isEnabled());
    numeric->trigger();
    EXPECT_EQ(title, "Recorded Data");
    // The table has one row more than the file has samples: 5 samples would give 6 rows.
    EXPECT_EQ(rows, 1 + recording.GetFile(0).sampleCount);
}

TEST_F(MainFrameCommands, NoInTheExitDialogKeepsTheRecordingAndThirtyTicksEndIt)
{
    CMainFrame* started = Start();
    ASSERT_NE(started, nullptr);
    CMainFrame& frame = *started;
    AnswerStartRecordingWithOneSecond();
    frame.OnCommand(CMainFrame::StartRecordingCommand);
    ASSERT_TRUE(frame.IsRecording());

    QString title;
    WhenModal([&title](QWidget* dialog) {
        title = dialog->windowTitle();
        // ESC stands for No here: close() returns false and the recording goes on.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(title.startsWith("Exit ")) << title.toStdString();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.IsRecording());

    // Left alone, the dialog closes the program after thirty ticks of the window's timer.
    int ticks = 0;
    // The ticks are given from inside the dialog's own event loop. Visibility is checked before
    // each one, so the count stops at the tick that closes the dialog; the bound of 40 ends the
    // loop if none does.
    WhenModal([&frame, &ticks](QWidget* dialog) {
        while (dialog->isVisible() && ticks < 40) {
            frame.OnTimerTick();
            ++ticks;
        }
    });
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(ticks, 30);
    EXPECT_FALSE(frame.IsRecording());
    // The fixture's program has not been ended yet, so the close itself must have stored the 0.
    EXPECT_EQ(CProfile(installation.root.filePath("config/Sylmo/Sylmo_0_0.INI"))
                  .GetInt("Record", "RecordingOn", -1),
              0);
}

} // namespace

#include "MainFrameCommandsTest.moc"
