// Block extremes without a branch per sample; see BlockExtremes.h.
//
// This file is built without -fnon-call-exceptions and with the compiler's full vectoriser
// (recording/CMakeLists.txt): it reads only the program's own buffers, never a mapped file, so no
// load here can fault, and a load that might throw keeps a loop from being vectorised.
#include "recording/BlockExtremes.h"

#include <algorithm>
#include <cstddef>

namespace {

// low[i] and high[i] for i < count: the samples made ready for the least and the greatest.
void Prepare(const float* __restrict samples, std::size_t count, float* __restrict low,
             float* __restrict high)
{
    for (std::size_t i = 0; i < count; ++i) {
        low[i] = ForLeast(samples[i]);
        high[i] = ForGreatest(samples[i]);
    }
}

// Folds the second half of low and high (count floats each) into the first.
void FoldHalves(float* low, float* high, std::size_t count)
{
    float* __restrict lowTo = low;
    float* __restrict highTo = high;
    const float* __restrict lowFrom = low + count;
    const float* __restrict highFrom = high + count;
    for (std::size_t i = 0; i < count; ++i) {
        lowTo[i] = std::min(lowTo[i], lowFrom[i]);
        highTo[i] = std::max(highTo[i], highFrom[i]);
    }
}

} // namespace

// The samples made ready, then the lower half of the rows folded with the upper half until one
// row is left: every run is contiguous and long, whatever the number of columns.
void BlockExtremes(const float* samples, int rows, int columns, float* low, float* high)
{
    const std::size_t width = std::size_t(columns);
    Prepare(samples, std::size_t(rows) * width, low, high);
    for (std::size_t half = std::size_t(rows) / 2; half >= 1; half /= 2)
        FoldHalves(low, high, half * width);
}
