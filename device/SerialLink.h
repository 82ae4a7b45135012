// The serial link to the measuring device: opens and configures the port from the device
// model, runs the reader thread that cuts the byte stream into frames at the device's
// terminator and sends its requests, and keeps the newest frame group in a shared buffer.
// Also hosts the two simulator modes and the polling of the instrument maker's library.
//
// Threads: the main thread calls every public operation. The reader thread (between
// StartReader and StopReader) touches only ReaderShared: it reads the fields written before it
// started, owns `port` while it runs (it reopens a device that went away), and writes the
// shared buffer, valid length and update time under `lock`. The main thread holds `lock` only
// while copying in ReadLatest. The link and the reader share ReaderShared through a
// shared_ptr: a reader that does not end in time (a driver or library call that hangs) is left
// behind with its block, its port and the instrument library, and the link goes on with new
// ones, so the stranded reader never touches freed memory.
#pragma once

#include "device/DeviceModel.h"
#include "device/InstrumentLibrary.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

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

// Simulator modes (Simulator.ini, UseSimulator).
inline constexpr int RealDeviceMode = 0;
inline constexpr int ExternalSimulatorMode = 1; // any mode above 1 is the internal simulator

inline constexpr int SharedBufferSize = 1000;
// How long StopReader waits for the reader before it leaves it behind.
inline constexpr std::chrono::milliseconds DefaultReaderStopTimeout = std::chrono::seconds(30);

struct ReaderShared
{
    std::atomic<std::uint8_t> stop{0};
    std::atomic<int> port{-1}; // the open device; owned by the reader while it runs
    QByteArray devicePath;
    const DeviceModel* model = nullptr;
    std::uint8_t dataMask = 0xFF;
    char terminator[MaxTerminatorLength] = {};
    int terminatorLength = 0;
    int framesPerGroup = 0;
    std::uint8_t requestEnabled = 0;
    char request[100] = {};
    int requestRepeat = 0;                       // seconds
    int byteDelay = 0;                           // milliseconds
    std::shared_ptr<CInstrumentLibrary> library; // polled instead of the port when set

    std::mutex lock; // guards the three fields below
    char sharedBuffer[SharedBufferSize] = {};
    int validLength = 0;
    std::int64_t updateTime = 0; // program time of the last publication

    // Times the reader lost the device and opened it again (diagnostics and tests).
    std::atomic<int> reopenCount{0};

    std::mutex endLock; // guards the two fields below; `ended` is signalled with it
    std::condition_variable ended;
    bool finished = false;  // the reader has left its loop
    bool abandoned = false; // StopReader stopped waiting: the reader closes `port` at its end
};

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
    bool IsPortOpen() const { return m_shared->port >= 0 || m_library->IsLoaded(); }
    int ReopenCount() const { return m_shared->reopenCount.load(); }

    // The device path of serial port n: /dev/ttyS{n-1}.
    static QString DefaultDevicePath(int port);

private:
    int Fail(int code, int error);

    QString m_programDirectory;
    int m_mode = RealDeviceMode;
    QString m_lastError;
    std::shared_ptr<CInstrumentLibrary> m_library = std::make_shared<CInstrumentLibrary>();
    std::shared_ptr<ReaderShared> m_shared = std::make_shared<ReaderShared>();
    std::thread m_reader;
    std::chrono::milliseconds m_stopTimeout = DefaultReaderStopTimeout;
    const DeviceModel* m_simulated = nullptr;
};
