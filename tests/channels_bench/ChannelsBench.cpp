// One poll of the channel model: the hygro-thermometer's default configuration (19 channels,
// 16 of them humidity functions) and a configuration of 100 formula channels. Every
// allocation during the timed loop is counted; a poll must allocate nothing.
#include "channels/ChanConf.h"

#include "../support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

void Poll(benchmark::State& state, CChannelConfig& config, const double* raw)
{
    double values[ChannelCount];
    config.ComputeChannelValues(raw, values); // warm up
    const long before = g_allocations.load();
    for (auto _ : state) {
        config.ComputeChannelValues(raw, values);
        benchmark::DoNotOptimize(values);
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocations"] = double(allocations);
    if (allocations != 0)
        state.SkipWithError("a poll allocated memory");
}

void HygroThermometerPoll(benchmark::State& state)
{
    CChannelConfig config;
    config.ResetToDefaults();
    const double raw[2] = {21.5, 55.0};
    Poll(state, config, raw);
}
BENCHMARK(HygroThermometerPoll);

void FormulaPoll(benchmark::State& state)
{
    CChannelConfig config(ChannelConfigContext{6, {}, {}, nullptr, nullptr, {}});
    config.ResetToDefaults();
    for (int ch = 0; ch < ChannelCount; ++ch) {
        config.SetChannelOn(ch, true);
        config.SetChannelType(ch, ChannelType::Formula);
        config.SetFormula(ch, QStringLiteral("(INPUT(%1)*1.8+32)/(1+ABS(INPUT(%2)))+LOG(10,"
                                             "INPUT(0)+2)-(INPUT(1)>5)")
                                  .arg(ch % 6)
                                  .arg((ch + 1) % 6));
        config.SetMeasuringRange(ch, -1e6, 1e6, 0.01);
    }
    const double raw[6] = {21.5, 55.0, 3.0, -4.0, 12.0, 1e3};
    Poll(state, config, raw);
}
BENCHMARK(FormulaPoll);

} // namespace
