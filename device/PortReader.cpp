// The serial port as a frame source; see PortReader.h.
#include "device/PortReader.h"

#include "ResourceIds.h"
#include "device/DeviceCalls.h"
#include "device/SerialLine.h"
#include "shell/Messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int ReadWaitMs = 500;     // one read waits at most this long, so a stop is seen soon
constexpr int ReopenEveryMs = 1000; // a device that went away is looked for again this often
constexpr int ReopenStepMs = 100;   // the steps of that wait, so that a stop is seen soon
constexpr int MillisecondsPerSecond = 1000;
constexpr int MinDataBits = 5;
constexpr int MaxDataBits = 8;

// Whole seconds of the reader's monotonic clock: the request is repeated after more than
// `repeat` whole seconds, as the instruments expect.
std::int64_t WholeSeconds()
{
    return DeviceCalls().SteadyMilliseconds() / MillisecondsPerSecond;
}

// The user's login name, for the command that adds the user to a group.
QString LoginName()
{
    const passwd* user = getpwuid(getuid());
    return user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("$USER");
}

// The text for a failed open with the system's `error`.
QString OpenErrorText(int error)
{
    // A refused permission is the usual first problem with a serial adapter on Linux; the
    // system's bare "Permission denied" does not tell the user what to do about it.
    return error == EACCES || error == EPERM ? FormatString(IdsNoSerialPortPermission, LoginName())
                                             : QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

CPortReader::~CPortReader()
{
    // Only a reader left behind still holds the device here: the link closed its own.
    const int fd = m_port.exchange(-1);
    if (fd >= 0)
        DeviceCalls().Close(fd);
}

int CPortReader::Open(const QByteArray& path, const DeviceModel& model, QString* error)
{
    m_devicePath = path;
    int fd = -1;
    const int result = OpenSerialLine(m_devicePath, model, &fd);
    m_port = fd; // kept after a refused setting, until Close
    if (result != PortOpened)
        *error = OpenErrorText(errno);
    return result;
}

void CPortReader::Close()
{
    const int fd = m_port.exchange(-1);
    if (fd >= 0) {
        DeviceCalls().TcFlush(fd, TCIOFLUSH);
        DeviceCalls().Close(fd);
    }
}

void CPortReader::Purge()
{
    if (m_port >= 0)
        DeviceCalls().TcFlush(m_port, TCIOFLUSH);
}

bool CPortReader::PrepareReader(const DeviceModel& model)
{
    m_model = &model;
    m_dataMask = static_cast<std::uint8_t>(
        0xFF >> (MaxDataBits - std::clamp<int>(model.dataBits, MinDataBits, MaxDataBits)));
    const std::string_view terminator = model.Terminator();
    m_terminatorLength = static_cast<int>(std::min(terminator.size(), sizeof m_terminator));
    std::memcpy(m_terminator, terminator.data(), static_cast<std::size_t>(m_terminatorLength));
    m_framesPerGroup = model.framesPerGroup;
    m_requestEnabled = model.requestEnabled != 0;
    std::memset(m_request, 0, sizeof m_request);
    const std::string_view request = model.Request();
    std::memcpy(m_request, request.data(), std::min(request.size(), sizeof m_request - 1));
    m_requestRepeat = model.requestRepeat;
    m_byteDelay = model.byteDelay;
    m_frameLength = 0;
    m_matched = 0;
    m_collecting = false;
    m_writeOffset = 0;
    m_framesInGroup = 0;
    m_lastRequest = 0;
    m_lostAt = 0;
    return m_port >= 0;
}

void CPortReader::Read(ReaderShared& shared)
{
    SendRequest();
    while (shared.Running()) {
        if (m_port < 0) {
            Reopen();
            continue;
        }
        std::uint8_t byte = 0;
        switch (ReadByte(&byte)) {
        case ReadResult::Byte:
            Receive(byte, shared);
            break;
        case ReadResult::Silence:
            if (m_requestEnabled && WholeSeconds() - m_lastRequest > m_requestRepeat)
                SendRequest();
            break;
        case ReadResult::Lost:
            DropDevice();
            break;
        }
    }
}

CPortReader::ReadResult CPortReader::ReadByte(std::uint8_t* byte)
{
    CDeviceCalls& calls = DeviceCalls();
    // While bytes stream in, one read per byte is enough; only an empty line is polled.
    // (With these line settings an empty line reads as 0 bytes, like a hung-up one.)
    const ssize_t got = calls.Read(m_port, byte, 1);
    if (got == 1)
        return ReadResult::Byte;
    if (got < 0 && errno != EAGAIN && errno != EINTR)
        return ReadResult::Lost;
    pollfd descriptor{m_port, POLLIN, 0};
    const int ready = calls.Poll(&descriptor, 1, ReadWaitMs);
    if (ready < 0)
        return errno == EINTR ? ReadResult::Silence : ReadResult::Lost;
    if (ready == 0)
        return ReadResult::Silence;
    if ((descriptor.revents & POLLIN) == 0)
        return ReadResult::Lost; // POLLHUP, POLLERR or POLLNVAL without data
    const ssize_t n = calls.Read(m_port, byte, 1);
    if (n == 1)
        return ReadResult::Byte;
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return ReadResult::Silence;
    // Readable but no byte (the other side hung up), or EIO of a vanished adapter.
    return ReadResult::Lost;
}

void CPortReader::Receive(std::uint8_t byte, ReaderShared& shared)
{
    byte &= m_dataMask;
    if (m_collecting && m_frameLength < SharedBufferSize)
        m_frame[m_frameLength++] = static_cast<char>(byte);
    // Terminator matching: a byte that does not continue the match restarts it, and may
    // itself be the terminator's first byte (CR CR $ CR still ends with CR $ CR).
    const char c = static_cast<char>(byte);
    if (m_matched >= m_terminatorLength || c != m_terminator[m_matched])
        m_matched = 0;
    if (m_matched < m_terminatorLength && c == m_terminator[m_matched])
        ++m_matched;
    if (m_terminatorLength == 0 || m_matched < m_terminatorLength)
        return;
    if (m_collecting) {
        shared.Publish(m_frame, m_frameLength, m_writeOffset);
        ++m_framesInGroup;
        if (m_framesInGroup >= m_framesPerGroup) {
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

void CPortReader::SendRequest()
{
    if (!m_requestEnabled)
        return;
    CDeviceCalls& calls = DeviceCalls();
    for (const char* c = m_request; *c && m_port >= 0; ++c) {
        calls.Write(m_port, c, 1); // a failed request shows as silence and is repeated
        if (m_byteDelay > 0)
            calls.Pause(m_byteDelay);
    }
    m_lastRequest = WholeSeconds();
}

void CPortReader::DropDevice()
{
    DeviceCalls().Close(m_port);
    m_port = -1;
    m_lostAt = DeviceCalls().SteadyMilliseconds();
    m_collecting = false;
    m_frameLength = 0;
    m_matched = 0;
    m_writeOffset = 0;
    m_framesInGroup = 0;
}

// A re-plugged adapter comes back under the same path: open it again about once a second,
// waiting in short steps so that a stop is still seen within half a second.
void CPortReader::Reopen()
{
    CDeviceCalls& calls = DeviceCalls();
    if (calls.SteadyMilliseconds() - m_lostAt < ReopenEveryMs) {
        calls.Pause(ReopenStepMs);
        return;
    }
    m_lostAt = calls.SteadyMilliseconds();
    int fd = -1;
    if (OpenSerialLine(m_devicePath, *m_model, &fd) != PortOpened) {
        if (fd >= 0)
            calls.Close(fd);
        return;
    }
    m_port = fd;
    m_reopenCount.fetch_add(1);
    SendRequest();
}
