// The program's daylight-saving table and rule, and time texts that use it.
#include "shell/DaylightSaving.h"

#include "shell/ProgramTime.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Builds the rule that the tests below start from. Showing has to be switched on here, since a
// rule with showing off answers false even for summer dates.
CDaylightSaving Berlin()
{
    CDaylightSaving rule;
    rule.BuildFromZone(QTimeZone("Europe/Berlin"));
    rule.SetShowDaylightSaving(true);
    rule.SetMarker(" *");
    return rule;
}

struct DstCase
{
    const char* name;
    int year, month, day, hour, minute;
    bool expected;
};

class BerlinRule : public ::testing::TestWithParam<DstCase>
{
};

// Program time is local standard time: in Berlin summer time starts at 02:00 and ends at
// 02:00 standard time (03:00 summer time) on the last Sundays of March and October.
TEST_P(BerlinRule, AnswersForProgramTimes)
{
    const DstCase& c = GetParam();
    const CDaylightSaving rule = Berlin();
    EXPECT_EQ(rule.IsDaylightSaving(MakeProgramTime(c.year, c.month, c.day, c.hour, c.minute, 0)),
              c.expected);
}

// The start is inclusive and the end exclusive. On 28 March 2021, 01:59 is still winter and 02:00
// already summer; on 31 October, 01:59 is still summer and 02:00 no longer. July 2031 answers
// false although the same date in 2021 answers true, because the table does not reach that year.
INSTANTIATE_TEST_SUITE_P(
    Cases, BerlinRule,
    ::testing::Values(DstCase{"winter", 2021, 1, 15, 12, 0, false},
                      DstCase{"summer", 2021, 7, 1, 12, 0, true},
                      DstCase{"march_before_switch_day", 2021, 3, 27, 23, 59, false},
                      DstCase{"switch_day_before_two", 2021, 3, 28, 1, 59, false},
                      DstCase{"switch_day_at_two", 2021, 3, 28, 2, 0, true},
                      DstCase{"march_after_switch", 2021, 3, 29, 0, 0, true},
                      DstCase{"october_before_end_day", 2021, 10, 30, 23, 0, true},
                      DstCase{"end_day_before_two", 2021, 10, 31, 1, 59, true},
                      DstCase{"end_day_at_two", 2021, 10, 31, 2, 0, false},
                      DstCase{"before_1970", 1969, 7, 1, 12, 0, false},
                      DstCase{"after_2030", 2031, 7, 1, 12, 0, false},
                      DstCase{"year_1990", 1990, 3, 25, 2, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DaylightSaving, OffMeansNeverAndYearsWithoutRulesStayEmpty)
{
    CDaylightSaving rule = Berlin();
    rule.SetShowDaylightSaving(false);
    // The loop takes in the summer months, for which the same rule would answer true with showing
    // on.
    for (int month = 1; month <= 12; ++month)
        EXPECT_FALSE(rule.IsDaylightSaving(MakeProgramTime(2021, month, 15, 12, 0, 0)));
    // The bias is in seconds and counts from local standard time to UTC, so Berlin, one hour
    // ahead, has -3600. Switching the display off leaves it unchanged.
    EXPECT_EQ(rule.Bias(), -3600);
    // Germany had no summer time from 1950 to 1979.
    EXPECT_EQ(rule.Row(1975).startMonth, 13);
    // With start month 13 and end month 0, no month from 1 to 12 can lie between start and end, so
    // an empty year needs no flag of its own.
    EXPECT_EQ(rule.Row(1975).endMonth, 0);

    CDaylightSaving utc;
    // UTC has no clock changes, so even with showing switched on a July noon is not summer time.
    utc.BuildFromZone(QTimeZone::utc());
    utc.SetShowDaylightSaving(true);
    EXPECT_FALSE(utc.IsDaylightSaving(MakeProgramTime(2021, 7, 1, 12, 0, 0)));
}

TEST(DaylightSaving, RecurringRuleTakesTheNthOrLastWeekday)
{
    CDaylightSaving rule;
    // Last Sunday of March at 2, last Sunday of October at 2 (week 5 means the last one).
    rule.BuildFromRule({3, 5, 7, 2}, {10, 5, 7, 2});
    // The four numbers of a rule are month, week, weekday (7 is Sunday) and hour. March 2021 has
    // only four Sundays, 7, 14, 21 and 28, so week 5 has to fall back to the 28th; March 2020 has
    // a fifth one, the 29th.
    EXPECT_EQ(rule.Row(2021).startDay, 28);
    EXPECT_EQ(rule.Row(2021).endDay, 31);
    EXPECT_EQ(rule.Row(2020).startDay, 29);
    // Second Sunday of March.
    rule.BuildFromRule({3, 2, 7, 2}, {11, 1, 7, 2});
    // The second rule replaces the rows of the first in the same object: the start for 2021 moves
    // from 28 to 14 March, and the end becomes 7 November, the first Sunday of that month.
    EXPECT_EQ(rule.Row(2021).startDay, 14);
    EXPECT_EQ(rule.Row(2021).endDay, 7);
}

TEST(DaylightSaving, TimeTextIsShiftedAndMarkedInSummer)
{
    const CDaylightSaving rule = Berlin();
    // The formatter takes its rule from a program-wide setting, and this rule is a local of the
    // test. Both texts are therefore made between setting and resetting it, so that no later test
    // formats times with it.
    SetDaylightSavingRule(&rule);
    const QString summer = FormatTime(MakeProgramTime(2021, 7, 1, 12, 0, 5));
    const QString winter = FormatTime(MakeProgramTime(2021, 1, 1, 12, 0, 5));
    SetDaylightSavingRule(nullptr);
    EXPECT_TRUE(summer.endsWith(" *")) << summer.toStdString();
    // 12:00:05 standard time is shown one hour later. Two spellings are accepted because the text
    // may follow a 24-hour or a 12-hour format; the winter text contains 12:00:05 in both.
    EXPECT_TRUE(summer.contains("13:00:05") || summer.contains("1:00:05 PM"))
        << summer.toStdString();
    EXPECT_FALSE(winter.endsWith(" *")) << winter.toStdString();
    EXPECT_TRUE(winter.contains("12:00:05")) << winter.toStdString();
}

} // namespace
