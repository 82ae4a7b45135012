// The Communication Problem, Set Pressure and Transmitting Data Blocks dialogs on the offscreen
// platform, driven through their control ids.
#include "ModalDriver.h"

#include "device/ui/DeviceDialogs.h"
#include "shell/ui/DialogLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using device_ui_testing::WhenModal;

class CommunicationProblemButton : public testing::TestWithParam<ConnectChoice>
{
};

TEST_P(CommunicationProblemButton, ClosesTheDialogWithItsId)
{
    // The enum values double as the control ids of the buttons, so one number both finds the
    // button and gives the expected result.
    const int id = static_cast<int>(GetParam());
    // The action is registered first because the dialog call below returns only after the dialog
    // has closed.
    WhenModal([id](QWidget* dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
    });
    EXPECT_EQ(RunCommunicationProblemDialog(nullptr), GetParam());
}

INSTANTIATE_TEST_SUITE_P(DeviceDialogs, CommunicationProblemButton,
                         testing::Values(ConnectChoice::Retry, ConnectChoice::Interface,
                                         ConnectChoice::Exit, ConnectChoice::Continue));

TEST(CommunicationProblem, ClosingTheWindowOrEscapeCountsAsContinue)
{
    WhenModal([](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(RunCommunicationProblemDialog(nullptr), ConnectChoice::Continue);
    WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(RunCommunicationProblemDialog(nullptr), ConnectChoice::Continue);
}

// One entry typed into the pressure field, whether OK accepts it, and the value the caller holds
// afterwards.
struct PressureCase
{
    const char* entry;
    bool integer;
    int stored; // after OK, or the value kept when the entry was refused and Cancel followed
};

class SetPressure : public testing::TestWithParam<PressureCase>
{
};

// The field starts with 100000. An accepted entry closes the dialog at OK; a refused one brings up
// a message box, leaves the dialog open and needs Cancel to end it. The results are gathered
// inside the callback and checked once the dialog has returned.
TEST_P(SetPressure, StoresOnlyAnInteger)
{
    const PressureCase& test = GetParam();
    QString shown, refusal;
    bool openAfterRefusal = false;
    WhenModal([&](QWidget* dialog) {
        auto* field = Control<QLineEdit>(dialog, 1432);
        shown = field->text();
        // Select all and Backspace empty the prefilled field. This also makes the empty entry a
        // real case, since typing nothing would otherwise leave 100000 in place.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, test.entry);
        if (!test.integer) {
            // Must be registered before OK is clicked: the message box opens inside that click,
            // which does not return until the box is closed.
            WhenModal([&](QWidget* box) {
                refusal = qobject_cast<QMessageBox*>(box)->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
        }
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        openAfterRefusal = dialog->isVisible();
        // Without this Cancel a refused entry would leave the dialog open and the test waiting for
        // it.
        if (openAfterRefusal)
            QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    int pascal = 100000;
    EXPECT_EQ(RunSetPressureDialog(pascal, nullptr), test.integer);
    EXPECT_EQ(shown, "100000");
    EXPECT_EQ(pascal, test.stored);
    EXPECT_EQ(openAfterRefusal, !test.integer);
    EXPECT_EQ(refusal, test.integer ? QString() : QStringLiteral("Please enter an integer."));
}

// The value must be a plain whole number that fits an int: 99999999999 is above 2147483647 and is
// refused. "1e5" is refused too, although it equals 100000; the 100000 expected there is the value
// kept from before. A negative number is accepted.
INSTANTIATE_TEST_SUITE_P(DeviceDialogs, SetPressure,
                         testing::Values(PressureCase{"101325", true, 101325},
                                         PressureCase{"1013.25", false, 100000},
                                         PressureCase{"-20", true, -20},
                                         PressureCase{"", false, 100000},
                                         PressureCase{"99999999999", false, 100000},
                                         PressureCase{"1e5", false, 100000}));

TEST(SetPressure, CancelKeepsTheValue)
{
    WhenModal([](QWidget* dialog) {
        // The field is changed before Cancel, so the test shows that an edit is discarded and not
        // merely that nothing was typed.
        QTest::keyClicks(Control<QLineEdit>(dialog, 1432), "7");
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    int pascal = 101325;
    EXPECT_FALSE(RunSetPressureDialog(pascal, nullptr));
    EXPECT_EQ(pascal, 101325);
}

// A range, a step size and a number of steps, with the bar position and label they must lead to.
struct ProgressCase
{
    int lower, upper, step, steps;
    int position; // of the bar
    const char* percent;
};

class TransmittingProgress : public testing::TestWithParam<ProgressCase>
{
};

TEST_P(TransmittingProgress, ShowsThePercentageOfTheRange)
{
    const ProgressCase& test = GetParam();
    QWidget owner;
    CTransmittingDataBlocksDialog dialog(&owner);
    dialog.SetRange(test.lower, test.upper);
    dialog.SetStep(test.step);
    for (int i = 0; i < test.steps; ++i)
        dialog.StepIt();
    EXPECT_EQ(Control<QLabel>(&dialog, 1327)->text(), test.percent);
    EXPECT_EQ(Control<QProgressBar>(&dialog, 1328)->value(), test.position);
}

// The percentage is the distance from the lower end over the width of the range, rounded down: 8
// of 9 gives 88%, and 15 in 10 to 30 gives 5 of 20, or 25%. The last case steps past the end: two
// steps of 3 make 6 of 4, or 150%, shown as 50%, while the bar stays at 3 from the first step.
// Exactly 100% is shown as such and not as 0%.
INSTANTIATE_TEST_SUITE_P(
    DeviceDialogs, TransmittingProgress,
    testing::Values(ProgressCase{0, 9, 1, 0, 0, "0%"}, ProgressCase{0, 9, 1, 3, 3, "33%"},
                    ProgressCase{0, 9, 1, 8, 8, "88%"}, ProgressCase{0, 9, 1, 9, 9, "100%"},
                    ProgressCase{10, 30, 5, 1, 15, "25%"}, ProgressCase{0, 4, 3, 2, 3, "50%"}));

TEST(TransmittingDataBlocks, DisablesTheOwnerWhileShown)
{
    QWidget owner;
    owner.show();
    {
        CTransmittingDataBlocksDialog dialog(&owner);
        dialog.show();
        EXPECT_FALSE(owner.isEnabled());
        // Qt passes the disabled state of a widget on to its children, so the dialog and its
        // Cancel button are checked apart from the owner. If they were disabled too, the transfer
        // could not be cancelled.
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_TRUE(Control<QPushButton>(&dialog, 2)->isEnabled());
        dialog.hide();
        EXPECT_TRUE(owner.isEnabled());
        // Shown a second time so that the dialog is destroyed while visible; its destruction then
        // has to enable the owner again without a hide.
        dialog.show();
        EXPECT_FALSE(owner.isEnabled());
    } // closed by going away, as the owner does when the transfer ends
    EXPECT_TRUE(owner.isEnabled());
}

TEST(TransmittingDataBlocks, CancelIsReportedOnceAndKeepsTheDialogOpen)
{
    QWidget owner;
    owner.show();
    CTransmittingDataBlocksDialog dialog(&owner);
    dialog.show();
    EXPECT_FALSE(dialog.TestCancel());
    QTest::mouseClick(Control<QPushButton>(&dialog, 2), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // The first call after the click reports the cancel and resets it, so the next one gives
    // false. A caller must act on the first true.
    EXPECT_TRUE(dialog.TestCancel());
    EXPECT_FALSE(dialog.TestCancel());

    // A key still waiting in the queue is handled by the test itself.
    QCoreApplication::postEvent(&dialog,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // No event loop runs between the post and this call, so true means that TestCancel handled the
    // queued key. Escape counts as Cancel here and does not close the dialog either.
    EXPECT_TRUE(dialog.TestCancel());
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
