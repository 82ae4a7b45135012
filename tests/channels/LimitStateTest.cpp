// The limit state of a value: what the current data bar colours and the graph draws.
#include "channels/LimitState.h"
#include "channels/ChanConf.h"

#include <gtest/gtest.h>

namespace {

// The name becomes the suffix of the generated test, so it must be unique and hold only letters,
// digits or underscores.
struct LimitCase
{
    const char* name;
    double value, lower, upper;
    LimitState state;
};

class LimitStateTest : public testing::TestWithParam<LimitCase>
{
};

TEST_P(LimitStateTest, State)
{
    const LimitCase& c = GetParam();
    EXPECT_EQ(GetLimitState(c.value, c.lower, c.upper), c.state);
}

// A value equal to a limit is still inside: 30 against 10..30 passes, while 30.01 is Above.
// NoValue as the value gives Inside whatever the limits are. NoValue as a limit switches off that
// side only, so 5 with a lower limit of 10 and no upper limit is still Below. In the last row 20
// lies both over the upper limit 10 and under the lower limit 30, which pins the upper comparison
// as the one that decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitStateTest,
    testing::Values(LimitCase{"Inside", 20, 10, 30, LimitState::Inside},
                    LimitCase{"AboveUpper", 30.01, 10, 30, LimitState::Above},
                    LimitCase{"BelowLower", 9.99, 10, 30, LimitState::Below},
                    LimitCase{"OnUpperIsInside", 30, 10, 30, LimitState::Inside},
                    LimitCase{"OnLowerIsInside", 10, 10, 30, LimitState::Inside},
                    LimitCase{"NoValueIsInside", NoValue, 10, 30, LimitState::Inside},
                    LimitCase{"NoValueBelowNegativeLimits", NoValue, -30, -10, LimitState::Inside},
                    LimitCase{"NoUpperLimit", 1e30, 10, NoValue, LimitState::Inside},
                    LimitCase{"NoLowerLimit", -1e30, NoValue, 30, LimitState::Inside},
                    LimitCase{"NoLimitsAtAll", 5, NoValue, NoValue, LimitState::Inside},
                    LimitCase{"NoUpperLimitStillBelow", 5, 10, NoValue, LimitState::Below},
                    LimitCase{"CrossedLimitsAboveWins", 20, 30, 10, LimitState::Above}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(LimitState, ChannelComparesInItsDisplayUnit)
{
    CChannelConfig config;
    config.ResetToDefaults();
    config.SetChannelOn(0, true);
    config.SetChannelType(0, ChannelType::ImmediateValue);
    config.SetMeasuringRange(0, -20, 100, 0.1);
    config.SetQuantity(0, Quantity::Temperature);
    config.SetUnit(0, UnitId::DegreeFahrenheit);
    // The limits are stored in °C, but the values passed below are in °F. 30 * 1.8 + 32 = 86
    // therefore sits exactly on the upper limit and counts as inside.
    config.SetUpperLimit(0, 30);  // 86 °F
    config.SetLowerLimit(0, -10); // 14 °F
    EXPECT_EQ(config.GetLimitState(0, 86), LimitState::Inside);
    EXPECT_EQ(config.GetLimitState(0, 86.5), LimitState::Above);
    EXPECT_EQ(config.GetLimitState(0, 13.5), LimitState::Below);
    EXPECT_EQ(config.GetLimitState(0, NoValue), LimitState::Inside);
    EXPECT_EQ(config.GetLimitState(-1, 1e9), LimitState::Inside) << "no such channel";
}

} // namespace
