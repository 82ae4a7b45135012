// Quick time values and spin steps of the Zoom and Range sheet; see ZoomSpans.h.
#include "graph/ZoomSpans.h"

#include <algorithm>
#include <cmath>

namespace {

// Begins are built from calendar fields, and ends from a begin that is first turned back into such
// fields; weeks add or subtract whole days of 86400 seconds. The spin scale converts between
// values and positions, clamping in both directions.
constexpr ProgramTime kDay = 86400;

// Days since the first day of the week; dayOfWeek counts from Sunday, firstDay from Monday.
int DaysIntoWeek(const CalendarRecord& day, int firstDay)
{
    // Sunday (0) becomes 6 and Monday 0. The modulo below lifts negatives: Monday with firstDay 6
    // gives -6, then 1.
    const int weekday = (day.dayOfWeek + 6) % 7;
    return ((weekday - firstDay) % 7 + 7) % 7;
}

} // namespace

ProgramTime StartOfDay(const CalendarRecord& now)
{
    return MakeProgramTime(now.year, now.month, now.day, 0, 0, 0);
}

ProgramTime StartOfWeek(const CalendarRecord& now, int firstDay)
{
    return StartOfDay(now) - DaysIntoWeek(now, firstDay) * kDay;
}

ProgramTime StartOfMonth(const CalendarRecord& now)
{
    return MakeProgramTime(now.year, now.month, 1, 0, 0, 0);
}

ProgramTime EndOfDay(ProgramTime begin)
{
    const CalendarRecord day = ToCalendarRecord(begin);
    return MakeProgramTime(day.year, day.month, day.day, 23, 59, 59);
}

ProgramTime EndOfWeek(ProgramTime begin, int firstDay)
{
    const CalendarRecord day = ToCalendarRecord(begin);
    return StartOfDay(day) + (7 - DaysIntoWeek(day, firstDay)) * kDay - 1;
}

ProgramTime EndOfMonth(ProgramTime begin)
{
    const CalendarRecord day = ToCalendarRecord(begin);
    const bool december = day.month == 12;
    // One second before the next month begins, so no month length is needed.
    return MakeProgramTime(december ? day.year + 1 : day.year, december ? 1 : day.month + 1, 1, 0,
                           0, 0) -
           1;
}

std::int32_t SpinScale::StepCount() const
{
    // The added step makes rangeMax reachable when resolution does not divide the span: 0 to 10 by
    // 3 gives 4, which Value clamps from 12 to 10.
    return std::int32_t((rangeMax - rangeMin) / resolution) + 1;
}

std::int32_t SpinScale::Position(double value) const
{
    const double held = std::clamp(value, rangeMin, rangeMax);
    return RoundToInt(std::ceil((held - rangeMin) / resolution));
}

double SpinScale::Value(std::int32_t position) const
{
    return std::clamp(position * resolution + rangeMin, rangeMin, rangeMax);
}
