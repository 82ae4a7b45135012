// The Choose Time and Date dialog on the offscreen platform, driven through its control ids.
#include "recording/ui/ChooseTimeDialog.h"
#include "recording/ui/PickerTime.h"
#include "shell/ui/DialogLayout.h"
#include "support/PageTesting.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The range begins and ends in the middle of a day, so its first and last days are only partly
// allowed while the day between them is allowed in full.
constexpr ProgramTime kFirst = 1279528200; // 19 July 2010, 08:30:00
constexpr ProgramTime kLast = 1279732500;  // 21 July 2010, 17:15:00
constexpr ProgramTime kHour = 3600;
constexpr ProgramTime kDay = 24 * kHour;
constexpr ProgramTime kNoon20th = 1279627200; // 20 July 2010, 12:00:00

class ChooseTimeDialog : public ::testing::Test
{
protected:
    // Runs after the dialog member is constructed but before a test sets a range. With no bias the
    // constants above read as the clock times given beside them.
    ChooseTimeDialog() { SetStandardTimeBias(0); }

    QCalendarWidget* Calendar() { return Control<QCalendarWidget>(&dialog, 1232); }
    QDateTimeEdit* Picker() { return Control<QDateTimeEdit>(&dialog, 1233); }

    CChooseTimeDialog dialog;
};

TEST_F(ChooseTimeDialog, BothControlsAreLimitedToTheRangeAndShowTheInitialTime)
{
    ASSERT_TRUE(Calendar() && Picker());
    dialog.SetTimeRange(kFirst, kLast, kNoon20th);
    EXPECT_EQ(dialog.windowTitle(), "Choose Time and Date");
    EXPECT_EQ(Calendar()->minimumDate(), QDate(2010, 7, 19));
    EXPECT_EQ(Calendar()->maximumDate(), QDate(2010, 7, 21));
    EXPECT_EQ(Calendar()->selectedDate(), QDate(2010, 7, 20));
    EXPECT_EQ(Picker()->time(), QTime(12, 0, 0));
    EXPECT_EQ(dialog.GetTime(), kNoon20th);
    // The time picker holds the shown day's part of the range.
    EXPECT_EQ(Picker()->minimumTime(), QTime(0, 0, 0));
    EXPECT_EQ(Picker()->maximumTime(), QTime(23, 59, 59));
    // Picking an end day narrows the picker: on the first day it starts at 08:30 instead of 00:00,
    // and on the last day it stops at 17:15.
    Calendar()->setSelectedDate(QDate(2010, 7, 19));
    EXPECT_EQ(FromPickerTime(Picker()->minimumDateTime()), kFirst);
    Calendar()->setSelectedDate(QDate(2010, 7, 21));
    EXPECT_EQ(FromPickerTime(Picker()->maximumDateTime()), kLast);
}

struct PickCase
{
    const char* name;
    ProgramTime initial;
    QDate day;          // the day picked in the calendar; invalid: none
    ProgramTime chosen; // the time the dialog then gives
};

// Adds the parameter through WithParamInterface, because the fixture already derives from Test and
// TestWithParam would bring in a second Test base.
class ChooseTimePicks : public ChooseTimeDialog, public ::testing::WithParamInterface<PickCase>
{
};

TEST_P(ChooseTimePicks, GiveTheDayWithThePickersTimeWithinTheRange)
{
    const PickCase& c = GetParam();
    dialog.SetTimeRange(kFirst, kLast, c.initial);
    // Without a valid day the case checks just how the initial time is brought into the range.
    if (c.day.isValid())
        Calendar()->setSelectedDate(c.day);
    EXPECT_EQ(dialog.GetTime(), c.chosen);
    // The picker follows the chosen time.
    EXPECT_EQ(FromPickerTime(Picker()->dateTime()), c.chosen);
}

// The time of day is kept first and then limited to the range. 07:00 moved to the first day lies
// before 08:30 and becomes kFirst; 18:00 moved to the last day lies after 17:15 and becomes kLast.
// A day past the range falls back to the last day, where noon still fits and is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseTimePicks,
    ::testing::Values(
        PickCase{"InitialBeforeTheRange", kFirst - kDay, {}, kFirst},
        PickCase{"InitialAfterTheRange", kLast + kHour, {}, kLast},
        PickCase{"LaterDayKeepsTheTimeOfDay", kNoon20th, QDate(2010, 7, 21), kNoon20th + kDay},
        PickCase{"EarlierDayKeepsTheTimeOfDay", kNoon20th, QDate(2010, 7, 19), kNoon20th - kDay},
        PickCase{"FirstDayBeforeTheStart", kNoon20th - 5 * kHour, QDate(2010, 7, 19), kFirst},
        PickCase{"LastDayAfterTheEnd", kNoon20th + 6 * kHour, QDate(2010, 7, 21), kLast},
        PickCase{"DayAfterTheRangeGivesTheLastDay", kNoon20th, QDate(2010, 7, 22),
                 kNoon20th + kDay}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChooseTimeDialog, ThePickerRefusesStepsOutOfTheRange)
{
    struct Step
    {
        ProgramTime shown;
        Qt::Key key;
    };
    // Starts at the limits themselves: a step up from 17:15 on the last day, or down from 08:30 on
    // the first, would leave the range, so the time must stay as it is.
    for (const Step step : {Step{kLast, Qt::Key_Up}, Step{kFirst, Qt::Key_Down}}) {
        dialog.SetTimeRange(kFirst, kLast, step.shown);
        Picker()->setFocus();
        QTest::keyClick(Picker(), step.key);
        EXPECT_EQ(dialog.GetTime(), step.shown);
    }
}

// Runs the dialog; while it is open, another day is picked and `button` closes it.
bool RunAndClose(ProgramTime& time, int button)
{
    // RunChooseTimeDialog blocks until its dialog closes, so the work is queued beforehand and
    // runs inside the dialog's own event loop. It acts on the dialog that call opens, not on the
    // fixture's member.
    QTimer::singleShot(0, [button] {
        QWidget* open = QApplication::activeModalWidget();
        ASSERT_NE(open, nullptr);
        Control<QCalendarWidget>(open, 1232)->setSelectedDate(QDate(2010, 7, 21));
        QTest::mouseClick(Control<QPushButton>(open, button), Qt::LeftButton);
    });
    return RunChooseTimeDialog(kFirst, kLast, time, nullptr);
}

// Button 2 cancels and button 1 confirms. Both runs pick the last day, so the unchanged time after
// the first shows that the pick was dropped; the second gives noon one day later, as the time of
// day is kept.
TEST_F(ChooseTimeDialog, OkGivesTheChosenTimeAndCancelChangesNothing)
{
    ProgramTime time = kNoon20th;
    EXPECT_FALSE(RunAndClose(time, 2));
    EXPECT_EQ(time, kNoon20th);
    EXPECT_TRUE(RunAndClose(time, 1));
    EXPECT_EQ(time, kNoon20th + kDay);
}

TEST_F(ChooseTimeDialog, Screenshot)
{
    // The picture needs a fixed range and time, otherwise it would not be the same from run to
    // run.
    dialog.SetTimeRange(kFirst, kLast, kNoon20th);
    page_testing::SavePageScreenshot(dialog, 5023);
}

} // namespace
