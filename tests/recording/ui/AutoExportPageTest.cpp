// The Automatic Export page on the offscreen platform, driven through its control ids: the
// interval choice shown for stored settings, the path and interval given back (kept as typed,
// ".TXT" added), Browse, and the refusal of a folder that does not exist.
#include "recording/ui/AutoExportPage.h"

#include "device/ui/ModalDriver.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QLineEdit* Path(QWidget* page)
{
    return Control<QLineEdit>(page, 1011);
}
void Retype(QWidget* page, const QString& text)
{
    // The qualified name is needed: an unqualified call would find this function again, since a
    // line edit is a widget too, and recurse without end.
    page_testing::Retype(Path(page), text);
}
// Gives the id of the first checked interval button. 0 belongs to none of the four ids, so a page
// with nothing selected fails the comparison instead of passing by accident.
int Checked(QWidget* page)
{
    for (const int id : {1015, 1012, 1013, 1014}) {
        if (Control<QRadioButton>(page, id)->isChecked())
            return id;
    }
    return 0;
}

TEST(AutoExportPage, AStoredIntervalShowsAsTheNextChoiceUp)
{
    // Stored interval and the button expected for it. -1 and 0 both mean no export (1015); other
    // values round up to the next of 5, 10 and 30, so 3 shows as 5 (1012) and 7 as 10 (1013). 45
    // lies above the largest choice and stays on 30 (1014).
    const std::pair<int, int> cases[] = {{-1, 1015}, {0, 1015},  {3, 1012},  {5, 1012},
                                         {7, 1013},  {10, 1013}, {11, 1014}, {45, 1014}};
    // One page serves the whole table, so a new call of SetSettings must also replace the
    // selection left by the case before it.
    CAutoExportDialogPage page;
    for (const auto& [interval, control] : cases) {
        page.SetSettings("/data/now.txt", interval);
        EXPECT_EQ(Checked(&page), control) << interval;
    }
    EXPECT_EQ(Path(&page)->text(), "/data/now.txt");
}

struct SettingsCase
{
    const char* name;
    const char* typed; // "<dir>" stands for an existing folder
    int choice;        // control clicked
    const char* path;  // given back
    int interval;
};

// The test library finds this function through the namespace of SettingsCase, so it has to stay
// beside the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutoExportPageRun : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(AutoExportPageRun, GivesBackThePathAsTypedAndTheInterval)
{
    const SettingsCase& c = GetParam();
    QTemporaryDir dir;
    // The case table is built before a temporary folder exists, so the folder's real path is put
    // in here, for the typed text and the expected path alike.
    const auto expand = [&](const char* text) {
        return QString::fromUtf8(text).replace("<dir>", dir.path());
    };
    CAutoExportDialogPage page;
    // Starts from another path and from 30, so that a value left over from the stored settings
    // shows up as a mismatch in the cases that choose something else.
    page.SetSettings("/old/place.txt", 30);
    page.show();
    Retype(&page, expand(c.typed));
    QTest::mouseClick(Control<QRadioButton>(&page, c.choice), Qt::LeftButton);
    EXPECT_TRUE(page.Validate());
    const AutoExportSettings settings = page.GetSettings();
    EXPECT_EQ(settings.path, expand(c.path));
    EXPECT_EQ(settings.interval, c.interval);
}

// Blanks around the path go, but its inner form stays: "<dir>/Export/../Now" keeps the ".." and
// gains ".TXT", while "values.csv" keeps its own extension. Blank text gives -1 although 1012 was
// clicked, and a missing folder is accepted as long as the export is off.
INSTANTIATE_TEST_SUITE_P(
    AutoExportPage, AutoExportPageRun,
    testing::Values(SettingsCase{"MixedCaseIsKeptAndTxtAdded", "  <dir>/Export/../Now  ", 1013,
                                 "<dir>/Export/../Now.TXT", 10},
                    SettingsCase{"AnExtensionIsKept", "<dir>/values.csv", 1012, "<dir>/values.csv",
                                 5},
                    SettingsCase{"ThirtySeconds", "<dir>/Now.txt", 1014, "<dir>/Now.txt", 30},
                    SettingsCase{"OffKeepsThePath", "<dir>/Now.txt", 1015, "<dir>/Now.txt", -1},
                    SettingsCase{"AnEmptyPathTurnsTheExportOff", "   ", 1012, "", -1},
                    SettingsCase{"OffWithAMissingFolderIsAccepted", "<dir>/missing/Now.txt", 1015,
                                 "<dir>/missing/Now.txt", -1}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST(AutoExportPage, AFolderThatDoesNotExistIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Missing/Now.TXT");
    CAutoExportDialogPage page;
    page.SetSettings(QString(), 0);
    page.show();
    // Typed without an extension, while the expected message names "Now.TXT": the extension is
    // added before the folder is reported.
    Retype(&page, dir.filePath("Missing/Now"));
    QTest::mouseClick(Control<QRadioButton>(&page, 1012), Qt::LeftButton);
    QString message;
    // Has to be set up before Validate, because the message box holds up the call until it is
    // answered.
    page_testing::AnswerNextMessageBox(message);
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(message, FormatString(9742, path));
    EXPECT_TRUE(message.contains(path));
    // The focus goes back to the path so that the user can correct it at once.
    EXPECT_EQ(page.focusWidget(), Path(&page));
}

TEST(AutoExportPage, BrowseOffersTextFilesAndAcceptsANewFile)
{
    QTemporaryDir dir;
    CAutoExportDialogPage page;
    page.SetSettings(dir.filePath("old.txt"), 5);
    page.show();
    QString title, filters, start;
    // Registered before the click, which does not return until the file dialog is closed. The
    // results are carried out through the captured strings and checked afterwards.
    device_ui_testing::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filters = dialog->nameFilters().join(";;");
        start = dialog->directory().path();
        dialog->selectFile(dir.filePath("fresh.txt"));
        static_cast<QDialog*>(dialog)->accept(); // through QDialog: checks the file
    });
    QTest::mouseClick(Control<QAbstractButton>(&page, 1010), Qt::LeftButton);
    EXPECT_EQ(title, LoadString(5875));
    EXPECT_EQ(filters, "Text file (*.txt);;All files (*.*)");
    EXPECT_EQ(start, dir.path());
    // The chosen file does not exist yet; its folder does, and that is enough for Browse and for
    // the validation below.
    EXPECT_EQ(Path(&page)->text(), dir.filePath("fresh.txt"));
    EXPECT_TRUE(page.Validate());
}

TEST(AutoExportPage, Screenshot)
{
    CAutoExportDialogPage page;
    page.SetSettings("/home/anna/Export/Now.TXT", 10);
    EXPECT_EQ(page.windowTitle(), "Automatic Export");
    page_testing::SavePageScreenshot(page, 5001);
}

} // namespace
