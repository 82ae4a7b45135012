// The channel editor's decisions without a window: which dependency problem of function
// channels stops OK, and the texts and quantities its choices bring.
#include "channels/ChannelEditing.h"
#include "channels/ChanConf.h"

#include <gtest/gtest.h>

namespace {

// An edge list in small: channel ch computes its value from the two channels in arguments.
struct FunctionChannel
{
    int ch;
    int arguments[2];
};

// An empty expected value stands for "no problem". In the others, 6212 goes with an argument that
// is switched off and 6213 with a circle; channel is the user and other the channel it stumbles
// over.
struct DependencyCase
{
    const char* name;
    std::vector<FunctionChannel> functions; // dew point channels, all on
    int switchedOff;                        // -1: none
    DependencyProblem expected;
};

class Dependencies : public testing::TestWithParam<DependencyCase>
{
};

TEST_P(Dependencies, FirstProblemInIndexOrder)
{
    const DependencyCase& c = GetParam();
    CChannelConfig config;
    config.ResetToDefaults();
    // Channels 0..9 on as plain channels; the defaults' own function channels are off.
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // Every channel is reset, not just the first ten, so that no function of the defaults can
        // be reported instead of the case's own.
        config.SetChannelType(ch, ChannelType::ImmediateValue);
        config.SetChannelOn(ch, ch < 10);
    }
    // Must come after the loop above, which would turn these channels back into plain ones.
    for (const FunctionChannel& f : c.functions) {
        config.SetChannelType(f.ch, ChannelType::PredefinedFunction);
        config.SetFunction(f.ch, PredefinedFunctionId::DewPoint, f.arguments);
    }
    // Done last, so that the user already refers to the channel when it goes off.
    if (c.switchedOff >= 0)
        config.SetChannelOn(c.switchedOff, false);
    const DependencyProblem found = FindDependencyProblem(config);
    EXPECT_EQ(found.messageId, c.expected.messageId);
    EXPECT_EQ(found.channel, c.expected.channel);
    EXPECT_EQ(found.other, c.expected.other);
}

// In the three-channel case 5 uses 6, 6 uses 7 and 7 uses 5: the report names 5, where the search
// began, and 7, which closes the circle. In the last case 7 is reached from 5 directly and through
// 6, yet no path returns to its start, so having met a channel before is not enough to call it a
// circle.
INSTANTIATE_TEST_SUITE_P(
    ChannelEditing, Dependencies,
    testing::Values(
        DependencyCase{"ArgumentsOnIsNoProblem", {{5, {0, 1}}}, -1, {}},
        DependencyCase{"SwitchedOffArgumentNamesTheUser", {{5, {0, 1}}}, 1, {6212, 5, 1}},
        DependencyCase{"LowerUserReportedFirst", {{7, {0, 1}}, {5, {0, 1}}}, 0, {6212, 5, 0}},
        DependencyCase{"TwoChannelsUsingEachOther", {{5, {6, 1}}, {6, {5, 1}}}, -1, {6213, 5, 6}},
        DependencyCase{
            "ThreeChannelCircle", {{5, {6, 1}}, {6, {7, 1}}, {7, {5, 1}}}, -1, {6213, 5, 7}},
        DependencyCase{
            "ChannelUsedOnTwoPathsIsNoCircle", {{5, {6, 7}}, {6, {7, 1}}, {7, {0, 1}}}, -1, {}}),
    [](const testing::TestParamInfo<DependencyCase>& info) {
        return std::string(info.param.name);
    });

TEST(ChannelEditing, ChoicesBringTheirDescribedQuantityAndUnits)
{
    // The channel type selects what decides: the sensor here, the function in the next check, and
    // neither for a formula, which is user defined whatever the other arguments say.
    EXPECT_EQ(DescribedQuantity(ChannelType::StandardSensor, SensorType::HygroHumidity,
                                PredefinedFunctionId::WindChill, 0),
              Quantity::Humidity);
    EXPECT_EQ(DescribedQuantity(ChannelType::PredefinedFunction, SensorType::HygroTemperature,
                                PredefinedFunctionId::AmbientPressure, 0),
              Quantity::Pressure);
    EXPECT_EQ(DescribedQuantity(ChannelType::Formula, SensorType::HygroTemperature,
                                PredefinedFunctionId::WindChill, 0),
              Quantity::UserDefined);
    EXPECT_EQ(SensorTypeText(SensorType::WindSpeed), "Speed (Anemometer AN-1)");
    EXPECT_TRUE(UnitSymbolsOfQuantity(Quantity::UserDefined, 1).isEmpty());
    QStringList temperature = UnitSymbolsOfQuantity(Quantity::Temperature, 0.1);
    EXPECT_EQ(temperature.size(), 4);
    // removeDuplicates returns how many entries it dropped, so zero means the four symbols are all
    // different.
    EXPECT_EQ(temperature.removeDuplicates(), 0);
}

} // namespace
