// Spin bar steps of a value field; see ValueSteps.h.
#include "channels/ValueSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSmallestStep = 1e-30;
constexpr double kLargestStep = 1e30;
// Scroll bar positions are int; a few spare below the limit keep nMax - page + 1 in range.
constexpr double kMostPositions = double(std::numeric_limits<int>::max() - 2);

} // namespace

ValueSteps ValueSteps::For(double displayMin, double displayMax, double displayResolution)
{
    ValueSteps steps;
    // NaN fails every comparison, so it becomes the smallest step as well.
    steps.step = displayResolution >= kSmallestStep ? std::min(displayResolution, kLargestStep)
                                                    : kSmallestStep;
    steps.lowest = std::floor(displayMin / steps.step) * steps.step;
    steps.highest = std::ceil(displayMax / steps.step) * steps.step;
    const double positions = std::round((steps.highest - steps.lowest) / steps.step + 1);
    // A reversed or empty range still gives the one position of its lowest value.
    steps.count = positions >= 1 ? int(std::min(positions, kMostPositions)) : 1;
    if (steps.highest < steps.lowest)
        steps.highest = steps.lowest;
    return steps;
}

int ValueSteps::PositionOf(double value) const
{
    const double position = std::round((value - lowest) / step);
    if (!(position > 0))
        return 0;
    return int(std::min(position, double(count - 1)));
}

double ValueSteps::ValueAt(int position) const
{
    return std::clamp(lowest + std::clamp(position, 0, count - 1) * step, lowest, highest);
}
