// Program time, duration texts and the small shared helpers.
#include "shell/ProgramTime.h"

#include <gtest/gtest.h>

namespace {

// Checks that calendar fields survive the way to program time and back, with the weekday worked
// out on the return trip, and that durations in seconds become short texts.
TEST(ProgramTime, MakeAndSplitGiveTheSameFields)
{
    const ProgramTime t = MakeProgramTime(2010, 7, 19, 18, 19, 58);
    const CalendarRecord r = ToCalendarRecord(t);
    EXPECT_EQ(r.year, 2010);
    EXPECT_EQ(r.month, 7);
    EXPECT_EQ(r.day, 19);
    EXPECT_EQ(r.hour, 18);
    EXPECT_EQ(r.minute, 19);
    EXPECT_EQ(r.second, 58);
    EXPECT_EQ(r.dayOfWeek, 1); // a Monday
    EXPECT_EQ(FromCalendarRecord(r), t);
}

struct DurationCase
{
    std::int64_t seconds;
    const char* text;
};

class DurationText : public ::testing::TestWithParam<DurationCase>
{
};

TEST_P(DurationText, IsWrittenWithTheTableTexts)
{
    EXPECT_EQ(FormatDuration(GetParam().seconds).toStdString(), GetParam().text);
}

// Zero and negative durations share one text. Units below the two largest shown are cut, not
// rounded: 86399 s is 23 h 59 min 59 s and gives "23 h 59 min". 3 * 86400 + 2 * 3600 gives "3
// days, 02 h".
INSTANTIATE_TEST_SUITE_P(Cases, DurationText,
                         ::testing::Values(DurationCase{0, "< 1 s"}, DurationCase{-5, "< 1 s"},
                                           DurationCase{7, "07 s"}, DurationCase{90, "01 min 30 s"},
                                           DurationCase{3600, "01 h 00 min"},
                                           DurationCase{86399, "23 h 59 min"},
                                           DurationCase{3 * 86400 + 2 * 3600, "3 days, 02 h"}));

} // namespace
