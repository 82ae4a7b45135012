// The time axis of a recording view: zoom levels from the recording interval, zoom commands
// and when they change nothing, the range fit, growing recordings, scrolling, pixel mapping and
// the tick labels with the daylight-saving marker.
#include "graph/TimeAxis.h"

#include "shell/DaylightSaving.h"
#include "shell/Messages.h"
#include "shell/ProgramTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Midnight, so every step of the table up to one day divides the start.
const ProgramTime Day = MakeProgramTime(2010, 7, 19, 0, 0, 0);
constexpr int Minute = 60;
constexpr int Hour = 3600;

// ---- Zoom levels from the recording interval -------------------------------------------------

struct IntervalCase
{
    const char* name;
    std::int32_t interval;
    std::int32_t span; // of the recording
    std::int32_t finestStep;
    std::int32_t minStepIndex;
    // The number of usable steps from the finest to the coarsest, both counted. For a day at 10
    // minutes these are the indices 9 to 14, so 6.
    std::int32_t levels;
};

class Interval : public testing::TestWithParam<IntervalCase>
{
};

TEST_P(Interval, BecomesTheLargestStepNotAboveIt)
{
    const IntervalCase& c = GetParam();
    CTimeAxis axis;
    // The width comes first because the number of levels returned by SetRange depends on how many
    // divisions fit.
    axis.SetWidth(640);
    EXPECT_EQ(axis.SetRange(Day, Day + c.span, c.interval), c.levels);
    EXPECT_EQ(axis.GetInterval(), c.finestStep);
    EXPECT_EQ(axis.GetMinStepIndex(), c.minStepIndex);
    EXPECT_EQ(axis.GetStepIndex(), c.minStepIndex); // a new range starts at the finest step
}

// 640 px show 10 divisions; a day at 1-minute steps fits at 4 hours (6 divisions), index 14.
INSTANTIATE_TEST_SUITE_P(
    Ladder, Interval,
    testing::Values(IntervalCase{"ZeroGivesOneSecond", 0, 24 * Hour, 1, 0, 15},
                    IntervalCase{"OneSecond", 1, 24 * Hour, 1, 0, 15},
                    IntervalCase{"SevenSecondsGiveFive", 7, 24 * Hour, 5, 2, 13},
                    IntervalCase{"TenMinutes", 600, 24 * Hour, 600, 9, 6},
                    IntervalCase{"JustBelowAnHour", 3599, 24 * Hour, 1800, 11, 4},
                    IntervalCase{"FiveWeeksGiveTheLastStep", 35 * 86400, 35 * 86400, 2419200, 23,
                                 1}),
    [](const testing::TestParamInfo<IntervalCase>& info) { return info.param.name; });

// A range must not be empty or run backwards. Such an end is replaced by the start plus one
// interval, so an hour-long start offset with an end at midnight gives one minute after the start.
// SetEnd follows the same rule and leaves the start alone.
TEST(TimeAxis, EndNotAfterStartGivesOneInterval)
{
    CTimeAxis axis;
    axis.SetRange(Day + Hour, Day, 60);
    EXPECT_EQ(axis.GetRangeEnd(), Day + Hour + 60);
    axis.SetRange(Day, Day, 60);
    EXPECT_EQ(axis.GetRangeEnd(), Day + 60);
    axis.SetRange(Day, Day + Hour, 60);
    // Moving the end before the start of a valid range shortens the recording to one interval.
    axis.SetEnd(Day - Hour);
    EXPECT_EQ(axis.GetRangeEnd(), Day + 60);
}

struct WidthCase
{
    const char* name;
    std::int32_t width;
    std::int32_t visibleDivisions;
    std::int32_t divisionWidth;
};

class Width : public testing::TestWithParam<WidthCase>
{
};

// The width is divided by 64 without remainder to get the divisions, at least one, and the pixels
// are then shared among them. For 130 pixels that is 130 / 64 = 2 divisions of 130 / 2 = 65. At 40
// pixels the division would give none, so one division takes the whole width.
TEST_P(Width, HoldsWholeDivisionsOfAtLeast64Pixels)
{
    const WidthCase& c = GetParam();
    CTimeAxis axis;
    axis.SetWidth(c.width);
    EXPECT_EQ(axis.GetVisibleDivisions(), c.visibleDivisions);
    EXPECT_EQ(axis.GetDivisionWidth(), c.divisionWidth);
    // One tick more than divisions, since both edges of the plot have one.
    EXPECT_EQ(axis.GetTickCount(), c.visibleDivisions + 1);
}

INSTANTIATE_TEST_SUITE_P(Fit, Width,
                         testing::Values(WidthCase{"OneDivisionOf100", 100, 1, 100},
                                         WidthCase{"TwoDivisionsOf65", 130, 2, 65},
                                         WidthCase{"Ten", 640, 10, 64},
                                         WidthCase{"NarrowerThanADivision", 40, 1, 40},
                                         // A window shrunk to nothing still maps pixels to times.
                                         WidthCase{"Nothing", 0, 1, 1}),
                         [](const testing::TestParamInfo<WidthCase>& info) {
                             return info.param.name;
                         });

// ---- Zoom commands ---------------------------------------------------------------------------

struct ZoomCase
{
    const char* name;
    // Commands run before the tested one to reach its starting step; a new range starts at the
    // finest.
    std::vector<ZoomCommand> before;
    ZoomCommand command;
    bool changed;
    std::int32_t stepIndex;
};

class TimeZoom : public testing::TestWithParam<ZoomCase>
{
};

// 10-minute interval (finest index 9) over 11.5 hours on 640 px: 1 hour needs 12 divisions,
// 2 hours 6, so the coarsest useful index is 13.
TEST_P(TimeZoom, MovesAlongTheLadderOrReportsNoChange)
{
    const ZoomCase& c = GetParam();
    CTimeAxis axis;
    axis.SetWidth(640);
    axis.SetRange(Day, Day + 11 * Hour + 30 * Minute, 600);
    // The indices in the table rest on these two limits. If the range or the step table changes,
    // the test stops here instead of failing in every case.
    ASSERT_EQ(axis.GetMinStepIndex(), 9);
    ASSERT_EQ(axis.GetMaxStepIndex(), 13);
    for (ZoomCommand command : c.before)
        axis.Zoom(command);
    // Asked before Zoom, which moves the step; both must give the same answer.
    EXPECT_EQ(axis.CanZoom(c.command), c.changed);
    EXPECT_EQ(axis.Zoom(c.command), c.changed);
    EXPECT_EQ(axis.GetStepIndex(), c.stepIndex);
}

using Z = ZoomCommand;
// The flag is false wherever the step would stay the same, at both ends of the ladder and for a
// value that is no command. In the Medium case two steps out lead to index 11, so landing on 9 is
// a change.
INSTANTIATE_TEST_SUITE_P(
    Commands, TimeZoom,
    testing::Values(ZoomCase{"InAtFinest", {}, Z::ZoomIn, false, 9},
                    ZoomCase{"MaxAtFinest", {}, Z::ZoomMax, false, 9},
                    ZoomCase{"Out", {}, Z::ZoomOut, true, 10},
                    ZoomCase{"Min", {}, Z::ZoomMin, true, 13},
                    ZoomCase{"OutAtCoarsest", {Z::ZoomMin}, Z::ZoomOut, false, 13},
                    ZoomCase{"MinAtCoarsest", {Z::ZoomMin}, Z::ZoomMin, false, 13},
                    ZoomCase{"InFromCoarsest", {Z::ZoomMin}, Z::ZoomIn, true, 12},
                    ZoomCase{"MaxFromCoarsest", {Z::ZoomMin}, Z::ZoomMax, true, 9},
                    // Medium asks for (13 - 9) / 2 = 2, which the clamp lifts to 9.
                    ZoomCase{
                        "MediumClampedToFinest", {Z::ZoomOut, Z::ZoomOut}, Z::ZoomMedium, true, 9},
                    ZoomCase{"OtherValue", {}, ZoomCommand(9), false, 9}),
    [](const testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

TEST(TimeAxis, MediumIsHalfTheLevelsFromTheFinestStep)
{
    // 1-second interval over a day: levels 0 .. 14, Medium is index 7 (2 minutes).
    CTimeAxis axis;
    axis.SetWidth(640);
    axis.SetRange(Day, Day + 24 * Hour, 1);
    ASSERT_EQ(axis.GetMaxStepIndex(), 14);
    // The new range starts at index 0, so going to 14 / 2 = 7 is a change. Asked again the step is
    // already there, and both calls report false.
    EXPECT_TRUE(axis.Zoom(ZoomCommand::ZoomMedium));
    EXPECT_EQ(axis.GetStep(), 120);
    EXPECT_FALSE(axis.CanZoom(ZoomCommand::ZoomMedium));
    EXPECT_FALSE(axis.Zoom(ZoomCommand::ZoomMedium));
}

TEST(TimeAxis, ZoomKeepsTheCentreTime)
{
    CTimeAxis axis;
    axis.SetWidth(640);
    axis.SetRange(Day, Day + 24 * Hour, 60);
    // At one-minute steps the ten divisions show 11:55 to 12:05. After zooming out to two minutes
    // the same centre gives 11:50 to 12:10, so the scroll position has to be worked out anew.
    axis.CenterOn(Day + 12 * Hour);
    ASSERT_EQ(axis.GetCenterTime(), Day + 12 * Hour);
    ASSERT_TRUE(axis.Zoom(ZoomCommand::ZoomOut));
    EXPECT_EQ(axis.GetStep(), 120);
    EXPECT_EQ(axis.GetCenterTime(), Day + 12 * Hour);
    const TimeSpan visible = axis.GetVisibleRange();
    EXPECT_EQ(visible.first, Day + 12 * Hour - 5 * 120);
    EXPECT_EQ(visible.last, Day + 12 * Hour + 5 * 120);
}

// 90 minutes from a 10-minute boundary on 10 divisions of 64 px: 10-minute steps, 9 divisions
// stretched to 71 px, the span from the left edge.
TEST(TimeAxis, RangeFitOverNinetyMinutes)
{
    CTimeAxis axis;
    axis.SetWidth(640);
    axis.SetRange(Day, Day + 24 * Hour, 60);
    // The start is 08:10. With 5-minute steps the 90 minutes would need 18 divisions, more than
    // the 10 that fit; with 10 minutes they need 9. These share the width as 640 / 9 = 71 pixels,
    // without the remainder.
    const ProgramTime t1 = Day + 8 * Hour + 10 * Minute;
    ASSERT_TRUE(axis.ZoomToRange(t1, t1 + 90 * Minute));
    EXPECT_EQ(axis.GetStep(), 600);
    EXPECT_EQ(axis.GetVisibleDivisions(), 9);
    EXPECT_EQ(axis.GetDivisionWidth(), 71);
    EXPECT_EQ(axis.GetVisibleRange().first, t1);
    EXPECT_EQ(axis.GetVisibleRange().last, t1 + 90 * Minute);
    EXPECT_EQ(axis.PixelToTime(0), t1);
    // Ten minutes are one division, so the time falls on the stretched width and not on 64.
    EXPECT_EQ(axis.TimeToPixel(t1 + 10 * Minute), 71);

    // The next command first restores the normal divisions.
    ASSERT_TRUE(axis.Zoom(ZoomCommand::ZoomOut));
    EXPECT_EQ(axis.GetVisibleDivisions(), 10);
    EXPECT_EQ(axis.GetDivisionWidth(), 64);
    EXPECT_EQ(axis.GetStep(), 1200);
}

// Ninety minutes fit at the finest step of 10 minutes, but with 9 stretched divisions. Zooming in
// cannot refine the step, yet it restores the 10 normal divisions, so it counts as a change. The
// second call finds both already in place and reports false.
TEST(TimeAxis, AfterARangeFitEvenZoomInAtTheFinestStepChangesSomething)
{
    CTimeAxis axis;
    axis.SetWidth(640);
    axis.SetRange(Day, Day + 24 * Hour, 600);
    ASSERT_TRUE(axis.ZoomToRange(Day + 2 * Hour, Day + 3 * Hour + 30 * Minute));
    ASSERT_EQ(axis.GetStepIndex(), axis.GetMinStepIndex());
    ASSERT_EQ(axis.GetDivisionWidth(), 71);
    // Each command must be offered here, even the ones whose target is the present step, because
    // the view would still change.
    for (ZoomCommand command : {Z::ZoomIn, Z::ZoomMax, Z::ZoomOut, Z::ZoomMin, Z::ZoomMedium})
        EXPECT_TRUE(axis.CanZoom(command)) << int(command);
    EXPECT_TRUE(axis.Zoom(ZoomCommand::ZoomIn));
    EXPECT_EQ(axis.GetStepIndex(), axis.GetMinStepIndex());
    EXPECT_EQ(axis.GetDivisionWidth(), 64);
    EXPECT_FALSE(axis.Zoom(ZoomCommand::ZoomIn));
}

TEST(TimeAxis, RangeFitWiderThanTheRecordingTakesTheCoarsestStep)
{
    CTimeAxis axis;
    axis.SetWidth(640);
    axis.SetRange(Day, Day + 2 * Hour, 60);
    // Thirty days are far more than the two recorded hours. The step stops at the coarsest one
    // useful for the recording, and the normal 10 divisions stay instead of being fitted to the
    // range.
    ASSERT_TRUE(axis.ZoomToRange(Day, Day + 30 * 86400));
    EXPECT_EQ(axis.GetStepIndex(), axis.GetMaxStepIndex());
    EXPECT_EQ(axis.GetVisibleDivisions(), 10);
}

// ---- A growing recording ---------------------------------------------------------------------

struct EndCase
{
    const char* name;
    std::int32_t span;
    std::vector<ZoomCommand> zoom;
    std::int32_t scroll;
    std::int32_t newSpan;
    // 0 when the number of divisions stays the same, the number of added divisions when the view
    // can scroll by them, and -1 when it has to be redrawn without scrolling.
    std::int32_t result;
    // Counted from the left edge of the view and not from the start of the recording. With 30
    // divisions scrolled by 17 the last one has the number 12, and redrawing starts one before it,
    // at 11, which is already right of the 10 visible ones.
    std::int32_t firstDirtyDivision;
};

class GrowingRecording : public testing::TestWithParam<EndCase>
{
};

// Brings the axis to a zoom level and scroll position, moves the end and checks what the caller is
// told to redraw.
TEST_P(GrowingRecording, TellsWhatToRedraw)
{
    const EndCase& c = GetParam();
    CTimeAxis axis;
    axis.SetWidth(640);
    axis.SetRange(Day, Day + c.span, 60);
    for (ZoomCommand command : c.zoom)
        axis.Zoom(command);
    axis.SetScrollPos(c.scroll);
    // Read back because SetScrollPos may have clamped the wanted value. SetEnd must leave the
    // position alone: it only reports a scroll distance, and moving the view is up to the caller.
    const std::int32_t scroll = axis.GetScrollPos();
    const EndUpdate update = axis.SetEnd(Day + c.newSpan);
    EXPECT_EQ(update.result, c.result);
    EXPECT_EQ(update.firstDirtyDivision, c.firstDirtyDivision);
    EXPECT_EQ(axis.GetScrollPos(), scroll);
    EXPECT_EQ(axis.GetRangeEnd(), Day + c.newSpan);
}

// One-minute steps on 10 visible divisions.
INSTANTIATE_TEST_SUITE_P(
    SetEnd, GrowingRecording,
    testing::Values(
        // 5 divisions; the end moves inside the last one.
        EndCase{"SameDivision", 290, {}, 0, 295, 0, 3},
        EndCase{"SameDivisionScrolled", 30 * Minute, {}, 17, 30 * Minute - 5, 0, 11},
        // 5 -> 7 divisions, still all on the screen: from the old last division on.
        EndCase{"StillFits", 5 * Minute, {}, 0, 7 * Minute, -1, 4},
        // 10 -> 12 divisions: 2 added, the view scrolls by 2 when it follows the end.
        EndCase{"Overflows", 10 * Minute, {}, 0, 12 * Minute, 2, 7},
        // Zoomed out to 20 minutes over 2 hours; 10 minutes left allow only 1-minute steps.
        EndCase{"StepClamped", 2 * Hour, {Z::ZoomMin}, 0, 10 * Minute, -1, 0}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// ---- Scrolling and the mapping of pixels and times -------------------------------------------

class DayAtMinutes : public testing::Test
{
protected:
    // The width is set before the range, so the range is laid out on 10 divisions of 64 pixels.
    // The tests below start at position 0 and at the finest step.
    DayAtMinutes()
    {
        axis.SetWidth(640);
        axis.SetRange(Day, Day + 24 * Hour, 60); // 1440 divisions of one minute
    }
    CTimeAxis axis;
};

// The maximum is the number of the last division, 1439, while the position stops earlier so that
// the last page is full: 1439 - 10 + 1 = 1430.
TEST_F(DayAtMinutes, ScrollPositionsAreClampedAndGiveThePixelShift)
{
    const ScrollState info = axis.GetScrollInfo();
    EXPECT_EQ(info.minimum, 0);
    EXPECT_EQ(info.maximum, 1439);
    EXPECT_EQ(info.page, 10);

    EXPECT_EQ(axis.SetScrollPos(5), -5 * 64); // contents move left
    EXPECT_EQ(axis.SetScrollPos(5), 0);
    // The shift is the old position minus the new one, in pixels, and uses the clamped position: 5
    // - 1430 and not 5 - 100000. Drawing code that scrolls by it would otherwise move too far.
    EXPECT_EQ(axis.SetScrollPos(100000), (5 - 1430) * 64);
    EXPECT_EQ(axis.GetScrollPos(), 1430);
    EXPECT_EQ(axis.GetVisibleRange().last, Day + 24 * Hour);
    // A negative position becomes 0, so the contents move right by the whole 1430 divisions.
    EXPECT_EQ(axis.SetScrollPos(-3), 1430 * 64);
    EXPECT_TRUE(axis.ScrollBy(7));
    EXPECT_EQ(axis.GetScrollPos(), 7);
    EXPECT_TRUE(axis.ScrollBy(-100));
    EXPECT_EQ(axis.GetScrollPos(), 0);
    EXPECT_EQ(axis.GetScrollInfo().position, 0);
}

TEST_F(DayAtMinutes, CenterOnPutsTheTimeInTheMiddle)
{
    EXPECT_TRUE(axis.CenterOn(Day + Hour));
    // One hour is division 60, and half of the 10 visible divisions lie to its left: 60 - 5 = 55.
    EXPECT_EQ(axis.GetScrollPos(), 55);
    EXPECT_EQ(axis.GetCenterTime(), Day + Hour);
    // The result tells whether the view moved, so centring on the same time again gives false. A
    // negative time, tried last, is refused in the same way.
    EXPECT_FALSE(axis.CenterOn(Day + Hour));
    EXPECT_TRUE(axis.CenterOn(Day + 30 * Hour)); // after the end: the last page
    EXPECT_EQ(axis.GetScrollPos(), 1430);
    EXPECT_FALSE(axis.CenterOn(-5));
}

TEST_F(DayAtMinutes, PixelsMapToSampleTimes)
{
    axis.Zoom(ZoomCommand::ZoomOut); // 2 minutes per 64 px: 1.875 s per pixel
    axis.Zoom(ZoomCommand::ZoomOut); // 5 minutes
    axis.SetScrollPos(12);
    // Five-minute steps scrolled by 12 divisions put 01:00 at the left edge.
    const ProgramTime left = Day + 12 * 300;
    for (int x = 0; x <= 640; ++x) {
        const ProgramTime t = axis.PixelToTime(x);
        // The pixel times are cut down to the one-minute interval of the recording, even though a
        // division now covers five minutes.
        ASSERT_EQ((t - Day) % 60, 0) << x;
        ASSERT_GE(t, left);
        ASSERT_LE(axis.TimeToPixel(t), x) << x;
        // One minute is 60 x 64 / 300 = 12.8 pixels wide. The sample after t therefore lies less
        // than 13 pixels before x at worst; a larger gap would mean that PixelToTime had skipped a
        // sample.
        ASSERT_GT(axis.TimeToPixel(t + 60), x - 13) << x;
    }
    EXPECT_EQ(axis.PixelToTime(64), left + 300);
    EXPECT_EQ(axis.PixelToTime(63), left + 240); // 295.3 s, down to the minute
    EXPECT_EQ(axis.TimeToPixel(left + 300), 64);
    // A time inside the recording but left of the view gets a negative pixel, so lines can be
    // drawn in from outside. Times outside the recording are treated differently, as the next test
    // shows.
    EXPECT_EQ(axis.TimeToPixel(left - 300), -64);
    // 300 / 64 = 4.69 seconds, without the fraction.
    EXPECT_EQ(axis.GetSecondsPerPixel(1), 4);
}

TEST_F(DayAtMinutes, TimesOutsideTheRecordingAreOffThePlot)
{
    EXPECT_EQ(axis.TimeToPixel(Day + 24 * Hour + 1), 641);
    // A time before the start also gives 641, the width plus one, and not a negative pixel.
    // Callers can thus recognize a time outside the recording by one value on either side.
    EXPECT_EQ(axis.TimeToPixel(Day - 1), 641);
    EXPECT_EQ(axis.TimeToPixel(Day), 0);
}

TEST_F(DayAtMinutes, TimeRangeOfColumns)
{
    axis.SetScrollPos(30);
    // -1 stands for an open side: the left edge of the view at division 30 and the right edge at
    // 40.
    const TimeSpan edges = axis.GetTimeRange(-1, -1);
    EXPECT_EQ(edges.first, Day + 30 * 60);
    EXPECT_EQ(edges.last, Day + 40 * 60);
    // Columns 64 and 128 are divisions 1 and 2 of the view, so minutes 31 and 32 of the recording.
    // The extra step at the end keeps the samples that start in the right column.
    const TimeSpan columns = axis.GetTimeRange(64, 128);
    EXPECT_EQ(columns.first, Day + 31 * 60);
    EXPECT_EQ(columns.last, Day + 33 * 60); // one step past the right column
}

TEST(TimeAxis, NegativeTimeRangeIsEmpty)
{
    CTimeAxis axis;
    axis.SetWidth(640);
    // Both ends of the recording are negative, and the answer must be the empty span 0 to 0
    // instead of negative times.
    axis.SetRange(-10 * Hour, -Hour, 60);
    const TimeSpan span = axis.GetTimeRange(-1, 100);
    EXPECT_EQ(span.first, 0);
    EXPECT_EQ(span.last, 0);
}

// ---- Labels ----------------------------------------------------------------------------------

class TimeLabels : public testing::Test
{
protected:
    TimeLabels()
    {
        // Summer time from the last Sunday of March, 02:00, to the last Sunday of October,
        // 03:00 (standard time), one hour ahead.
        rule.BuildFromRule({3, 5, 7, 2}, {10, 5, 7, 3});
        // The bias is negative although the wall clock runs ahead: it is what has to be added to
        // wall time to get standard time.
        rule.SetBias(-Hour);
        rule.SetShowDaylightSaving(true);
        rule.SetMarker(LoadString(5836));
        // The program-wide rule is a pointer to this member. The destructor has to reset it, or
        // later tests would use a rule that no longer exists.
        SetDaylightSavingRule(&rule);
        axis.SetWidth(640);
    }
    ~TimeLabels() override { SetDaylightSavingRule(nullptr); }

    // Accepts the 24-hour or the 12-hour form, since the labels follow the locale of the machine.
    // Only the beginning is compared.
    static bool Shows(const QString& text, const char* h24, const char* h12)
    {
        return text.startsWith(QLatin1String(h24)) || text.startsWith(QLatin1String(h12));
    }
    // Builds the expected date with the system's short format, so the tests do not depend on one
    // locale.
    static QString Date(int year, int month, int day)
    {
        return QLocale::system().toString(QDate(year, month, day), QLocale::ShortFormat);
    }

    CDaylightSaving rule;
    CTimeAxis axis;
};

TEST_F(TimeLabels, SummerTimesAreShownAnHourLaterWithTheMarker)
{
    const ProgramTime evening = MakeProgramTime(2010, 7, 19, 23, 0, 0);
    // Tick 3 is 3 x 600 seconds after 23:00. The hour added for summer time carries it past
    // midnight, so the date must be taken after the shift and become the 20th.
    axis.SetRange(evening, evening + 24 * Hour, 600);
    const TimeLabel tick = axis.FormatTick(3); // 23:30 standard time, 00:30 on the wall
    EXPECT_TRUE(Shows(tick.time, "00:30 *", "12:30 AM *")) << tick.time.toStdString();
    EXPECT_EQ(tick.date, Date(2010, 7, 20));
    // Pixel 192 is exactly tick 3, so the text must be the same label, with two spaces between
    // time and date.
    EXPECT_EQ(axis.FormatTimeDate(3 * 64), tick.time + "  " + tick.date);
}

TEST_F(TimeLabels, WinterTimesAreShownAsTheyAre)
{
    const ProgramTime noon = MakeProgramTime(2010, 1, 5, 12, 0, 0);
    axis.SetRange(noon, noon + 24 * Hour, 600);
    const TimeLabel tick = axis.FormatTick(1);
    EXPECT_TRUE(Shows(tick.time, "12:10", "12:10 PM")) << tick.time.toStdString();
    // Counting the colons finds seconds in either clock form without knowing the locale.
    EXPECT_EQ(tick.time.count(':'), 1) << "no seconds at 10-minute steps";
    EXPECT_FALSE(tick.time.endsWith(LoadString(5836)));
    EXPECT_EQ(tick.date, Date(2010, 1, 5));
}

TEST_F(TimeLabels, SecondsShowOnlyBelowMinuteSteps)
{
    const ProgramTime noon = MakeProgramTime(2010, 1, 5, 12, 0, 0);
    axis.SetRange(noon, noon + Hour, 1);
    EXPECT_TRUE(Shows(axis.FormatTick(1).time, "12:00:01", "12:00:01 PM"))
        << axis.FormatTick(1).time.toStdString();
    // A new range starts at its finest step again, so the same tick now stands for a minute and
    // its label drops the seconds.
    axis.SetRange(noon, noon + Hour, 60);
    EXPECT_EQ(axis.FormatTick(1).time.count(':'), 1) << axis.FormatTick(1).time.toStdString();
}

TEST_F(TimeLabels, NothingOutsideThePlot)
{
    const ProgramTime noon = MakeProgramTime(2010, 1, 5, 12, 0, 0);
    axis.SetRange(noon, noon + Hour, 60);
    EXPECT_TRUE(axis.FormatTimeAt(-1).time.isEmpty());
    EXPECT_TRUE(axis.FormatTimeAt(641).date.isEmpty());
    // The right edge at 640 still belongs to the plot. For the same reason the 10 divisions have
    // the ticks 0 to 10, and 11 is the first one without a label.
    EXPECT_FALSE(axis.FormatTimeAt(640).time.isEmpty());
    EXPECT_TRUE(axis.FormatTick(11).time.isEmpty());
    EXPECT_TRUE(axis.FormatTick(-1).time.isEmpty());
}

} // namespace
