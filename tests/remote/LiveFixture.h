// A live logger without a device for the remote monitoring tests: the default channels of the
// humidity and temperature sensor, fed with values the test sets, written to a board through
// the live loop's observer interface as the live loop writes it.
#pragma once

#include "channels/ChanConf.h"
#include "remote/LiveBoard.h"

#include <algorithm>

namespace remote_testing {

struct SetInputs : IRawInputSource
{
    bool ReadCurrentInputs(double* values, int count) override
    {
        for (int i = 0; i < count; ++i)
            values[i] = i < 2 ? inputs[i] : NoValue;
        return true;
    }
    double inputs[2] = {23.5, 47.5};
};

class LiveFixture
{
public:
    LiveFixture() : config(Context())
    {
        config.ResetToDefaults();
        config.SetRecordingInterval(1);
    }
    // One live update with `temperature` and `humidity` at the inputs.
    void Update(double temperature, double humidity)
    {
        inputs.inputs[0] = temperature;
        inputs.inputs[1] = humidity;
        config.UpdateCurrentValues();
        board.ValuesUpdated(config);
    }
    LiveSnapshot Snapshot() const
    {
        LiveSnapshot s;
        board.Copy(s);
        return s;
    }

    SetInputs inputs;
    CChannelConfig config;
    CLiveBoard board;

private:
    ChannelConfigContext Context()
    {
        ChannelConfigContext context;
        context.deviceType = 13;
        context.inputs = &inputs;
        return context;
    }
};

} // namespace remote_testing
