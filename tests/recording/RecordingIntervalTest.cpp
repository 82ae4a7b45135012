// The recording intervals offered for a device's range, and the rounding to its smallest one.
#include "recording/RecordingInterval.h"

#include <gtest/gtest.h>

namespace {

// Feeds two tables of cases through value-parameterized tests, so each row runs as its own test
// and a new case needs only a new row. One table compares whole lists, order included; the other
// compares single rounded values.
struct PresetCase
{
    int smallest;
    int largest;
    std::vector<int> offered;
};

class PresetIntervals : public testing::TestWithParam<PresetCase>
{
};

TEST_P(PresetIntervals, OnlyThoseWithinTheDevicesRange)
{
    const PresetCase& c = GetParam();
    EXPECT_EQ(PresetRecordingIntervals(c.smallest, c.largest), c.offered);
}

// Both ends of the range count, so 3600 to 3600 expects {3600}. The limits themselves are not
// added: 3 to 50 expects 5 to 30, and 7 to 9 expects an empty list.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PresetIntervals,
    testing::Values(PresetCase{1, 60, {1, 2, 5, 10, 20, 30, 60}},
                    PresetCase{
                        1, 86400, {1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 1200, 1800, 3600}},
                    PresetCase{10, 3600, {10, 20, 30, 60, 120, 300, 600, 1200, 1800, 3600}},
                    PresetCase{3, 50, {5, 10, 20, 30}}, PresetCase{7, 9, {}},
                    PresetCase{3600, 3600, {3600}}));

struct RoundCase
{
    std::int64_t seconds;
    int smallest;
    // Needs 64 bits: 2147483647 rounded to tens is 2147483650, beyond a 32-bit int.
    std::int64_t rounded;
};

class RoundUp : public testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundUp, ToAMultipleOfTheSmallestInterval)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(RoundUpToInterval(c.seconds, c.smallest), c.rounded);
}

// Up means towards the later time, so -15 expects -10, not -20. Exact multiples stay put, and a
// smallest interval of 0 expects the value unchanged.
INSTANTIATE_TEST_SUITE_P(Values, RoundUp,
                         testing::Values(RoundCase{15, 10, 20}, RoundCase{20, 10, 20},
                                         RoundCase{21, 10, 30}, RoundCase{1, 10, 10},
                                         RoundCase{0, 10, 0}, RoundCase{-15, 10, -10},
                                         RoundCase{7, 1, 7}, RoundCase{7, 0, 7},
                                         RoundCase{2147483647, 10, 2147483650}));

} // namespace
