// The channel configuration of the recording tests: two channels (0: input 0, 2: input 1) in
// degrees Celsius, recorded once a minute.
#pragma once

#include "channels/ChanConf.h"

// Switches channel ch on as an immediate value of device input `input`, in degrees Celsius,
// with a measuring range wide enough for the test values and limits 10 and 30.
inline void SwitchOn(CChannelConfig& config, int ch, int input, const char* name)
{
    config.SetChannelOn(ch, true);
    config.SetChannelName(ch, QString::fromLatin1(name));
    config.SetChannelType(ch, ChannelType::ImmediateValue);
    config.SetInputIndex(ch, input);
    config.SetQuantity(ch, Quantity::Temperature);
    config.SetUnit(ch, UnitId::DegreeCelsius);
    config.SetMeasuringRange(ch, -1e6, 1e6, 0.1);
    config.SetUpperLimit(ch, 30);
    config.SetLowerLimit(ch, 10);
}

inline void UseTwoChannels(CChannelConfig& config)
{
    config.ResetToDefaults();
    for (int ch = 0; ch < ChannelCount; ++ch)
        config.SetChannelOn(ch, false);
    SwitchOn(config, 0, 0, "Temperature");
    SwitchOn(config, 2, 1, "Humidity");
    config.SetRecordingInterval(60);
}
