// Where a value lies against a channel's limits. The current data bar colours a live value by
// it, and the graph draws the pieces of a curve above and below the limits in their own styles.
#pragma once

enum class LimitState
{
    Inside,
    Above, // strictly above the upper limit
    Below, // strictly below the lower limit
};

// Value and limits in one unit. A value on a limit is inside; NoValue is never outside, and a
// limit of NoValue is no limit (an old data file holds no limits for its later channels). A
// value that is both above and below (the upper limit lies under the lower one) is above.
bool IsAboveLimit(double value, double upper);
bool IsBelowLimit(double value, double lower);
LimitState GetLimitState(double value, double lower, double upper);
