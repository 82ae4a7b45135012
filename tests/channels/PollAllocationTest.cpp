// A poll of the channel model allocates nothing: the live loop runs it every second for the
// whole life of the program. Every allocation of this test program is counted.
#include "channels/ChanConf.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(PollAllocation, ComputingAPollAllocatesNothing)
{
    CChannelConfig config;
    config.ResetToDefaults();
    config.SetChannelOn(30, true);
    config.SetChannelType(30, ChannelType::Formula);
    ASSERT_TRUE(config.SetFormula(30, QStringLiteral("LOG(10,INPUT(0)+2)*SQR(INPUT(1))")).ok);
    config.SetChannelOn(31, true);
    config.SetChannelType(31, ChannelType::PredefinedFunction);
    const int arguments[2] = {0, 1};
    config.SetFunction(31, PredefinedFunctionId::WindChill, arguments);
    double values[ChannelCount];
    const double raw[2] = {21.5, 55};
    config.ComputeChannelValues(raw, values);
    const long before = g_allocations.load();
    for (int poll = 0; poll < 100; ++poll)
        config.ComputeChannelValues(raw, values);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_NE(values[30], NoValue);
    EXPECT_NE(values[18], NoValue);
}

} // namespace
