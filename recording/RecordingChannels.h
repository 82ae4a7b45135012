// What the recording needs of the program's channel configuration: the channel records that
// go into every data file, the recording interval, and the computation of the 100 channel
// values from a reading of the device. The channel configuration implements it.
#pragma once

#include "channels/ChannelRecord.h"

class IRecordingChannels
{
public:
    virtual ~IRecordingChannels() = default;
    virtual const ChannelRecord& GetRecord(int channel) const = 0;
    // The symbol bitmap paths (zero-terminated, at most 259 characters) stored beside the
    // channel records in data files.
    virtual const char* GetSmallSymbolFile() const = 0;
    virtual const char* GetLargeSymbolFile() const = 0;
    // Seconds.
    virtual int GetRecordingInterval() const = 0;
    // The 100 channel values in base units from `raw` (one value per device input, NoValue
    // where an input has none). Must not allocate: it runs for every recorded sample.
    virtual void ComputeChannelValues(const double* raw, double* values) = 0;
};
