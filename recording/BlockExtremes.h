// The least and the greatest value of each column of a block of sample rows, computed without a
// branch per sample so that the compiler runs the columns through its vector min and max: making
// the summaries of a year's files then costs about what reading the samples from memory costs.
#pragma once

#include "shell/NoValue.h"

#include <cmath>
#include <limits>

// Whether a stored sample holds a value: NoValue marks a missing one, and a file may hold
// anything, so a value that is not a finite number counts as missing too (an infinity has no
// place on any axis).
// Both tests are always made (no branch): a finite number is one whose size is at most the
// greatest float, which neither an infinity nor a NaN is.
inline bool HoldsValue(float v)
{
    return bool(int(v != float(NoValue)) & int(std::fabs(v) <= std::numeric_limits<float>::max()));
}

// A sample without a value counts as +infinity for the least and as -infinity for the greatest;
// then taking the extremes needs no branch.
inline float ForLeast(float v)
{
    return HoldsValue(v) ? v : std::numeric_limits<float>::infinity();
}
inline float ForGreatest(float v)
{
    return HoldsValue(v) ? v : -std::numeric_limits<float>::infinity();
}

// The extremes of each column of `rows` rows (a power of two) of `columns` floats each, in
// low[0 .. columns) and high[0 .. columns) (least > greatest: no value in that column). low and
// high are work space of rows x columns floats each; `samples` is the program's own copy of the
// rows, never a mapping.
void BlockExtremes(const float* samples, int rows, int columns, float* low, float* high);
