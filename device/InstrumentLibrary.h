// The instrument maker's library (GMH3x32.so in the program directory) as the frame source
// of the handheld pressure instrument: loaded when the port opens, polled on the reader thread,
// which publishes each answer as a short text frame, unloaded when the port closes.
//
// Threads: Open, Close and PrepareReader on the main thread while no reader runs; Read on the
// reader thread. A reader left behind by the link keeps the object and unloads the library
// when it ends at last.
#pragma once

#include "device/FrameSource.h"

#include <QString>
#include <cstdint>

class CInstrumentLibrary : public CFrameSource
{
public:
    static constexpr const char* FileName = "GMH3x32.so";

    CInstrumentLibrary() = default;
    ~CInstrumentLibrary() override;

    // Loads the library from `directory` and opens serial port `port` through it. False (with
    // the reason in *error) when the library, one of its functions or the port is missing;
    // nothing stays loaded then.
    bool Open(const QString& directory, int port, QString* error);
    // Closes the port through the library and unloads it.
    void Close() override;
    bool IsOpen() const override { return m_handle != nullptr; }
    bool PrepareReader(const DeviceModel& /*model*/) override { return IsOpen(); }
    // Polls the library and publishes every answer as the whole frame group.
    void Read(ReaderShared& shared) override;

private:
    // One poll pass: value, unit code, unit text. On success writes "%f %s" (value with six
    // decimals and '.' as the decimal point, the unit text) into text and returns its length;
    // 0 when a call failed.
    int Poll(char* text, int size);

    using OpenComFn = std::int16_t (*)(int);
    using CloseComFn = std::int16_t (*)();
    using TransmitFn = std::int16_t (*)(int, std::int16_t, std::int16_t*, double*, std::int32_t*);
    using GetUnitFn = std::int16_t (*)(std::int32_t, char*);

    void* m_handle = nullptr;
    CloseComFn m_closeCom = nullptr;
    TransmitFn m_transmit = nullptr;
    GetUnitFn m_getUnit = nullptr;
};
