// The working values of the limits dialog and the steps of its spin bars.
#include "channels/LimitsEdit.h"
#include "channels/ValueSteps.h"

#include "LimitsConfiguration.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace limits_testing;

// The first three numbers go into ValueSteps::For; the other four are what it must return.
struct StepsCase
{
    const char* name;
    double displayMin, displayMax, resolution;
    double step, lowest, highest;
    int count;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the raw bytes of the struct.
void PrintTo(const StepsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueStepsOf : public testing::TestWithParam<StepsCase>
{
};

TEST_P(ValueStepsOf, RoundTheRangeOutwardsToWholeSteps)
{
    const StepsCase& c = GetParam();
    const ValueSteps steps = ValueSteps::For(c.displayMin, c.displayMax, c.resolution);
    EXPECT_DOUBLE_EQ(steps.step, c.step);
    EXPECT_DOUBLE_EQ(steps.lowest, c.lowest);
    EXPECT_DOUBLE_EQ(steps.highest, c.highest);
    EXPECT_EQ(steps.count, c.count);
}

// The count is the number of positions, one more than the number of steps: -20..80 in tenths is
// 1000 steps and 1001 positions. Ends off the grid move outwards, so -0.25..9.75 in halves becomes
// -0.5..10 with 22 positions. The step is held between 1e-30 and 1e30, a reversed range collapses
// to its minimum, and a count too large for an int is capped while the highest value stays at the
// range's end.
INSTANTIATE_TEST_SUITE_P(
    Limits, ValueStepsOf,
    testing::Values(
        StepsCase{"TenthsOfADegree", -20, 80, 0.1, 0.1, -20, 80, 1001},
        StepsCase{"RangeOffTheGridWidensToWholeSteps", -0.25, 9.75, 0.5, 0.5, -0.5, 10, 22},
        StepsCase{"FahrenheitRange", -40, 140, 0.2, 0.2, -40, 140, 901},
        StepsCase{"ZeroResolutionTakesTheSmallestStep", 0, 0, 0, 1e-30, 0, 0, 1},
        StepsCase{"HugeResolutionIsHeld", 0, 1e31, 1e32, 1e30, 0, 1e31, 11},
        StepsCase{"ReversedRangeHasOnePosition", 10, 0, 1, 1, 10, 10, 1},
        StepsCase{"RangeTooFineEndsAtTheLastIntPosition", 0, 1, 1e-20, 1e-20, 0, 1, 2147483645}),
    [](const testing::TestParamInfo<StepsCase>& info) { return info.param.name; });

TEST(ValueSteps, PositionsAndValuesStayOnTheBar)
{
    const ValueSteps steps = ValueSteps::For(-20, 80, 0.1);
    // A position is the distance from the lowest value in steps: (30 + 20) / 0.1 = 500, and 30.04
    // gives 500.4, which rounds to 500. NoValue lands on the last position, 1000.
    EXPECT_EQ(steps.PositionOf(-20), 0);
    EXPECT_EQ(steps.PositionOf(30), 500);
    EXPECT_EQ(steps.PositionOf(30.04), 500) << "the nearest step";
    EXPECT_EQ(steps.PositionOf(-100), 0);
    EXPECT_EQ(steps.PositionOf(NoValue), 1000);
    EXPECT_DOUBLE_EQ(steps.ValueAt(500), 30);
    EXPECT_DOUBLE_EQ(steps.ValueAt(-1), -20) << "below the bar snaps to the lowest value";
    EXPECT_DOUBLE_EQ(steps.ValueAt(5000), 80) << "above it to the highest";
}

class LimitsEditFixture : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so a test may change config without affecting
    // the next one.
    LimitsEditFixture() { MakeLimitsConfiguration(config); }
    CChannelConfig config;
};

TEST_F(LimitsEditFixture, ShowsTheChannelsThatAreOnInTheDisplayUnit)
{
    const CLimitsEdit edit(config);
    ASSERT_EQ(edit.RowCount(), 3);
    // Rows are numbered over the channels that are on, so row 1 is channel 2 because the spare
    // channel 1 is skipped. The edit's other methods take such a row, not a channel number.
    EXPECT_EQ(edit.Channel(0), Inside);
    EXPECT_EQ(edit.Channel(1), Outside);
    EXPECT_EQ(edit.Channel(2), Humidity);
    EXPECT_EQ(edit.Channel(3), -1);
    EXPECT_DOUBLE_EQ(edit.Value(1, LimitField::UpperLimit), 77) << "25 °C in °F";
    EXPECT_DOUBLE_EQ(edit.Value(1, LimitField::LowerRelayOn), 32);
    EXPECT_DOUBLE_EQ(edit.Value(2, LimitField::UpperLimit), 22.37);
    EXPECT_EQ(edit.Relay(2), 3);
}

TEST_F(LimitsEditFixture, RelaysOfOtherChannelsAreTakenEvenWhenTheyAreOff)
{
    CLimitsEdit edit(config);
    EXPECT_TRUE(edit.IsRelayTakenByOther(0, 3)) << "the humidity's";
    EXPECT_TRUE(edit.IsRelayTakenByOther(0, 5)) << "the spare channel is off but keeps it";
    EXPECT_FALSE(edit.IsRelayTakenByOther(2, 3)) << "its own";
    EXPECT_FALSE(edit.IsRelayTakenByOther(0, 1));
    // The new relay counts for the other rows at once, before anything is applied to a
    // configuration.
    edit.SetRelay(0, 1);
    EXPECT_TRUE(edit.IsRelayTakenByOther(1, 1));
    EXPECT_TRUE(edit.IsRelayTakenByOther(2, 1));
    EXPECT_FALSE(edit.IsRelayTakenByOther(0, 1));
}

TEST_F(LimitsEditFixture, WritesEditedValuesInTheBaseUnitAndKeepsTheOthersExactly)
{
    // A limit the display cannot show exactly (one decimal, °F) must survive unchanged.
    config.SetUpperLimit(Outside, 25.123456);
    CLimitsEdit edit(config);
    // Row 1 works in °F, so 212 must arrive in the record as 100 °C. Its upper limit is left
    // alone: shown with one decimal it would read 77.2 °F, and converting that back would give
    // about 25.11 instead of 25.123456. The exact comparison below catches such a round trip.
    edit.SetValue(1, LimitField::LowerLimit, 212);
    edit.SetValue(0, LimitField::UpperRelayOn, 35);
    edit.SetRelay(0, 2);
    edit.SetRelay(2, 0);
    CChannelConfig result(config);
    edit.ApplyTo(result);
    EXPECT_DOUBLE_EQ(result.GetLowerLimit(Outside), 100);
    EXPECT_EQ(result.GetUpperLimit(Outside), 25.123456);
    EXPECT_EQ(result.GetUpperLimit(Humidity), 22.37);
    EXPECT_EQ(result.GetUpperRelayOn(Inside), 35);
    EXPECT_EQ(result.GetRelay(Inside), 2);
    EXPECT_EQ(result.GetRelay(Humidity), 0);
    // The spare channel has no row in the edit, so applying must leave its relay as it was.
    EXPECT_EQ(result.GetRelay(Spare), 5);

    // Nothing edited: the records come back byte for byte.
    CChannelConfig untouched(config);
    CLimitsEdit(config).ApplyTo(untouched);
    // Comparing raw memory is stricter than comparing fields: it also covers bytes behind the end
    // of a text, which a rewritten field could change.
    EXPECT_EQ(std::memcmp(untouched.Records().data(), config.Records().data(),
                          sizeof(ChannelRecord) * ChannelCount),
              0);
}

} // namespace
