// Fixtures of the device link tests: the emulator as a subprocess, a pseudo-terminal the test
// drives itself, and waiting for a condition without timed assertions.
#pragma once

#include "device/DeviceCalls.h"
#include "device/SerialLink.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace device_testing {

// sylmo-emulator playing one instrument; stopped when the object goes.
class CEmulatorProcess
{
public:
    explicit CEmulatorProcess(const QStringList& arguments);
    ~CEmulatorProcess();
    // The device path the emulator printed (empty when it did not start).
    const QString& Path() const { return m_path; }
    bool WaitForExit(int ms);

private:
    QProcess m_process;
    QString m_path;
};

// A pseudo-terminal whose master side the test writes and reads itself.
class CPseudoTerminal
{
public:
    CPseudoTerminal();
    ~CPseudoTerminal();
    const QString& Path() const { return m_path; }
    void Write(const std::string& bytes);
    // What the device side sent so far.
    std::string ReadAvailable();
    void CloseMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// Device calls on a clock the test drives. The reader's pauses and the timeouts of its polls
// take no real time but move this clock on, so seconds of a reader's life pass at once, and
// always in the same steps. The clock stops at the moment the test names: the reader then
// waits at its next pause until the test moves on, so what the test looks at is the state at
// that moment. Stop the reader (or Release) before this object goes.
class CReaderClock : public CDeviceCalls
{
public:
    CReaderClock();
    ~CReaderClock() override;

    // Lets the reader's clock run to `milliseconds` and waits until the reader pauses there;
    // false when it has not got there within a few real seconds (the reader hangs).
    bool RunUntil(std::int64_t milliseconds);
    // Lets the clock run freely (a reader that is being stopped must not wait for the test).
    void Release();
    std::int64_t Now() const;

    std::int64_t SteadyMilliseconds() override { return Now(); }
    void Pause(int milliseconds) override { Advance(milliseconds); }
    // Polls without waiting; a poll that finds nothing has waited its whole timeout.
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;

protected:
    void Advance(int milliseconds);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_moved;
    std::int64_t m_now = 0;
    std::int64_t m_stopAt = 0;
    bool m_waiting = false;
};

// Polls `condition` every 20 ms until it holds or `ms` have passed.
template <typename Condition> bool WaitUntil(Condition condition, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Opens `path` with the real driver and the line settings of device type `device`, and starts
// the reader; false when the port did not open.
bool StartReading(CSerialLink& link, const QString& path, int device);
// The newest frame group the reader published (at most `size` bytes).
std::string LatestGroup(CSerialLink& link, int size = SharedBufferSize);

// CPU seconds this process has used (all threads).
double ProcessCpuSeconds();

} // namespace device_testing
