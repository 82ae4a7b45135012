// Sensors.ini, the per-input corrections of standard sensors in the program directory: read
// when the calibration lines are computed, then applied in one poll.
#include "FuzzSupport.h"

#include "channels/ChanConf.h"

#include <array>

namespace {

// Standard-sensor channels on inputs 0 and 1, one of them calibrated by two points.
void SensorChannels(CChannelConfig& config)
{
    for (int input = 0; input < 2; ++input) {
        config.SetChannelOn(input, true);
        config.SetChannelType(input, ChannelType::StandardSensor);
        config.SetInputIndex(input, input);
    }
    config.SetCalibration(1, std::array<double, 4>{0, 100, 2, 97}.data());
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    return {{"two-sensors.ini", "[Sensor0]\r\nOffset=0.25\r\nGain=1.01\r\n"
                                "[Sensor1]\r\nOffset=-3e1\r\nGain=0.5\r\n"},
            {"zero-gain.ini", "[Sensor0]\nOffset=1\nGain=0\n[Sensor1]\nOffset=nan\nGain=inf\n"}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::WriteInput(QStringLiteral("Sensors.ini"), data, size);
    ChannelConfigContext context;
    context.programDirectory = fuzzing::Scratch();
    CChannelConfig config(context);
    config.ResetToDefaults();
    SensorChannels(config);
    config.RecomputeAllCalibrations();
    std::vector<double> raw(std::size_t(config.InputCount()), 21.5);
    double values[ChannelCount];
    config.ComputeChannelValues(raw.data(), values);
    return 0;
}
