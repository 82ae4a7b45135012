// The Axis Assignment and Format dialog on the offscreen platform, driven through its control
// ids: moving channels between axes and panels, limit lines, scale types and grids by mouse
// and keys, what it refuses and says, and that Cancel changes nothing.
#include "graph/ui/FormatDialog.h"

#include "device/ui/ModalDriver.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"
#include "support/ViewLayoutTesting.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using device_ui_testing::WhenModal;
using namespace view_layout_testing;

constexpr int kAvailable = 1252;
constexpr int kList[2] = {1250, 1256}, kArrow[2] = {1251, 1257};
constexpr int kDeleteChannel[2] = {1246, 1255}, kDeleteAxis[2] = {1245, 1254};
constexpr int kDeleteAll[2] = {1244, 1253};
constexpr int kAllLimits = 1248, kNoLimits = 1247;
constexpr int kLogColumn = 1, kUpperColumn = 3, kLowerColumn = 4;

QTableWidget* AxisTable(QWidget* d, int side)
{
    return Control<QTableWidget>(d, kList[side]);
}
void Click(QWidget* d, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(d, id), Qt::LeftButton);
}
void ChooseChannel(QWidget* d, int ch)
{
    QListWidget* list = Control<QListWidget>(d, kAvailable);
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == ch)
            list->setCurrentRow(row);
}
void ClickCell(QWidget* d, int side, int row, int column)
{
    QTableWidget* table = AxisTable(d, side);
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

class FormatDialog : public testing::Test
{
protected:
    // Runs the dialog on `before`, acts in it, and returns whether it was accepted.
    bool Run(const ViewLayout& before, std::function<void(QWidget*)> act)
    {
        WhenModal(act);
        return RunFormatDialog(before, test.channels, edited, nullptr);
    }

    TestChannels test;
    ViewLayout edited = MakeLayout({{{Off}, {}}}); // what no run would give
};

const ViewLayout kTwoPanels = MakeLayout({{{Temp1, Temp2}, {Hum1}}, {{Press1}, {}}});

TEST_F(FormatDialog, MovesAChannelToAnotherAxisAndPanel)
{
    // Rows of the left list: 0 (New), 1 Press1 (panel 2), 2 Temp1, 3 Temp2 (panel 1).
    ASSERT_TRUE(Run(kTwoPanels, [](QWidget* d) {
        AxisTable(d, LeftSide)->setCurrentCell(3, 2);
        Click(d, kDeleteChannel[LeftSide]);
        ChooseChannel(d, Temp2);
        AxisTable(d, RightSide)->setCurrentCell(0, 2);
        Click(d, kArrow[RightSide]); // a new right axis on panel 2
        ChooseChannel(d, Temp10);
        AxisTable(d, LeftSide)->setCurrentCell(2, 2);
        Click(d, kArrow[LeftSide]); // joins Temp1
        Click(d, 1);
    }));
    EXPECT_EQ(PanelsOf(edited), (Panels{{{Temp1, Temp10}, {Hum1}}, {{Press1}, {Temp2}}}));
    EXPECT_EQ(edited.panelCount, 2);
}

TEST_F(FormatDialog, DeletingAnAxisMovesTheAxesAboveAndEmptyPanelsGo)
{
    const ViewLayout before = MakeLayout({{{Temp1}, {Hum1}}, {{Press1}, {}}, {{Ppm1}, {HumLog}}});
    ASSERT_TRUE(Run(before, [](QWidget* d) {
        AxisTable(d, LeftSide)->setCurrentCell(2, 2); // Press1 on panel 1
        Click(d, kDeleteAxis[LeftSide]);
        Click(d, kDeleteAll[RightSide]);
        EXPECT_EQ(AxisTable(d, RightSide)->rowCount(), 1);
        EXPECT_FALSE(Control<QPushButton>(d, kDeleteAll[RightSide])->isEnabled());
        Click(d, 1);
    }));
    EXPECT_EQ(PanelsOf(edited), (Panels{{{Temp1}, {}}, {{Ppm1}, {}}}));
}

// Flags set by mouse, keys and the All/No Limits buttons.
TEST_F(FormatDialog, LimitLinesScaleTypesAndGrids)
{
    ASSERT_TRUE(Run(kTwoPanels, [](QWidget* d) {
        Click(d, kAllLimits);
        EXPECT_EQ(AxisTable(d, RightSide)->item(1, kUpperColumn)->checkState(), Qt::Checked);
        Click(d, kNoLimits);
        ClickCell(d, LeftSide, 3, kUpperColumn); // Temp2
        ClickCell(d, LeftSide, 2, kLogColumn);   // panel 1's left axis
        ClickCell(d, LeftSide, 3, kLogColumn);   // not the first row: nothing
        QTableWidget* right = AxisTable(d, RightSide);
        right->setFocus();
        right->setCurrentCell(1, kLowerColumn); // Hum1
        QTest::keyClick(right, Qt::Key_Space);
        Control<QCheckBox>(d, 1241)->click(); // time grid off
        Click(d, 1);
    }));
    EXPECT_EQ(edited.showUpperLimitLine[0][LeftSide][1], 1);
    EXPECT_EQ(edited.showUpperLimitLine[0][LeftSide][0], 0);
    EXPECT_EQ(edited.showUpperLimitLine[0][RightSide][0], 0);
    EXPECT_EQ(edited.showLowerLimitLine[0][RightSide][0], 1);
    EXPECT_EQ(edited.logarithmic[0][LeftSide], 1);
    EXPECT_EQ(edited.grid[0], 1);
    EXPECT_EQ(edited.grid[2], 0);
}

TEST_F(FormatDialog, AChannelOfAnotherUnitIsRefusedWithItsReason)
{
    const IViewChannels& c = test.channels;
    ASSERT_TRUE(Run(kTwoPanels, [&c](QWidget* d) {
        ChooseChannel(d, Hum1);
        AxisTable(d, LeftSide)->setCurrentCell(2, 2); // Temp1's axis
        EXPECT_FALSE(Control<QPushButton>(d, kArrow[LeftSide])->isEnabled());
        EXPECT_EQ(d->findChild<QLabel*>("leftNote")->text(),
                  FormatString(9765, {c.GetChannelName(Hum1), c.GetUnitSymbol(Hum1),
                                      c.GetUnitSymbol(Temp1)}));
        ChooseChannel(d, Temp2); // already on that axis
        EXPECT_FALSE(Control<QPushButton>(d, kArrow[LeftSide])->isEnabled());
        EXPECT_EQ(d->findChild<QLabel*>("leftNote")->text(),
                  FormatString(9766, c.GetChannelName(Temp2)));
        ChooseChannel(d, Hum1);
        AxisTable(d, LeftSide)->setCurrentCell(0, 2); // (New) takes any channel
        EXPECT_TRUE(Control<QPushButton>(d, kArrow[LeftSide])->isEnabled());
        EXPECT_TRUE(d->findChild<QLabel*>("leftNote")->text().isEmpty());
        Click(d, 1);
    }));
    EXPECT_EQ(PanelsOf(edited), PanelsOf(kTwoPanels));
}

// The most panels and the most channels of an axis are said when the user tries.
TEST_F(FormatDialog, FullPanelsAndFullAxesAreSaid)
{
    Panels ten;
    for (int k = 0; k < MaxPanels; ++k)
        ten.push_back({{Temp10 + k}, {}});
    List full;
    for (int k = 0; k < MaxAxisChannels; ++k)
        full.push_back(Temp10 + k);
    ten[0].right = full;
    QString panels, channels;
    ASSERT_TRUE(Run(MakeLayout(ten), [&](QWidget* d) {
        ChooseChannel(d, Temp1);
        page_testing::AnswerNextMessageBox(panels);
        Click(d, kArrow[LeftSide]); // (New)
        AxisTable(d, RightSide)->setCurrentCell(1, 2);
        page_testing::AnswerNextMessageBox(channels);
        Click(d, kArrow[RightSide]);
        Click(d, 1);
    }));
    EXPECT_EQ(panels, FormatString(5940, "10"));
    EXPECT_EQ(channels, FormatString(5939, "10"));
    EXPECT_EQ(PanelsOf(edited), ten);
}

TEST_F(FormatDialog, CancelAndEscapeChangeNothing)
{
    const ViewLayout untouched = edited;
    for (bool escape : {false, true}) {
        EXPECT_FALSE(Run(kTwoPanels, [escape](QWidget* d) {
            Click(d, kDeleteAll[LeftSide]);
            Click(d, kAllLimits);
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                Click(d, 2);
        }));
        EXPECT_EQ(PanelsOf(edited), PanelsOf(untouched));
    }
}

// Choosing a channel, moving to the right list, adding, and OK by keys alone.
TEST_F(FormatDialog, KeyboardAlone)
{
    CFormatDialog dialog(kTwoPanels, test.channels, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* available = Control<QListWidget>(&dialog, kAvailable);
    available->setFocus();
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(available, Qt::Key_Down); // HumLog
    QStringList order;
    while (QApplication::focusWidget() != AxisTable(&dialog, RightSide) && order.size() < 20) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Nothing is selected on the left yet: its deletions are skipped.
    EXPECT_EQ(order, (QStringList{"c1252", "c1251", "c1250", "c1244", "c1257"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // Hum1's axis
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(&dialog, kArrow[RightSide]));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // HumLog is on that axis now, so the arrow is off and has passed the focus on.
    AxisTable(&dialog, RightSide)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(PanelsOf(dialog.Result()),
              (Panels{{{Temp1, Temp2}, {Hum1, HumLog}}, {{Press1}, {}}}));
}

TEST_F(FormatDialog, Screenshot)
{
    CFormatDialog dialog(MakeLayout({{{Temp1, Temp2}, {Hum1, HumLog}}, {{Ppm1}, {}}}),
                         test.channels, nullptr);
    page_testing::SavePageScreenshot(dialog, 5028);
}

} // namespace
