// A configuration for the limits tests: three channels on (a temperature in °C, one shown in
// °F, a humidity that switches relay 3) and a channel that is off but keeps relay 5.
#pragma once

#include "channels/ChanConf.h"

namespace limits_testing {

enum ShownChannel
{
    Inside = 0,   // °C, -20..80, limits 10..30
    Spare = 1,    // off, relay 5
    Outside = 2,  // °F, -40..60 °C, limits 0..25 °C (32..77 °F)
    Humidity = 3, // %, 0..100, limits 20..22.37, relay 3
};

inline void SetLimits(CChannelConfig& config, int ch, double lower, double upper)
{
    config.SetUpperLimit(ch, upper);
    config.SetUpperRelayOn(ch, upper);
    config.SetUpperRelayOff(ch, upper);
    config.SetLowerLimit(ch, lower);
    config.SetLowerRelayOn(ch, lower);
    config.SetLowerRelayOff(ch, lower);
}

inline void MakeLimitsConfiguration(CChannelConfig& config)
{
    config.ResetToDefaults();
    for (int ch = 0; ch < ChannelCount; ++ch) {
        config.SetChannelOn(ch, false);
        config.SetRelay(ch, 0);
    }
    const auto channel = [&](int ch, const char* name, double rangeMin, double rangeMax,
                             Quantity quantity) {
        config.SetChannelOn(ch, true);
        config.SetChannelName(ch, QString::fromUtf8(name));
        config.SetChannelType(ch, ChannelType::ImmediateValue);
        config.SetInputIndex(ch, 0);
        config.SetMeasuringRange(ch, rangeMin, rangeMax, 0.1);
        config.SetQuantity(ch, quantity);
    };
    channel(Inside, "Inside", -20, 80, Quantity::Temperature);
    SetLimits(config, Inside, 10, 30);
    channel(Outside, "Outside", -40, 60, Quantity::Temperature);
    config.SetUnit(Outside, UnitId::DegreeFahrenheit);
    SetLimits(config, Outside, 0, 25);
    channel(Humidity, "Humidity", 0, 100, Quantity::Humidity);
    SetLimits(config, Humidity, 20, 22.37);
    config.SetRelay(Humidity, 3);
    config.SetRelay(Spare, 5);
}

} // namespace limits_testing
