// The link to the measuring device: opens the frame source that the simulator mode and the
// device model choose (the serial port, the instrument maker's library, or one of the two
// simulators), runs the reader thread on a source that is read in the background, and gives
// the main thread the newest frame group.
//
// Threads: the main thread calls every public operation. The reader thread (between
// StartReader and StopReader) runs the source's Read and touches only the source and the
// ReaderShared block. The link and its reader share both through shared_ptrs: a reader that
// does not end in time (a driver or library call that hangs) is left behind with its block and
// its source (the device or the library it holds), and the link goes on with new ones, so the
// stranded reader never touches freed memory.
#pragma once

#include "device/DeviceModel.h"
#include "device/FrameSource.h"
#include "device/ReaderShared.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

// Simulator modes (Simulator.ini, UseSimulator).
inline constexpr int RealDeviceMode = 0;
inline constexpr int ExternalSimulatorMode = 1; // any mode above 1 is the internal simulator

// How long StopReader waits for the reader before it leaves it behind.
inline constexpr std::chrono::milliseconds DefaultReaderStopTimeout = std::chrono::seconds(30);

class CSerialLink
{
public:
    explicit CSerialLink(QString programDirectory);
    ~CSerialLink();

    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // Port n is /dev/ttyS{n-1} unless `devicePath` names another device (Hardware/SerDevice).
    // Returns a SerialOpenResult; LastErrorText() then tells why.
    int OpenPort(int port, const QString& devicePath, int mode, const DeviceModel& model);
    bool ClosePort();
    bool PurgePort();
    bool StartReader(const DeviceModel& model);
    // Sets the stop flag and waits for the reader at most StopTimeout(); a reader that is
    // still running then is logged and left behind, and the port counts as closed.
    bool StopReader();
    std::chrono::milliseconds StopTimeout() const { return m_stopTimeout; }
    void SetStopTimeout(std::chrono::milliseconds timeout) { m_stopTimeout = timeout; }
    // Copies the newest frame group (at most size bytes); time receives its program time.
    bool ReadLatest(char* buffer, int size, int* length, std::int64_t* time);

    // The system's text for the last open failure.
    const QString& LastErrorText() const { return m_lastError; }
    bool IsPortOpen() const { return m_source->IsOpen(); }
    int ReopenCount() const { return m_source->ReopenCount(); }

    // The device path of serial port n: /dev/ttyS{n-1}.
    static QString DefaultDevicePath(int port);

private:
    // The source that `mode` and `model` choose, opened; its SerialOpenResult in *result.
    std::shared_ptr<CFrameSource> OpenSource(int port, const QString& devicePath, int mode,
                                             const DeviceModel& model, int* result);

    QString m_programDirectory;
    QString m_lastError;
    // Never null: a closed serial port until a port is opened, and again after a reader was
    // left behind with the source it read.
    std::shared_ptr<CFrameSource> m_source;
    std::shared_ptr<ReaderShared> m_shared = std::make_shared<ReaderShared>();
    std::thread m_reader;
    std::chrono::milliseconds m_stopTimeout = DefaultReaderStopTimeout;
};
