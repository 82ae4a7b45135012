// The internal simulator (simulator modes 2 and above): a frame source without a device that
// makes a fresh frame of the configured device type whenever the main thread reads it; device
// types without a simulated frame give an empty one. Main thread only; no reader runs.
#pragma once

#include "device/FrameSource.h"

class CInternalSimulator : public CFrameSource
{
public:
    explicit CInternalSimulator(const DeviceModel& model) : m_model(model) {}

    void ReadLatest(ReaderShared& shared, char* buffer, int size, int* length,
                    std::int64_t* time) override;

private:
    const DeviceModel& m_model;
};
