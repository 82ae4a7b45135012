// The limit tests; see LimitState.h.
#include "channels/LimitState.h"

#include "channels/ChannelRecord.h"

bool IsAboveLimit(double value, double upper)
{
    // NoValue has to be ruled out before the comparison, which would otherwise treat it as an
    // ordinary number.
    return value != NoValue && upper != NoValue && value > upper;
}

bool IsBelowLimit(double value, double lower)
{
    return value != NoValue && lower != NoValue && value < lower;
}

LimitState GetLimitState(double value, double lower, double upper)
{
    // Value 5 with lower 10 and upper 0 passes both tests; asking the upper one first makes it
    // Above.
    if (IsAboveLimit(value, upper))
        return LimitState::Above;
    if (IsBelowLimit(value, lower))
        return LimitState::Below;
    return LimitState::Inside;
}
