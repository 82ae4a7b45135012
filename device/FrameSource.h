// Where the link's frame groups come from: the serial port, the instrument maker's library or
// one of the two simulators. The link opens the source that the simulator mode and the device
// model choose; a source that is read on the reader thread publishes into the block it shares
// with the main thread, the others make their frames when the main thread asks.
//
// Threads: the main thread opens, closes, purges and prepares a source while no reader runs,
// and asks it for the newest group. The reader thread runs Read and owns what Read uses until
// it ends. The link holds the source through a shared_ptr that its reader shares, so a reader
// left behind keeps its source and releases it (device, library) when it ends at last.
#pragma once

#include "device/DeviceModel.h"
#include "device/ReaderShared.h"

#include <cstdint>

// Open results.
enum SerialOpenResult
{
    PortOpened = 0,
    PortNumberInvalid = -999,  // port number below 1
    PortNotOpened = -998,      // device (or the instrument library) cannot be opened
    PortQueuesRejected = -997, // queue sizes cannot be set
    PortSettingsRejected = -996,
    PortSettingsNotApplied = -995,
    NoExternalSimulator = -994,
};

class CFrameSource
{
public:
    CFrameSource() = default;
    virtual ~CFrameSource() = default;
    CFrameSource(const CFrameSource&) = delete;
    CFrameSource& operator=(const CFrameSource&) = delete;

    // True while a device or a library is open; a simulator opens neither.
    virtual bool IsOpen() const { return false; }
    // Releases the device or the library.
    virtual void Close() {}
    // Discards what the device holds queued in both directions.
    virtual void Purge() {}
    // Takes the model's framing and request before a reader starts; true when the source is to
    // be read on the reader thread (Read), false when it makes its frames in ReadLatest.
    virtual bool PrepareReader(const DeviceModel& /*model*/) { return false; }
    // Reader thread: reads frame groups and publishes them into `shared` until it is stopped.
    virtual void Read(ReaderShared& /*shared*/) {}
    // The newest frame group (at most `size` bytes) and its program time: what the reader
    // published into `shared`, unless the source makes its frames itself.
    virtual void ReadLatest(ReaderShared& shared, char* buffer, int size, int* length,
                            std::int64_t* time)
    {
        shared.CopyLatest(buffer, size, length, time);
    }
    // Times the reader lost the device and opened it again (diagnostics and tests).
    virtual int ReopenCount() const { return 0; }
};
