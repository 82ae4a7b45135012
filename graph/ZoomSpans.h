// The arithmetic of the Zoom and Range sheet: the quick begin and end values of the time page
// and the spin steps of a value axis's span.
#pragma once

#include "shell/ProgramTime.h"

#include <cstdint>

// Quick begins from the calendar fields of "now" (as a wall clock shows them): 00:00:00 of
// that day, of the first day of its week (firstDay 0 = Monday .. 6 = Sunday), of its month.
ProgramTime StartOfDay(const CalendarRecord& now);
ProgramTime StartOfWeek(const CalendarRecord& now, int firstDay);
ProgramTime StartOfMonth(const CalendarRecord& now);
// Quick ends from a begin: the last second of its day, of its week, of its month.
ProgramTime EndOfDay(ProgramTime begin);
ProgramTime EndOfWeek(ProgramTime begin, int firstDay);
ProgramTime EndOfMonth(ProgramTime begin);

// A spin bar beside a value of an axis with this configured range and resolution: positions
// 0 .. StepCount(), a position standing for rangeMin + position * resolution.
struct SpinScale
{
    double rangeMin = 0;
    double rangeMax = 100;
    double resolution = 1;

    std::int32_t StepCount() const;
    // The step at or above the value held within the range.
    std::int32_t Position(double value) const;
    // The value of a position, held within the range.
    double Value(std::int32_t position) const;
};
