// The build time of the About box: compiler-style date and time texts read into a moment and
// written in the user's formats.
#include "shell/BuildTime.h"

#include "shell/ExceptionTools.h"

#include <gtest/gtest.h>

namespace {

// `expected` is built from a date and a time without a zone, which QDateTime takes as local time,
// so the parsed result has to be that same local moment.
struct BuildTimeCase
{
    const char* name;
    const char* date;
    const char* time;
    QDateTime expected;
};

class BuildTimeTexts : public ::testing::TestWithParam<BuildTimeCase>
{
};

TEST_P(BuildTimeTexts, AreReadIntoTheMoment)
{
    const BuildTimeCase& c = GetParam();
    EXPECT_EQ(ParseBuildTime(QString::fromLatin1(c.date), QString::fromLatin1(c.time)), c.expected);
}

// The rows hold the lenient spots of the reader: a one-digit day padded with a second blank, and
// month names in mixed case. An unknown month does not make the moment invalid: "Okt 17 2022"
// keeps its day and year and becomes 17 January 2022.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildTimeTexts,
    ::testing::Values(BuildTimeCase{"build_stamp", "Dec 16 2026", "12:27:03",
                                    QDateTime(QDate(2026, 12, 16), QTime(12, 27, 3))},
                      BuildTimeCase{"blank_padded_day", "Mar  5 2024", "09:05:59",
                                    QDateTime(QDate(2024, 3, 5), QTime(9, 5, 59))},
                      BuildTimeCase{"month_in_any_case", "sEP 30 2025", "23:59:59",
                                    QDateTime(QDate(2025, 9, 30), QTime(23, 59, 59))},
                      BuildTimeCase{"lower_case_may", "may 01 2023", "00:00:00",
                                    QDateTime(QDate(2023, 5, 1), QTime(0, 0, 0))},
                      BuildTimeCase{"unknown_month_is_january", "Okt 17 2022", "10:11:12",
                                    QDateTime(QDate(2022, 1, 17), QTime(10, 11, 12))},
                      BuildTimeCase{"month_prefix_of_full_name", "Jun 10 2021", "01:02:03",
                                    QDateTime(QDate(2021, 6, 10), QTime(1, 2, 3))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildTime, TheBuildStampOfThisProgramIsAValidMoment)
{
    const QDateTime built = BuildDateTime();
    ASSERT_TRUE(built.isValid()) << BuildTimeStamp();
    // Only a lower bound is checked, so the test keeps passing as later builds move the stamp on.
    EXPECT_GE(built.date().year(), 2024);
}

TEST(BuildTime, IsWrittenAsShortDateBlankAndTimeWithSeconds)
{
    const QDateTime moment(QDate(2026, 12, 16), QTime(14, 5, 9));
    // The locale is passed in, so the expected text does not depend on the settings of the machine
    // that runs the test.
    EXPECT_EQ(FormatBuildTime(moment, QLocale(QLocale::German, QLocale::Germany)),
              "16.12.26 14:05:09");
    const QString american =
        FormatBuildTime(moment, QLocale(QLocale::English, QLocale::UnitedStates));
    // 14:05:09 becomes 2:05:09. Start and end are checked apart because the kind of blank before
    // PM differs between versions of the locale data.
    EXPECT_TRUE(american.startsWith("12/16/26 2:05:09")) << qPrintable(american);
    EXPECT_TRUE(american.endsWith("PM")) << qPrintable(american);
}

} // namespace
