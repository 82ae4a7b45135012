// The measuring-device proxy as the channel configuration's source of current raw inputs.
#pragma once

#include "channels/ChanConf.h"
#include "device/MeasuringDeviceProxy.h"

class CProxyInputSource : public IRawInputSource
{
public:
    explicit CProxyInputSource(CMeasuringDeviceProxy& proxy) : m_proxy(proxy) {}
    bool ReadCurrentInputs(double* values, int count) override
    {
        return m_proxy.ReadCurrentInputs(values, count);
    }

private:
    CMeasuringDeviceProxy& m_proxy;
};
