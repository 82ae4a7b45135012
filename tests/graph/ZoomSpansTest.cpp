// The Zoom and Range sheet's arithmetic: quick begins and ends by the calendar (week starts by
// the regional first day, month and year ends) and the spin steps of a value span.
#include "graph/ZoomSpans.h"

#include <gtest/gtest.h>

namespace {

ProgramTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return MakeProgramTime(year, month, day, hour, minute, second);
}

struct QuickCase
{
    const char* name;
    ProgramTime (*quick)(ProgramTime from);
    ProgramTime from;
    ProgramTime expected;
};

// 19 July 2010 is a Monday, 25 July 2010 a Sunday.
const QuickCase kQuickCases[] = {
    {"TodayStartsAtMidnight", [](ProgramTime t) { return StartOfDay(ToCalendarRecord(t)); },
     At(2010, 7, 19, 15), At(2010, 7, 19)},
    {"WeekFromMondayOnASundayGoesBackSixDays",
     [](ProgramTime t) { return StartOfWeek(ToCalendarRecord(t), 0); }, At(2010, 7, 25, 9),
     At(2010, 7, 19)},
    {"WeekFromSundayOnASundayStaysOnTheDay",
     [](ProgramTime t) { return StartOfWeek(ToCalendarRecord(t), 6); }, At(2010, 7, 25, 9),
     At(2010, 7, 25)},
    {"WeekFromSundayOnAMondayGoesBackOneDay",
     [](ProgramTime t) { return StartOfWeek(ToCalendarRecord(t), 6); }, At(2010, 7, 19, 9),
     At(2010, 7, 18)},
    {"MonthStartsOnItsFirstDay", [](ProgramTime t) { return StartOfMonth(ToCalendarRecord(t)); },
     At(2010, 7, 19, 15), At(2010, 7, 1)},
    {"OneDayEndsAtTheLastSecondOfTheBeginsDay", [](ProgramTime t) { return EndOfDay(t); },
     At(2010, 7, 19, 15), At(2010, 7, 19, 23, 59, 59)},
    {"OneWeekFromMondayEndsOnSunday", [](ProgramTime t) { return EndOfWeek(t, 0); },
     At(2010, 7, 21, 15), At(2010, 7, 25, 23, 59, 59)},
    {"OneWeekOnTheLastDayEndsThatDay", [](ProgramTime t) { return EndOfWeek(t, 0); },
     At(2010, 7, 25, 15), At(2010, 7, 25, 23, 59, 59)},
    {"OneWeekFromSundayEndsOnSaturday", [](ProgramTime t) { return EndOfWeek(t, 6); },
     At(2010, 7, 25, 15), At(2010, 7, 31, 23, 59, 59)},
    {"OneMonthEndsOnTheMonthsLastDay", [](ProgramTime t) { return EndOfMonth(t); },
     At(2010, 2, 3, 15), At(2010, 2, 28, 23, 59, 59)},
    {"OneMonthInDecemberEndsOnNewYearsEve", [](ProgramTime t) { return EndOfMonth(t); },
     At(2010, 12, 19, 15), At(2010, 12, 31, 23, 59, 59)},
};

class QuickTimeTest : public ::testing::TestWithParam<QuickCase>
{
};

TEST_P(QuickTimeTest, GivesTheCalendarBoundary)
{
    EXPECT_EQ(GetParam().quick(GetParam().from), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ZoomSpans, QuickTimeTest, ::testing::ValuesIn(kQuickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpinScaleTest, StepsCoverTheRangeAndHoldValuesWithinIt)
{
    const SpinScale half{0, 100, 0.5};
    EXPECT_EQ(half.StepCount(), 201);
    // The top of the bar lies one step past the range and gives its maximum.
    EXPECT_EQ(half.Value(201), 100);
    EXPECT_EQ(half.Value(200), 100);
    EXPECT_EQ(half.Value(3), 1.5);
    EXPECT_EQ(half.Value(-1), 0);
    // A value between steps takes the step above it; one outside the range its end.
    EXPECT_EQ(half.Position(1.2), 3);
    EXPECT_EQ(half.Position(1.5), 3);
    EXPECT_EQ(half.Position(-40), 0);
    EXPECT_EQ(half.Position(250), 200);

    const SpinScale offset{-20, 80, 0.1};
    EXPECT_EQ(offset.StepCount(), 1001);
    EXPECT_EQ(offset.Position(25), 450);
    EXPECT_DOUBLE_EQ(offset.Value(450), 25);
}

} // namespace
