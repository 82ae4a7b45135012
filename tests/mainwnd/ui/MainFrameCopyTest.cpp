// Edit > Copy in the main window on the built-in simulator: enabled with a document window, the
// data bar's channels offered first, the progress in the status bar, other keys held off while
// the copy runs, and ESC in the graph window cancelling a long copy.
#include "graph/ui/LoggerView.h"
#include "mainwnd/ui/MainFrm.h"
#include "mainwnd/ui/SimulatorInstallation.h"
#include "recording/DataFileFixtures.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "shell/ui/LoggerUi.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWizard>
#include <functional>
#include <gtest/gtest.h>

namespace {

void WhenModal(std::function<void(QWidget*)> work)
{
    QTimer::singleShot(0, [work = std::move(work)] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            work(dialog);
    });
}

// The checked entries of the copy wizard's column list, then Finish with the rest as shown.
void FinishCopyWizard(QStringList* checked)
{
    WhenModal([checked](QWidget* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        ASSERT_NE(wizard, nullptr);
        wizard->next();
        wizard->next();
        auto* list = Control<QListWidget>(wizard->currentPage(), 1163);
        for (int row = 0; checked != nullptr && row < list->count(); ++row)
            if (list->item(row)->checkState() == Qt::Checked)
                *checked << list->item(row)->text();
        wizard->next();
        wizard->button(QWizard::FinishButton)->click();
    });
}

TEST(MainFrameCopy, WithoutADocumentWindowThereIsNothingToCopy)
{
    CMainFrame frame;
    EXPECT_EQ(frame.ActiveView(), nullptr);
    EXPECT_FALSE(frame.StateOf(CMainFrame::EditCopyCommand).enabled);
}

TEST(MainFrameCopy, TheRecordingOfTheDataBarChannelsWithProgressAndEscape)
{
    testing_support::SimulatorInstallation installation;
    testing_support::ManualClock clock(1'700'000'000);
    testing_support::ScopedClock useClock(clock);
    CLoggerUi ui;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
    CMainFrame& frame = *ui.MainFrame();

    // The data bar shows the second switched-on channel only.
    CChannelConfig& config = *app.ChannelConfig();
    std::vector<int> on;
    for (int ch = 0; ch < ChannelCount; ++ch)
        if (config.IsChannelOn(ch))
            on.push_back(ch);
    ASSERT_GE(on.size(), 2u);
    const int shown = on[1];
    config.SetDataBarChannels(1, &shown);

    WhenModal([](QWidget* dialog) {
        auto* start = qobject_cast<CStartRecordingDialog*>(dialog);
        ASSERT_NE(start, nullptr);
        start->SetInterval(1);
        start->accept();
    });
    frame.OnCommand(CMainFrame::StartRecordingCommand);
    ASSERT_TRUE(frame.IsRecording());
    for (int tick = 0; tick < 150; ++tick) {
        clock.Advance(1);
        frame.OnTimerTick();
    }
    CLoggerView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    const CLoggerDoc& doc = view->Document();
    const int rows = doc.GetEndTime() - doc.GetStartTime() + 1;
    ASSERT_GT(rows, 120);
    QAction* copy = frame.Action(CMainFrame::EditCopyCommand);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());

    // What the status bar shows while the copy handles the window messages; on `escapeAt`
    // the user presses ESC in the graph window.
    auto* pane = frame.statusBar()->findChild<QLabel*>("MessagePane");
    ASSERT_NE(pane, nullptr);
    QStringList progress;
    QString escapeAt;
    QStringList opened;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!pane->text().startsWith("Copying") || progress.contains(pane->text()))
            return;
        progress << pane->text();
        if (pane->text() == escapeAt)
            QTest::keyClick(view, Qt::Key_Escape);
        // Other keys wait for the copy to end: F4 would open the Format dialog.
        if (progress.size() == 1) {
            WhenModal([&opened](QWidget* dialog) {
                opened << dialog->windowTitle();
                dialog->close();
            });
            QApplication::setActiveWindow(&frame);
            QTest::keyClick(view, Qt::Key_F4);
        }
    });
    watch.start(0);

    QStringList checked;
    FinishCopyWizard(&checked);
    copy->trigger();
    EXPECT_EQ(checked, QStringList({FormatString(5813, config.GetChannelName(shown))}));
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 2 + rows + 1);
    EXPECT_EQ(lines[0].split(u'\t').mid(6), QStringList({config.GetChannelName(shown)}));
    EXPECT_EQ(lines[2 + rows - 1].split(u'\t').size(), 7);
    // Every 20 rows, with the window messages handled after it.
    EXPECT_EQ(progress.size(), rows / 20) << progress.join(u'|').toStdString();
    EXPECT_EQ(pane->text(), frame.IdleMessage());
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u'|').toStdString();

    // ESC at the first progress cancels the next copy: the clipboard keeps the last one.
    escapeAt = progress.front();
    progress.clear();
    FinishCopyWizard(nullptr);
    copy->trigger();
    EXPECT_EQ(progress, QStringList({escapeAt}));
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(pane->text(), frame.IdleMessage());

    ui.DestroyMainWindow();
    app.ExitInstance();
}

} // namespace

// A data file in a window of its own offers every one of its channels, whatever the data bar
// shows, and its rows reach the clipboard.
TEST(MainFrameCopy, AFileDocumentOffersEveryChannel)
{
    testing_support::SimulatorInstallation installation;
    CLoggerUi ui;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
    CMainFrame& frame = *ui.MainFrame();
    fixtures::DataFile f;
    f.start = 1'700'000'000;
    f.intervalMs = 60000;
    f.names = {"North", "South"};
    f.rows = {{1, 2}, {3, 4}, {5, 6}};
    const QString path = installation.root.filePath("two.fwa");
    fixtures::WriteBytes(path, fixtures::Version200(f));
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    ASSERT_FALSE(frame.ActiveView()->Document().IsRecordingDoc());

    QStringList checked;
    FinishCopyWizard(&checked);
    frame.Action(CMainFrame::EditCopyCommand)->trigger();
    EXPECT_EQ(checked, QStringList({FormatString(5813, "North"), FormatString(5813, "South")}));
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 2 + 3 + 1);
    EXPECT_EQ(lines[0].split(u'\t').mid(6), QStringList({"North", "South"}));
    // The last row's values, in whatever number format the user's region has.
    const QStringList last = lines[4].split(u'\t').mid(6);
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(QString(last[0]).replace(u',', u'.').toDouble(), 5.0);
    EXPECT_EQ(QString(last[1]).replace(u',', u'.').toDouble(), 6.0);
    ui.DestroyMainWindow();
    app.ExitInstance();
}
