// Fixtures of the device link tests; see DeviceTestSupport.h.
#include "DeviceTestSupport.h"

#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace device_testing {

// Plays the far side of the serial link for the tests: the emulator as a child process, a
// pseudo-terminal written by hand, and a clock that takes the place of real waiting. CReaderClock
// installs itself as the device calls, so the reader thread moves m_now on through Poll and
// Advance, while the test thread sets m_stopAt through RunUntil and Release. One mutex and one
// condition variable carry the signals both ways.
CEmulatorProcess::CEmulatorProcess(const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    testing_support::EndWithTheTest(m_process);
    m_process.start(testing_support::BinDir() + QStringLiteral("/sylmo-emulator"), arguments);
    if (!m_process.waitForStarted(5000))
        return;
    // Output may arrive in pieces, so this waits until a whole line is there. Each piece allows
    // another 5 seconds; a timeout or the end of the process leaves the loop.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
    }
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

CEmulatorProcess::~CEmulatorProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool CEmulatorProcess::WaitForExit(int ms)
{
    return m_process.waitForFinished(ms);
}

CPseudoTerminal::CPseudoTerminal()
{
    // Non-blocking, so that ReadAvailable can stop when nothing is left and Write can notice a
    // full line by EAGAIN.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    grantpt(m_master);
    unlockpt(m_master);
    m_path = QString::fromLocal8Bit(ptsname(m_master));
    // Held open so that the master side never sees a hang-up between the link's opens.
    m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(m_slave, &settings);
    // Raw mode keeps the line from echoing bytes or translating CR and LF in them.
    cfmakeraw(&settings);
    tcsetattr(m_slave, TCSANOW, &settings);
}

CPseudoTerminal::~CPseudoTerminal()
{
    if (m_slave >= 0)
        close(m_slave);
    CloseMaster();
}

void CPseudoTerminal::Write(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN)
            return;
        else {
            // The line is full: wait until the reader has taken some of it.
            pollfd writable{m_master, POLLOUT, 0};
            poll(&writable, 1, -1);
        }
    }
}

std::string CPseudoTerminal::ReadAvailable()
{
    std::string received;
    char buffer[256];
    ssize_t n;
    while ((n = read(m_master, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<std::size_t>(n));
    return received;
}

void CPseudoTerminal::CloseMaster()
{
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

CReaderClock::CReaderClock()
{
    SetDeviceCalls(this);
}

CReaderClock::~CReaderClock()
{
    Release();
    SetDeviceCalls(nullptr);
}

bool CReaderClock::RunUntil(std::int64_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The clock moves in whole pauses, so it may pass the mark: with steps of 300 and a mark of
    // 1000 the reader waits at 1200. m_waiting may still be set from the last stop, which is why
    // the condition below also checks m_now.
    m_stopAt = milliseconds;
    m_moved.notify_all();
    // A bound for a reader that hangs; the reader's clock itself never waits for it.
    return m_moved.wait_for(lock, std::chrono::seconds(10),
                            [&] { return m_now >= milliseconds && m_waiting; });
}

void CReaderClock::Release()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopAt = INT64_MAX;
    m_moved.notify_all();
}

std::int64_t CReaderClock::Now() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_now;
}

int CReaderClock::Poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    // Only a result of 0 moves the clock; a ready descriptor or an error has used up no waiting
    // time.
    const int ready = CDeviceCalls::Poll(fds, count, 0);
    if (ready == 0 && timeoutMs > 0)
        Advance(timeoutMs);
    return ready;
}

void CReaderClock::Advance(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // m_stopAt starts at 0, so until RunUntil or Release is called the reader is held at its very
    // first pause.
    if (m_now >= m_stopAt) {
        m_waiting = true;
        m_moved.notify_all();
        m_moved.wait(lock, [&] { return m_now < m_stopAt; });
        m_waiting = false;
    }
    m_now += milliseconds;
    m_moved.notify_all();
}

bool StartReading(CSerialLink& link, const QString& path, int device)
{
    const DeviceModel& model = GetDeviceModel(device);
    if (link.OpenPort(1, path, RealDeviceMode, model) != PortOpened)
        return false;
    return link.StartReader(model);
}

std::string LatestGroup(CSerialLink& link, int size)
{
    char group[SharedBufferSize];
    // Stays 0 when ReadLatest delivers nothing, which gives an empty string.
    int length = 0;
    std::int64_t time = 0;
    link.ReadLatest(group, size, &length, &time);
    return std::string(group, static_cast<std::size_t>(length));
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace device_testing
