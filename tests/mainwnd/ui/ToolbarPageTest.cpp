// The Tool Bar page on the offscreen platform, driven through its control ids: the commands
// it offers, the edits of the position list that show on the toolbar at once, and the list
// the toolbar keeps after OK and after Cancel.
#include "mainwnd/ui/ToolbarPage.h"

#include "mainwnd/ui/AdvToolBar.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Row 0 and row 2 are commands and row 1 is a separator, command 0. The edit cases count on this
// order: row 1 lies between two commands, and row 2 is the one selected when the page opens.
const std::vector<ButtonEntry> kThree = {{57601, 0}, {0, 0}, {32822, 11}};

struct Bar
{
    // Sets the size before the buttons. The check is an EXPECT because ASSERT returns from the
    // function it stands in, which a constructor does not allow.
    explicit Bar(const std::vector<ButtonEntry>& buttons, int size = 0)
    {
        EXPECT_TRUE(toolbar.SetButtonSize(size));
        toolbar.ApplyButtons(buttons);
    }
    // The commands on the bar, 0 for a separator.
    std::vector<int> Commands() const
    {
        // Reads the actions on the bar and not its stored list, so a test sees what is shown. The
        // two can differ: an empty list is shown as one separator.
        std::vector<int> commands;
        for (QAction* action : toolbar.ButtonActions())
            commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
        return commands;
    }
    CAdvToolBar toolbar;
};

// Brings a button list into the form of Bar::Commands, without the second member of each entry, so
// that the two can be compared.
std::vector<int> CommandsOf(const std::vector<ButtonEntry>& buttons)
{
    std::vector<int> commands;
    for (const ButtonEntry& entry : buttons)
        commands.push_back(entry.command);
    return commands;
}

void Click(QWidget* page, int id)
{
    QTest::mouseClick(Control<QPushButton>(page, id), Qt::LeftButton);
}

// The commands on offer. Insert and append take the row selected here.
QListWidget* Commands(QWidget* page)
{
    return Control<QListWidget>(page, 1380);
}
// The list being edited. Its rows match page.Buttons() one to one, so a row number here is also an
// index there.
QListWidget* Positions(QWidget* page)
{
    return Control<QListWidget>(page, 1385);
}

// Selects the command row of `command` in the command list.
void SelectCommand(QWidget* page, int command)
{
    // Rows are found by their label. The loop runs to the end, so the last of several equal labels
    // would win, and without a match the old selection stays. The command must be in the table,
    // because the result of the lookup is dereferenced.
    QListWidget* list = Commands(page);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == LoadString(FindToolbarCommand(command)->label))
            list->setCurrentRow(i);
}

// One edit: the page opens on `start`, `act` works its controls, and `result` is expected in the
// page, on the bar and in the toolbar's list after OK.
struct EditCase
{
    const char* name;
    std::vector<ButtonEntry> start;
    std::function<void(QWidget*)> act;
    std::vector<ButtonEntry> result;
    // -1 when the list has become empty.
    int selected; // in the position list afterwards
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolbarPageEdit : public testing::TestWithParam<EditCase>
{
};

TEST_P(ToolbarPageEdit, ShowsOnTheToolbarAtOnceAndIsGivenBack)
{
    const EditCase& c = GetParam();
    // Declared before the page, so the toolbar is destroyed after the page that works on it.
    Bar bar(c.start);
    CToolbarDialogPage page(bar.toolbar, false);
    c.act(&page);
    EXPECT_EQ(page.Buttons(), c.result);
    EXPECT_EQ(Positions(&page)->count(), int(c.result.size()));
    EXPECT_EQ(Positions(&page)->currentRow(), c.selected);
    // An empty list still puts one separator on the bar, command 0. That separator is for show
    // only: the page and, after OK, the toolbar must both report an empty list.
    const std::vector<int> shown = c.result.empty() ? std::vector<int>{0} : CommandsOf(c.result);
    EXPECT_EQ(bar.Commands(), shown);
    // True stands for OK. The list is compared after this call, while the bar was already checked
    // before it.
    page.GiveToolbarItsList(true);
    EXPECT_EQ(bar.toolbar.GetButtons(), c.result);
}

// The buttons clicked are 1384 for insert, 1378 for append, 1382 for delete and 1381 for the
// default list. A case that selects no row works on the last entry, which is selected at opening.
INSTANTIATE_TEST_SUITE_P(
    ToolbarPage, ToolbarPageEdit,
    testing::Values(
        EditCase{"InsertGoesBeforeTheSelectedEntry",
                 kThree,
                 [](QWidget* p) {
                     SelectCommand(p, 32786);
                     // The new entry takes row 1 and pushes the separator to row 2. The selection
                     // stays with the separator, hence 2 as the expected row.
                     Positions(p)->setCurrentRow(1);
                     Click(p, 1384);
                 },
                 {{57601, 0}, {32786, 23}, {0, 0}, {32822, 11}},
                 2},
        EditCase{"AppendSelectsTheNewLastEntry",
                 kThree,
                 [](QWidget* p) {
                     SelectCommand(p, kEmptySpaceCommand);
                     // Row 0 is selected to show that append ignores the position: the entry still
                     // lands at the end, in row 3.
                     Positions(p)->setCurrentRow(0);
                     Click(p, 1378);
                 },
                 {{57601, 0}, {0, 0}, {32822, 11}, {kEmptySpaceCommand, 59}},
                 3},
        EditCase{"DeleteKeepsThePlace",
                 kThree,
                 [](QWidget* p) {
                     // With row 1 gone, the entry of row 2 moves up into its place and is
                     // selected, so the row number stays 1.
                     Positions(p)->setCurrentRow(1);
                     Click(p, 1382);
                 },
                 {{57601, 0}, {32822, 11}},
                 1},
        EditCase{"DeletingTheLastSelectsTheNewLast",
                 kThree,
                 [](QWidget* p) { Click(p, 1382); },
                 {{57601, 0}, {0, 0}},
                 1},
        EditCase{"DeletingEverythingLeavesASeparatorOnTheBar",
                 {{57601, 0}},
                 [](QWidget* p) {
                     Click(p, 1382);
                     // The second click meets a list that is already empty and must change
                     // nothing.
                     Click(p, 1382);
                 },
                 {},
                 -1},
        EditCase{
            "InsertIntoAnEmptyListDoesNothing", {}, [](QWidget* p) { Click(p, 1384); }, {}, -1},
        EditCase{"AppendToAnEmptyListAddsTheFirstEntry",
                 {},
                 [](QWidget* p) { Click(p, 1378); },
                 {{0, 0}},
                 0},
        EditCase{"DefaultTakesTheDefaultList", kThree, [](QWidget* p) { Click(p, 1381); },
                 DefaultButtonList(), 26}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(ToolbarPage, CancelPutsTheListOfTheOpeningBack)
{
    Bar bar(kThree);
    CToolbarDialogPage page(bar.toolbar, false);
    Click(&page, 1382);
    Click(&page, 1382);
    Click(&page, 1381);
    // The edits have to be on the toolbar before Cancel, or the list found afterwards would prove
    // nothing.
    EXPECT_EQ(bar.toolbar.GetButtons(), DefaultButtonList());
    // False stands for Cancel: the toolbar gets the three entries it had when the page was made,
    // although deletes and the default list came in between.
    page.GiveToolbarItsList(false);
    EXPECT_EQ(bar.toolbar.GetButtons(), kThree);
    EXPECT_EQ(bar.Commands(), CommandsOf(kThree));
}

TEST(ToolbarPage, OffersTheTableWithoutCalibrateAndPressureOnlyWhenUsed)
{
    for (const bool pressure : {false, true}) {
        // The first entry is Calibrate, which the page no longer offers but must still name. The
        // second is a number the command table does not know.
        Bar bar({{32818, 15}, {4711, 3}});
        CToolbarDialogPage page(bar.toolbar, pressure);
        QListWidget* commands = Commands(&page);
        // Pressure is the one command that depends on the flag, which makes the difference between
        // 59 and 60.
        ASSERT_EQ(commands->count(), pressure ? 60 : 59);
        QStringList labels;
        for (int i = 0; i < commands->count(); ++i)
            labels << commands->item(i)->text();
        EXPECT_EQ(labels.first(), "[Separator]");
        EXPECT_EQ(labels.last(), "Help/About...");
        EXPECT_FALSE(labels.contains("Tools/Calibrate..."));
        EXPECT_EQ(labels.contains("Tools/Pressure..."), pressure);
        // A stored Calibrate stays; an unknown command is labelled as a separator.
        EXPECT_EQ(Positions(&page)->item(0)->text(), "Tools/Calibrate...");
        EXPECT_EQ(Positions(&page)->item(1)->text(), "[Separator]");
        // At opening the last position and the first command are selected.
        EXPECT_EQ(Positions(&page)->currentRow(), 1);
        EXPECT_EQ(commands->currentRow(), 0);
        EXPECT_EQ(commands->visualItemRect(commands->item(1)).height(), 27);
    }
}

TEST(ToolbarPage, TheDescriptionFollowsTheCommandSelection)
{
    Bar bar(kThree);
    CToolbarDialogPage page(bar.toolbar, false);
    QLabel* description = Control<QLabel>(&page, 1383);
    // Row 0, the separator, is selected from the start, so its text is there before any click.
    EXPECT_EQ(description->text(), "Inserts a separator line between two buttons.");
    Commands(&page)->setCurrentRow(1);
    EXPECT_EQ(description->text(), "Inserts an empty space between two buttons.");
    SelectCommand(&page, 57601);
    EXPECT_EQ(description->text(), "Open an existing document");
    // Row -1 clears the selection, and the description must go with it.
    Commands(&page)->setCurrentRow(-1);
    EXPECT_EQ(description->text(), "");
}

TEST(ToolbarPage, LargeButtonsIsGivenBackAndLeftToTheSheet)
{
    Bar bar(kThree, 1);
    CToolbarDialogPage page(bar.toolbar, false);
    QCheckBox* large = Control<QCheckBox>(&page, 1387);
    EXPECT_TRUE(large->isChecked());
    EXPECT_EQ(page.ButtonSize(), 1);
    // The click changes only what the page gives back. The toolbar keeps size 1, as applying the
    // size is left to the caller.
    QTest::mouseClick(large, Qt::LeftButton);
    EXPECT_EQ(page.ButtonSize(), 0);
    EXPECT_EQ(bar.toolbar.GetButtonSize(), 1);
}

TEST(ToolbarPage, Screenshot)
{
    Bar bar(DefaultButtonList());
    CToolbarDialogPage page(bar.toolbar, true);
    page.show();
    page.adjustSize();
    // A button narrower than its size hint would cut off its label. The search by base class takes
    // in check boxes as well as push buttons.
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->objectName());
    // Saving does not create folders, so the folder is made first. mkpath also succeeds when it is
    // already there.
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    EXPECT_TRUE(page.grab().save(testing_support::BinDir() + "/../screenshots/dialog-5042.png"));
}

} // namespace
