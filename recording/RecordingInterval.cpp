// Preset recording intervals and rounding; see RecordingInterval.h.
#include "recording/RecordingInterval.h"

#include <array>

std::vector<int> PresetRecordingIntervals(int smallest, int largest)
{
    static constexpr std::array presets{1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 1200, 1800, 3600};
    std::vector<int> offered;
    for (const int seconds : presets) {
        if (seconds >= smallest && seconds <= largest)
            offered.push_back(seconds);
    }
    return offered;
}

std::int64_t RoundUpToInterval(std::int64_t seconds, int smallest)
{
    if (smallest <= 0)
        return seconds;
    // Division truncates toward zero, which already rounds a negative quotient up.
    const std::int64_t multiples = seconds / smallest + (seconds > 0 && seconds % smallest != 0);
    return multiples * smallest;
}
