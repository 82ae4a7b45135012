// The Options sheet in the running window: its nine pages in order, a picture of each, OK
// refused while a page refuses its input, and OK applying and keeping the settings.
#include "mainwnd/ui/OptionsSheet.h"
#include "mainwnd/ui/AdvToolBar.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/MainFrm.h"
#include "mainwnd/ui/SimulatorInstallation.h"
#include "recording/ui/AutoExportPage.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ui/LoggerUi.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::BinDir;
using testing_support::SimulatorInstallation;

class OptionsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        frame = ui.MainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        ui.DestroyMainWindow();
        app.ExitInstance();
    }

    // The automatic export page of an open sheet.
    static CAutoExportDialogPage& ExportPage(COptionsSheet& sheet)
    {
        auto* tabs = sheet.findChild<QTabWidget*>("OptionsPages");
        return *static_cast<CAutoExportDialogPage*>(tabs->widget(COptionsSheet::AutoExportPage));
    }

    // Opens the sheet with `command` and runs `work` on it while it is open.
    void WithSheet(int command, const std::function<void(COptionsSheet&)>& work)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<COptionsSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            ran = true;
            work(*sheet);
            if (sheet->isVisible())
                sheet->reject();
        });
        frame->OnCommand(command);
        EXPECT_TRUE(ran);
    }

    SimulatorInstallation installation;
    CLoggerUi ui;
    CLoggerApp app{installation.ProgramFile()};
    CMainFrame* frame = nullptr;
};

TEST_F(OptionsSheetTest, NinePagesInOrderEachOpenedByItsCommand)
{
    const struct
    {
        int command;
        int page;
        const char* title;
    } pages[] = {
        {CMainFrame::OptionsCommand, 0, "Tool Bar"},
        {CMainFrame::OptionsDataBarCommand, 1, "Current Data Bar"},
        {CMainFrame::OptionsColoursCommand, 2, "Colors"},
        {CMainFrame::OptionsGraphLinesCommand, 3, "Graph Lines"},
        {CMainFrame::OptionsUpdateIntervalCommand, 5, "Update Interval"},
        {CMainFrame::OptionsAutoExportCommand, 6, "Automatic Export"},
        {CMainFrame::OptionsUnitsCommand, 7, "Units"},
    };
    QDir().mkpath(BinDir() + "/../screenshots");
    for (const auto& p : pages)
        WithSheet(p.command, [&](COptionsSheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "Options");
            EXPECT_EQ(sheet.CurrentPage(), p.page) << p.title;
            auto* tabs = sheet.findChild<QTabWidget*>("OptionsPages");
            ASSERT_NE(tabs, nullptr);
            ASSERT_EQ(tabs->count(), 9);
            EXPECT_EQ(tabs->tabText(p.page), p.title);
            EXPECT_EQ(tabs->tabText(4), "Sound");
            EXPECT_EQ(tabs->tabText(COptionsSheet::NetworkPage), "Network");
            sheet.grab().save(BinDir() +
                              QStringLiteral("/../screenshots/options-page-%1.png").arg(p.page));
        });
}

TEST_F(OptionsSheetTest, AnExportFolderThatDoesNotExistKeepsTheSheetOpen)
{
    QString refusal;
    WithSheet(CMainFrame::OptionsCommand, [&](COptionsSheet& sheet) {
        ExportPage(sheet).SetSettings(installation.root.filePath("no/such/folder/export.txt"), 10);
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refusal = box->text();
                box->accept();
            }
        });
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.CurrentPage(), COptionsSheet::AutoExportPage);
    });
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(Settings().GetString("Record", "CurExportFile").isEmpty());
}

TEST_F(OptionsSheetTest, OkAppliesAndKeepsTheExportAsTyped)
{
    const QString path = installation.root.filePath("Export/Today");
    QDir().mkpath(installation.root.filePath("Export"));
    WithSheet(CMainFrame::OptionsAutoExportCommand, [&](COptionsSheet& sheet) {
        ExportPage(sheet).SetSettings(path, 10);
        sheet.accept();
        EXPECT_FALSE(sheet.isVisible());
    });
    // The path keeps its letter case; without an extension it gets ".TXT".
    EXPECT_EQ(Settings().GetString("Record", "CurExportFile"), path + ".TXT");
    EXPECT_EQ(Settings().GetInt("Record", "CurExportDist", 0), 10);
    frame->OnTimerTick();
    EXPECT_TRUE(QFile::exists(path + ".TXT"));
}

// What the pages did on the toolbar is undone by Cancel.
TEST_F(OptionsSheetTest, CancelGivesTheToolbarBackItsButtons)
{
    const auto before = frame->ToolBar()->GetButtons();
    WithSheet(CMainFrame::OptionsToolbarCommand, [&](COptionsSheet& sheet) {
        auto* remove = sheet.findChild<QPushButton*>("c1382");
        ASSERT_NE(remove, nullptr);
        remove->click();
        remove->click();
        EXPECT_EQ(frame->ToolBar()->GetButtons().size() + 2, before.size());
        sheet.reject();
    });
    EXPECT_EQ(frame->ToolBar()->GetButtons().size(), before.size());
}

// A unit chosen on the Units page shows in the data bar at once.
TEST_F(OptionsSheetTest, AChangedUnitShowsInTheDataBarAtOnce)
{
    WithSheet(CMainFrame::OptionsUnitsCommand, [&](COptionsSheet& sheet) {
        auto* channels = sheet.findChild<QListWidget*>("c1388");
        auto* units = sheet.findChild<QListWidget*>("c1389");
        ASSERT_NE(channels, nullptr);
        ASSERT_NE(units, nullptr);
        channels->setCurrentRow(0); // Temperature
        const QList<QListWidgetItem*> fahrenheit =
            units->findItems("Degree Fahrenheit", Qt::MatchStartsWith);
        ASSERT_EQ(fahrenheit.size(), 1);
        units->setCurrentItem(fahrenheit[0]);
        sheet.accept();
    });
    EXPECT_EQ(app.ChannelConfig()->GetUnitSymbol(0), QString::fromUtf8("\u00b0F"));
    // The bar says what it draws under its logging category.
    static QStringList drawn;
    drawn.clear();
    QLoggingCategory::setFilterRules("sylmo.databar.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { drawn.append(text); });
    frame->DataBar()->grab();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules("sylmo.databar.debug=false");
    ASSERT_FALSE(drawn.filter("tile 0: ").isEmpty());
    EXPECT_TRUE(drawn.filter("tile 0: ").first().endsWith(QString::fromUtf8("\u00b0F")))
        << drawn.join(u'\n').toStdString();
}

// Channels can be edited only on devices whose channels are editable, and not while recording;
// OK without a change of basic settings saves the channels and says nothing.
TEST(ChannelsCommand, EnabledByTheDeviceAndOkSavesTheChannels)
{
    {
        SimulatorInstallation installation;
        CLoggerUi ui;
        CLoggerApp app(installation.ProgramFile());
        ASSERT_TRUE(app.InitInstance({"-device", "0"}, ui));
        EXPECT_FALSE(ui.MainFrame()->StateOf(CMainFrame::ChannelsCommand).enabled);
        ui.DestroyMainWindow();
        app.ExitInstance();
    }
    SimulatorInstallation installation;
    CLoggerUi ui;
    CLoggerApp app(installation.ProgramFile());
    ASSERT_TRUE(app.InitInstance({"-device", "4"}, ui));
    CMainFrame* frame = ui.MainFrame();
    ASSERT_TRUE(frame->StateOf(CMainFrame::ChannelsCommand).enabled);
    QStringList boxes;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Any message box after OK would be recorded here.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        dialog->accept();
    });
    frame->OnCommand(CMainFrame::ChannelsCommand);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    // Another input for the first channel changes its basic settings: 5655 says so.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* input = dialog->findChild<QComboBox*>("c1075");
        ASSERT_NE(input, nullptr);
        ASSERT_GT(input->count(), 1);
        input->setCurrentIndex(input->currentIndex() == 0 ? 1 : 0);
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        dialog->accept();
    });
    frame->OnCommand(CMainFrame::ChannelsCommand);
    EXPECT_EQ(boxes, QStringList{LoadString(5655)});
    EXPECT_TRUE(
        QFile::exists(installation.DataDir().replace("Data_0_0", "Data_4_0") + "/Config.fwc"));
    ui.DestroyMainWindow();
    app.ExitInstance();
}

} // namespace
