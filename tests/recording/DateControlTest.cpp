// Times handed to and read from date and time controls under a daylight-saving rule.
#include "shell/DaylightSaving.h"
#include "shell/ProgramTime.h"

#include <gtest/gtest.h>

namespace {

// Converts between program time, which stays on standard time, and the fields that date and time
// controls show, with a summer-time rule in force for each test. The fixture completes its rule
// before registering it, and the conversions then find it without being passed it.
class DateControls : public ::testing::Test
{
protected:
    DateControls()
    {
        // Summer time from the last Sunday of March, 02:00, to the last Sunday of October,
        // 03:00 (standard time), one hour ahead.
        rule.BuildFromRule({3, 5, 7, 2}, {10, 5, 7, 3});
        rule.SetBias(-3600);
        rule.SetShowDaylightSaving(true);
        SetDaylightSavingRule(&rule);
    }
    // The rule is registered by address, so it must be withdrawn before the member is destroyed.
    ~DateControls() override { SetDaylightSavingRule(nullptr); }

    static CalendarRecord Fields(int year, int month, int day, int hour, int minute, int second)
    {
        CalendarRecord r;
        r.year = year;
        r.month = month;
        r.day = day;
        r.hour = hour;
        r.minute = minute;
        r.second = second;
        return r;
    }

    CDaylightSaving rule;
};

TEST_F(DateControls, SummerTimesAreShownAnHourLaterAndReadBack)
{
    const ProgramTime summer = MakeProgramTime(2010, 7, 19, 12, 0, 0);
    const CalendarRecord shown = ToControlFields(summer);
    EXPECT_EQ(shown.hour, 13);
    EXPECT_EQ(shown.day, 19);
    EXPECT_EQ(FromControlFields(shown), summer);

    // Half past eleven at night would show a wrongly added hour as a change of day.
    const ProgramTime winter = MakeProgramTime(2010, 1, 5, 23, 30, 0);
    EXPECT_EQ(ToControlFields(winter).hour, 23);
    EXPECT_EQ(FromControlFields(ToControlFields(winter)), winter);
}

TEST_F(DateControls, CalendarDaysAndCombinedTimes)
{
    // A calendar day stands for its noon as shown: 12:00 in July is 11:00 program time. The time
    // fields, here 7:08:09, are ignored.
    EXPECT_EQ(FromCalendarDay(Fields(2010, 7, 19, 0, 0, 0)),
              MakeProgramTime(2010, 7, 19, 11, 0, 0));
    EXPECT_EQ(FromCalendarDay(Fields(2010, 1, 5, 7, 8, 9)), MakeProgramTime(2010, 1, 5, 12, 0, 0));

    const ProgramTime first = MakeProgramTime(2010, 7, 1, 0, 0, 0);
    const ProgramTime last = MakeProgramTime(2010, 7, 19, 17, 0, 0);
    const CalendarRecord evening = Fields(1970, 1, 1, 18, 30, 0);
    EXPECT_EQ(CombineDayAndTime(Fields(2010, 7, 10, 0, 0, 0), evening, first, last),
              MakeProgramTime(2010, 7, 10, 17, 30, 0));
    // 18:30 shown is 17:30, past the last time of 17:00, so the result is held to the range.
    EXPECT_EQ(CombineDayAndTime(Fields(2010, 7, 19, 0, 0, 0), evening, first, last), last);
    EXPECT_EQ(CombineDayAndTime(Fields(2010, 6, 2, 0, 0, 0), evening, first, last), first);
}

} // namespace
