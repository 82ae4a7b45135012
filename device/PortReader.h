// The serial port as a frame source: opens the device with the model's line settings, and on
// the reader thread cuts its byte stream into frames at the device's terminator, gathers them
// into groups in the shared block, sends the device's request, and opens a device that went
// away (an unplugged adapter) again under the same path.
//
// Threads: Open, Close, Purge and PrepareReader on the main thread while no reader runs (Purge
// and IsOpen also while it runs). The reader thread owns `m_port` while it runs and is the only
// one to touch the framing state; the settings are written by PrepareReader before the reader
// starts and only read afterwards. A reader left behind closes the device when it ends.
#pragma once

#include "device/FrameSource.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

class CPortReader : public CFrameSource
{
public:
    CPortReader() = default;
    ~CPortReader() override;

    // Opens the device at `path`; a SerialOpenResult, with the system's reason (or what to do
    // about a refused permission) in *error. After a refused setting the device stays open
    // until Close.
    int Open(const QByteArray& path, const DeviceModel& model, QString* error);

    bool IsOpen() const override { return m_port >= 0; }
    void Close() override;
    void Purge() override;
    bool PrepareReader(const DeviceModel& model) override;
    void Read(ReaderShared& shared) override;
    int ReopenCount() const override { return m_reopenCount.load(); }

private:
    static constexpr int RequestSize = 100;

    enum class ReadResult
    {
        Byte,
        Silence,
        Lost
    };

    ReadResult ReadByte(std::uint8_t* byte);
    void Receive(std::uint8_t byte, ReaderShared& shared);
    void SendRequest();
    void DropDevice();
    void Reopen();

    std::atomic<int> m_port{-1}; // the open device; owned by the reader while it runs
    std::atomic<int> m_reopenCount{0};
    QByteArray m_devicePath;

    // The model's framing and request, copied before the reader starts.
    const DeviceModel* m_model = nullptr; // its line settings, for opening the device again
    std::uint8_t m_dataMask = 0xFF;
    char m_terminator[MaxTerminatorLength] = {};
    int m_terminatorLength = 0;
    int m_framesPerGroup = 0;
    bool m_requestEnabled = false;
    char m_request[RequestSize] = {}; // zero-terminated
    int m_requestRepeat = 0;          // seconds
    int m_byteDelay = 0;              // milliseconds

    // The reader's framing state.
    char m_frame[SharedBufferSize] = {};
    int m_frameLength = 0;
    int m_matched = 0; // terminator bytes matched so far
    bool m_collecting = false;
    int m_writeOffset = 0; // where the frame goes in the shared buffer
    int m_framesInGroup = 0;
    std::int64_t m_lastRequest = 0; // whole seconds of the reader's clock
    std::int64_t m_lostAt = 0;      // the reader's clock, milliseconds
};
