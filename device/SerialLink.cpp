// Serial port driver on termios and the reader thread that cuts frames; see SerialLink.h.
#include "device/SerialLink.h"

#include "ResourceIds.h"
#include "device/DeviceCalls.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/ProgramTime.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* LogSource = "SerialLink";

constexpr int ReadWaitMs = 500;     // one read waits at most this long, so a stop is seen soon
constexpr int ReopenEveryMs = 1000; // a device that went away is looked for again this often
constexpr int ReopenStepMs = 100;   // the steps of that wait, so that a stop is seen soon
constexpr int LibraryRetryMs = 100; // a failing instrument library is not asked in a busy loop
constexpr int PurgeWaitMs = 200;    // what is still under way arrives before a purge

speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

// The part of the line settings a port must keep. A pseudo-terminal (a socat link, a network
// bridge) keeps the speed and the stop bits but always reports 8 data bits without parity; the
// 7-bit mask is applied in software and parity is never checked, so that costs nothing.
bool SettingsKept(const termios& wanted, const termios& kept, bool pseudoTerminal)
{
    const tcflag_t compared = pseudoTerminal ? CSTOPB : (CSIZE | PARENB | PARODD | CSTOPB);
    return cfgetispeed(&kept) == cfgetispeed(&wanted) &&
           cfgetospeed(&kept) == cfgetospeed(&wanted) &&
           (kept.c_cflag & compared) == (wanted.c_cflag & compared);
}

// Exclusive open and the model's line settings; a SerialOpenResult. The descriptor is stored
// in *fd as soon as the device is open.
int OpenAndConfigure(const QByteArray& path, const DeviceModel& model, int* fd)
{
    CDeviceCalls& calls = DeviceCalls();
    *fd = calls.Open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return PortNotOpened;
    if (calls.Ioctl(*fd, TIOCEXCL, nullptr) != 0)
        return PortNotOpened;
    termios settings{};
    // Linux has fixed driver queues; a device that is no terminal fails here instead.
    if (calls.TcGetAttr(*fd, &settings) != 0)
        return PortQueuesRejected;
    calls.TcFlush(*fd, TCIOFLUSH);
    // Only a pseudo-terminal has no modem lines (ENOTTY); a port that refuses them otherwise
    // cannot be set up for the device.
    int modemLines = 0;
    const bool pseudoTerminal = calls.Ioctl(*fd, TIOCMGET, &modemLines) != 0;
    if (pseudoTerminal && errno != ENOTTY)
        return PortSettingsNotApplied;
    const speed_t speed = SpeedOf(model.baudRate);
    if (speed == B0) {
        errno = EINVAL;
        return PortSettingsRejected;
    }
    cfmakeraw(&settings);
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD | (model.dataBits == 7 ? CS7 : CS8);
    if (model.parity == 1)
        settings.c_cflag |= PARENB | PARODD;
    if (model.stopBits == 2)
        settings.c_cflag |= CSTOPB;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    // The C library reads the settings back and calls a dropped character size EINVAL when
    // nothing else changed, which is every open of a pseudo-terminal after the first; what
    // the port kept is compared below instead.
    if (calls.TcSetAttr(*fd, &settings) != 0 && !(pseudoTerminal && errno == EINVAL))
        return PortSettingsNotApplied;
    termios kept{};
    if (calls.TcGetAttr(*fd, &kept) != 0)
        return PortSettingsNotApplied;
    if (!SettingsKept(settings, kept, pseudoTerminal)) {
        errno = EINVAL;
        return PortSettingsNotApplied;
    }
    if (pseudoTerminal)
        return PortOpened;
    modemLines &= ~(TIOCM_DTR | TIOCM_RTS);
    if (model.dtrControl == 1)
        modemLines |= TIOCM_DTR;
    if (model.rtsControl == 1)
        modemLines |= TIOCM_RTS;
    if (calls.Ioctl(*fd, TIOCMSET, &modemLines) != 0)
        return PortSettingsNotApplied;
    return PortOpened;
}

constexpr int MillisecondsPerSecond = 1000;

// Whole seconds of the reader's monotonic clock: the request is repeated after more than
// `repeat` whole seconds, as the instruments expect.
std::int64_t WholeSeconds()
{
    return DeviceCalls().SteadyMilliseconds() / MillisecondsPerSecond;
}

void Publish(ReaderShared& shared, const char* data, int length, int offset)
{
    const int copied = std::clamp(SharedBufferSize - offset, 0, length);
    std::lock_guard<std::mutex> guard(shared.lock);
    std::memcpy(shared.sharedBuffer + offset, data, static_cast<std::size_t>(copied));
    shared.validLength = offset + copied;
    shared.updateTime = GetCurrentProgramTime();
}

class CReader
{
public:
    explicit CReader(ReaderShared& shared) : m_shared(shared) {}

    void Run()
    {
        if (m_shared.library) {
            PollLibrary();
            return;
        }
        SendRequest();
        while (m_shared.stop.load() == 0) {
            if (m_shared.port < 0) {
                Reopen();
                continue;
            }
            std::uint8_t byte = 0;
            switch (ReadByte(&byte)) {
            case ReadResult::Byte:
                Receive(byte);
                break;
            case ReadResult::Silence:
                if (m_shared.requestEnabled &&
                    WholeSeconds() - m_lastRequest > m_shared.requestRepeat)
                    SendRequest();
                break;
            case ReadResult::Lost:
                DropDevice();
                break;
            }
        }
    }

private:
    enum class ReadResult
    {
        Byte,
        Silence,
        Lost
    };

    ReadResult ReadByte(std::uint8_t* byte)
    {
        CDeviceCalls& calls = DeviceCalls();
        // While bytes stream in, one read per byte is enough; only an empty line is polled.
        // (With these line settings an empty line reads as 0 bytes, like a hung-up one.)
        const ssize_t got = calls.Read(m_shared.port, byte, 1);
        if (got == 1)
            return ReadResult::Byte;
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            return ReadResult::Lost;
        pollfd descriptor{m_shared.port, POLLIN, 0};
        const int ready = calls.Poll(&descriptor, 1, ReadWaitMs);
        if (ready < 0)
            return errno == EINTR ? ReadResult::Silence : ReadResult::Lost;
        if (ready == 0)
            return ReadResult::Silence;
        if ((descriptor.revents & POLLIN) == 0)
            return ReadResult::Lost; // POLLHUP, POLLERR or POLLNVAL without data
        const ssize_t n = calls.Read(m_shared.port, byte, 1);
        if (n == 1)
            return ReadResult::Byte;
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return ReadResult::Silence;
        // Readable but no byte (the other side hung up), or EIO of a vanished adapter.
        return ReadResult::Lost;
    }

    void Receive(std::uint8_t byte)
    {
        byte &= m_shared.dataMask;
        if (m_collecting && m_frameLength < SharedBufferSize)
            m_frame[m_frameLength++] = static_cast<char>(byte);
        // Terminator matching: a byte that does not continue the match restarts it, and may
        // itself be the terminator's first byte (CR CR $ CR still ends with CR $ CR).
        const char c = static_cast<char>(byte);
        if (m_matched >= m_shared.terminatorLength || c != m_shared.terminator[m_matched])
            m_matched = 0;
        if (m_matched < m_shared.terminatorLength && c == m_shared.terminator[m_matched])
            ++m_matched;
        if (m_shared.terminatorLength == 0 || m_matched < m_shared.terminatorLength)
            return;
        if (m_collecting) {
            Publish(m_shared, m_frame, m_frameLength, m_writeOffset);
            ++m_framesInGroup;
            if (m_framesInGroup >= m_shared.framesPerGroup) {
                m_writeOffset = 0;
                m_framesInGroup = 0;
            } else {
                m_writeOffset = std::min(m_writeOffset + m_frameLength, SharedBufferSize);
            }
        }
        m_frameLength = 0;
        m_collecting = true;
        SendRequest();
    }

    void SendRequest()
    {
        if (!m_shared.requestEnabled)
            return;
        CDeviceCalls& calls = DeviceCalls();
        for (const char* c = m_shared.request; *c && m_shared.port >= 0; ++c) {
            calls.Write(m_shared.port, c, 1); // a failed request shows as silence and is repeated
            if (m_shared.byteDelay > 0)
                calls.Pause(m_shared.byteDelay);
        }
        m_lastRequest = WholeSeconds();
    }

    void DropDevice()
    {
        DeviceCalls().Close(m_shared.port);
        m_shared.port = -1;
        m_lostAt = DeviceCalls().SteadyMilliseconds();
        m_collecting = false;
        m_frameLength = 0;
        m_matched = 0;
        m_writeOffset = 0;
        m_framesInGroup = 0;
    }

    // A re-plugged adapter comes back under the same path: open it again about once a second,
    // waiting in short steps so that a stop is still seen within half a second.
    void Reopen()
    {
        CDeviceCalls& calls = DeviceCalls();
        if (calls.SteadyMilliseconds() - m_lostAt < ReopenEveryMs) {
            calls.Pause(ReopenStepMs);
            return;
        }
        m_lostAt = calls.SteadyMilliseconds();
        int fd = -1;
        if (OpenAndConfigure(m_shared.devicePath, *m_shared.model, &fd) != PortOpened) {
            if (fd >= 0)
                calls.Close(fd);
            return;
        }
        m_shared.port = fd;
        m_shared.reopenCount.fetch_add(1);
        SendRequest();
    }

    void PollLibrary()
    {
        char text[SharedBufferSize];
        while (m_shared.stop.load() == 0) {
            const int length = m_shared.library->Poll(text, sizeof text);
            if (length > 0)
                Publish(m_shared, text, length, 0);
            else
                DeviceCalls().Pause(LibraryRetryMs); // a failing library answers at once
        }
    }

    ReaderShared& m_shared;
    char m_frame[SharedBufferSize];
    int m_frameLength = 0;
    int m_matched = 0;
    bool m_collecting = false;
    int m_writeOffset = 0;
    int m_framesInGroup = 0;
    std::int64_t m_lastRequest = 0;
    std::int64_t m_lostAt = 0; // the reader's clock, milliseconds
};

// The external simulator answers on a local socket in the user's runtime directory.
bool ExternalSimulatorAnswers()
{
    QString directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (directory.isEmpty())
        directory = QDir::tempPath();
    const QByteArray path = (directory + QStringLiteral("/Sylmo-simulator")).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

// The user's login name, for the command that adds the user to a group.
QString LoginName()
{
    const passwd* user = getpwuid(getuid());
    return user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("$USER");
}

} // namespace

CSerialLink::CSerialLink(QString programDirectory) : m_programDirectory(std::move(programDirectory))
{
}

CSerialLink::~CSerialLink()
{
    StopReader();
    ClosePort();
}

QString CSerialLink::DefaultDevicePath(int port)
{
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

int CSerialLink::Fail(int code, int error)
{
    // A refused permission is the usual first problem with a serial adapter on Linux; the
    // system's bare "Permission denied" does not tell the user what to do about it.
    m_lastError = error == EACCES || error == EPERM
                      ? FormatString(IdsNoSerialPortPermission, LoginName())
                      : QString::fromLocal8Bit(std::strerror(error));
    return code;
}

int CSerialLink::OpenPort(int port, const QString& devicePath, int mode, const DeviceModel& model)
{
    if (IsPortOpen())
        ClosePort();
    m_mode = mode;
    m_lastError.clear();
    m_simulated = nullptr;
    if (mode == ExternalSimulatorMode)
        return ExternalSimulatorAnswers() ? PortOpened : NoExternalSimulator;
    if (mode != RealDeviceMode) {
        m_simulated = &model;
        return PortOpened;
    }
    if (model.viaInstrumentLibrary)
        return m_library->Open(m_programDirectory, port, &m_lastError) ? PortOpened : PortNotOpened;
    if (port < 1)
        return PortNumberInvalid;
    m_shared->devicePath =
        (devicePath.isEmpty() ? DefaultDevicePath(port) : devicePath).toLocal8Bit();
    int fd = -1;
    const int result = OpenAndConfigure(m_shared->devicePath, model, &fd);
    m_shared->port = fd; // kept after a refused setting, until ClosePort
    if (result != PortOpened)
        return Fail(result, errno);
    return PortOpened;
}

bool CSerialLink::ClosePort()
{
    m_library->Close();
    const int fd = m_shared->port.exchange(-1);
    if (fd >= 0) {
        DeviceCalls().TcFlush(fd, TCIOFLUSH);
        DeviceCalls().Close(fd);
    }
    return true;
}

bool CSerialLink::PurgePort()
{
    DeviceCalls().Pause(PurgeWaitMs);
    if (m_mode == RealDeviceMode && m_shared->port >= 0)
        DeviceCalls().TcFlush(m_shared->port, TCIOFLUSH);
    return true;
}

bool CSerialLink::StartReader(const DeviceModel& model)
{
    StopReader();
    ReaderShared& block = *m_shared;
    block.stop = 0;
    block.model = &model;
    block.dataMask = static_cast<std::uint8_t>(0xFF >> (8 - std::clamp<int>(model.dataBits, 5, 8)));
    const std::string_view terminator = model.Terminator();
    block.terminatorLength = static_cast<int>(std::min(terminator.size(), sizeof block.terminator));
    std::memcpy(block.terminator, terminator.data(),
                static_cast<std::size_t>(block.terminatorLength));
    block.framesPerGroup = model.framesPerGroup;
    block.requestEnabled = model.requestEnabled;
    std::memset(block.request, 0, sizeof block.request);
    const std::string_view request = model.Request();
    std::memcpy(block.request, request.data(), std::min(request.size(), sizeof block.request - 1));
    block.requestRepeat = model.requestRepeat;
    block.byteDelay = model.byteDelay;
    block.library = m_library->IsLoaded() ? m_library : nullptr;
    {
        std::lock_guard<std::mutex> guard(block.lock);
        block.validLength = 0;
        block.updateTime = 0;
    }
    if (m_mode != RealDeviceMode || (block.port < 0 && !block.library))
        return true;
    {
        std::lock_guard<std::mutex> guard(block.endLock);
        block.finished = false;
        block.abandoned = false;
    }
    m_reader = std::thread([shared = m_shared] {
        CReader(*shared).Run();
        std::lock_guard<std::mutex> guard(shared->endLock);
        shared->finished = true;
        if (shared->abandoned) {
            const int fd = shared->port.exchange(-1);
            if (fd >= 0)
                DeviceCalls().Close(fd);
        }
        shared->ended.notify_all();
    });
    return true;
}

bool CSerialLink::StopReader()
{
    if (!m_reader.joinable())
        return true;
    // The reader looks at the flag at least every half second, but a driver or library call
    // can hang; closing the program must not hang with it.
    m_shared->stop = 1;
    bool finished = false;
    {
        std::unique_lock<std::mutex> guard(m_shared->endLock);
        finished =
            m_shared->ended.wait_for(guard, m_stopTimeout, [this] { return m_shared->finished; });
        m_shared->abandoned = !finished;
    }
    if (finished) {
        m_reader.join();
        return true;
    }
    m_reader.detach();
    const double seconds = std::chrono::duration<double>(m_stopTimeout).count();
    LogException(CFlowException(QLatin1String(LogSource), __LINE__,
                                QStringLiteral("The serial reader did not end within %1 seconds "
                                               "and was left running.")
                                    .arg(seconds)),
                 BuildTimeStamp(), LogSource, __LINE__);
    // The stranded reader keeps its block, its port and the library; the link starts afresh.
    m_shared = std::make_shared<ReaderShared>();
    m_library = std::make_shared<CInstrumentLibrary>();
    return true;
}

bool CSerialLink::ReadLatest(char* buffer, int size, int* length, std::int64_t* time)
{
    if (m_mode == ExternalSimulatorMode)
        return true;
    if (m_mode != RealDeviceMode) {
        *length = m_simulated && m_simulated->simulate ? m_simulated->simulate(buffer, size) : 0;
        *time = GetCurrentProgramTime();
        return true;
    }
    std::lock_guard<std::mutex> guard(m_shared->lock);
    *length = std::clamp(m_shared->validLength, 0, std::max(size, 0));
    std::memcpy(buffer, m_shared->sharedBuffer, static_cast<std::size_t>(*length));
    *time = m_shared->updateTime;
    return true;
}
