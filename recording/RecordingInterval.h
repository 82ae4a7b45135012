// The recording intervals offered to the user, and how an entered interval is fitted to the
// device: a device samples only at multiples of its smallest interval.
#pragma once

#include <cstdint>
#include <vector>

// The preset intervals (1 s to 1 h) that lie within smallest..largest seconds, ascending.
std::vector<int> PresetRecordingIntervals(int smallest, int largest);

// `seconds` rounded up to a multiple of `smallest` (unchanged when smallest is not positive).
std::int64_t RoundUpToInterval(std::int64_t seconds, int smallest);
