// The Start Recording dialog on the offscreen platform, driven through its control ids.
#include "recording/ui/StartRecordingDialog.h"
#include "shell/Messages.h"
#include "shell/ProgramTime.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The tests type into the interval field with real key presses, read the duration label, and press
// OK, Cancel or Limits. An entry is rounded up to a multiple of the smallest interval, at once in
// the label and on OK in the returned interval. An entry that is out of range or not a number
// brings up a message box instead, which PressOk answers from a timer set before the click. Until
// OK succeeds, GetInterval keeps the value given to SetInterval.
QComboBox* IntervalField(QDialog& dialog)
{
    return Control<QComboBox>(&dialog, 1355);
}

QString Information(QDialog& dialog)
{
    return Control<QLabel>(&dialog, 1354)->text();
}

void Enter(QDialog& dialog, const QString& text)
{
    QLineEdit* edit = IntervalField(dialog)->lineEdit();
    // The old text is cleared first, so an empty `text` leaves the field empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Presses OK; a message box that comes up is answered, and its text returned.
QString PressOk(QDialog& dialog)
{
    QString message;
    // Queued before the click, because a message box blocks the click until it is answered. If no
    // box is up when the timer fires, the cast gives null and the message stays empty.
    QTimer::singleShot(0, [&message] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
    // Without a message box the timer may still be waiting; it has to run here, while the
    // `message` it refers to still exists.
    QApplication::processEvents();
    return message;
}

TEST(StartRecordingDialog, OffersThePresetsWithinTheDevicesRange)
{
    // Both ends of the range are included: 1 and 60 are offered, larger presets are not.
    CStartRecordingDialog dialog(1, 60);
    QComboBox* field = IntervalField(dialog);
    ASSERT_TRUE(field && Control<QLabel>(&dialog, 1354) && Control<QPushButton>(&dialog, 2));
    EXPECT_EQ(dialog.windowTitle(), "Start Recording");
    QStringList offered;
    for (int i = 0; i < field->count(); ++i)
        offered << field->itemText(i);
    EXPECT_EQ(offered, QStringList({"1", "2", "5", "10", "20", "30", "60"}));
    EXPECT_TRUE(field->isEditable());
}

TEST(StartRecordingDialog, ShowsTheCurrentIntervalAndItsDuration)
{
    CStartRecordingDialog dialog(1, 86400);
    // 90 is not a preset, so the field must also show values outside its list. It makes 1 minute
    // 30 seconds, hence the two parts "01" and "30".
    dialog.SetInterval(90);
    EXPECT_EQ(IntervalField(dialog)->currentText(), "90");
    EXPECT_EQ(Information(dialog), FormatDuration(90));
    EXPECT_EQ(Information(dialog), FormatString(6010, "01", "30"));
}

// An entry typed with the given smallest interval, and the seconds the label should then show.
struct EntryCase
{
    int smallest;
    const char* entered;
    int durationShown;
};

class DurationOfEntry : public testing::TestWithParam<EntryCase>
{
};

TEST_P(DurationOfEntry, IsRoundedUpToTheSmallestInterval)
{
    const EntryCase& c = GetParam();
    CStartRecordingDialog dialog(c.smallest, 86400);
    dialog.SetInterval(c.smallest);
    Enter(dialog, c.entered);
    EXPECT_EQ(Information(dialog), FormatDuration(c.durationShown));
}

// With 10 as the smallest interval 15 becomes 20 and 20 stays; with 5, 61 becomes 65. Text that is
// not a number, or none at all, shows a duration of 0.
INSTANTIATE_TEST_SUITE_P(Entries, DurationOfEntry,
                         testing::Values(EntryCase{10, "15", 20}, EntryCase{10, "20", 20},
                                         EntryCase{1, "3600", 3600}, EntryCase{5, "61", 65},
                                         EntryCase{10, "abc", 0}, EntryCase{10, "", 0}));

TEST(StartRecordingDialog, ChoosingAPresetShowsItsDuration)
{
    CStartRecordingDialog dialog(1, 86400);
    dialog.SetInterval(60);
    QComboBox* field = IntervalField(dialog);
    // Down moves from 60 to the next preset, 120, and the label must follow a choice from the list
    // just as it follows typing.
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->currentText(), "120");
    EXPECT_EQ(Information(dialog), FormatString(6010, "02", "00"));
}

TEST(StartRecordingDialog, OkReturnsTheEnteredIntervalRoundedUp)
{
    CStartRecordingDialog dialog(10, 3600);
    dialog.SetInterval(60);
    dialog.show();
    Enter(dialog, "15");
    EXPECT_EQ(PressOk(dialog), QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // 15 is rounded up to the next multiple of 10.
    EXPECT_EQ(dialog.GetInterval(), 20);
}

struct RejectedCase
{
    const char* entered;
    unsigned messageId;
};

class RejectedEntry : public testing::TestWithParam<RejectedCase>
{
};

TEST_P(RejectedEntry, KeepsTheDialogOpenWithTheStandardMessage)
{
    const RejectedCase& c = GetParam();
    CStartRecordingDialog dialog(10, 3600);
    dialog.SetInterval(60);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Enter(dialog, c.entered);
    // Only the range message takes arguments, the smallest and largest interval; the other is
    // plain text.
    const QString expected =
        c.messageId == 61713 ? FormatString(61713, "10", "3600") : LoadString(c.messageId);
    EXPECT_EQ(PressOk(dialog), expected);
    EXPECT_TRUE(dialog.isVisible());
    // The rejected entry stays in the field fully selected, so that typing replaces it.
    EXPECT_EQ(IntervalField(dialog)->lineEdit()->selectedText(), c.entered);
    EXPECT_EQ(dialog.GetInterval(), 60);
}

// 5 and 3601 lie just outside 10 to 3600. -10 is still a number and gets the range message, while
// "ten" gets the one for text that is not a number.
INSTANTIATE_TEST_SUITE_P(Entries, RejectedEntry,
                         testing::Values(RejectedCase{"5", 61713}, RejectedCase{"3601", 61713},
                                         RejectedCase{"-10", 61713}, RejectedCase{"ten", 61712}));

TEST(StartRecordingDialog, CancelKeepsTheInterval)
{
    CStartRecordingDialog dialog(1, 86400);
    dialog.SetInterval(60);
    dialog.show();
    // The typed 120 lives only in the field; Cancel must not carry it over into the interval.
    Enter(dialog, "120");
    QTest::mouseClick(Control<QPushButton>(&dialog, 2), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.GetInterval(), 60);
}

TEST(StartRecordingDialog, LimitsButtonAsksForTheLimitsDialog)
{
    CStartRecordingDialog dialog(1, 86400);
    // The spy is a connected receiver, which is what enables the button; it has to exist before
    // the dialog is shown.
    QSignalSpy limits(&dialog, &CStartRecordingDialog::LimitsRequested);
    dialog.show();
    auto* button = Control<QPushButton>(&dialog, 1353);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "&Limits ...");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(limits.count(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(StartRecordingDialog, LimitsButtonIsDisabledWhenNothingAnswersIt)
{
    // Nothing is connected to LimitsRequested here, so the button must come up disabled.
    CStartRecordingDialog dialog(1, 86400);
    dialog.show();
    auto* button = Control<QPushButton>(&dialog, 1353);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
}

} // namespace
