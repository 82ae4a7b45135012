// The configuration the calibration tests work on: a multimeter with channels 2 and 5 on
// (input 1 scaled 1:1 over 0..100, shown in steps of 1, calibration range -20..120), read
// from scripted inputs.
#pragma once

#include "channels/ChanConf.h"

#include <QTemporaryDir>
#include <algorithm>

namespace calibration_testing {

struct ScriptedInputs : IRawInputSource
{
    bool ReadCurrentInputs(double* values, int count) override
    {
        std::fill_n(values, count, value);
        return ok;
    }
    double value = 0;
    bool ok = true;
};

class CalibrationSetup
{
protected:
    CalibrationSetup() : config(Context())
    {
        config.ResetToDefaults();
        for (int ch = 0; ch < ChannelCount; ++ch)
            config.SetChannelOn(ch, false);
        for (const int ch : {2, 5}) {
            config.SetChannelOn(ch, true);
            config.SetChannelType(ch, ChannelType::LinearInterpolation);
            config.SetInputIndex(ch, 1);
            config.SetLinearScaling(ch, 0, 100, 0, 100);
            config.ApplyDescription(ch);
            config.SetMeasuringRange(ch, 0, 100, 1);
        }
    }

    ChannelConfigContext Context()
    {
        ChannelConfigContext context;
        context.deviceType = 6; // the multimeter
        context.programDirectory = dir.path();
        context.dataDirectory = dir.path();
        context.inputs = &inputs;
        return context;
    }

    QTemporaryDir dir;
    ScriptedInputs inputs;
    CChannelConfig config;
};

} // namespace calibration_testing
