// The program's one marker for a missing value, shared by every floor from the device link up.
#pragma once

// "No value": for raw inputs, channel values, limits and cached values. The largest
// single-precision float held as a double, so it survives being stored as a float.
inline constexpr double NoValue = 3.4028234663852886e38;
