// The plain system calls behind the serial port and the relay card; see DeviceCalls.h.
#include "device/DeviceCalls.h"

#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

// Each method hands its arguments to one system or library function and adds no retry, so an
// interrupted call (EINTR) reaches the caller as a failure. Callers fetch the object through
// DeviceCalls(), which dereferences g_calls unchecked. The pointer starts at the built-in object
// and must never be null.
CDeviceCalls g_systemCalls;
CDeviceCalls* g_calls = &g_systemCalls;

} // namespace

int CDeviceCalls::Open(const char* path, int flags)
{
    return ::open(path, flags);
}

int CDeviceCalls::Close(int fd)
{
    return ::close(fd);
}

ssize_t CDeviceCalls::Read(int fd, void* buffer, std::size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t CDeviceCalls::Write(int fd, const void* buffer, std::size_t size)
{
    return ::write(fd, buffer, size);
}

int CDeviceCalls::Poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    return ::poll(fds, count, timeoutMs);
}

int CDeviceCalls::Ioctl(int fd, unsigned long request, void* argument)
{
    return ::ioctl(fd, request, argument);
}

int CDeviceCalls::TcGetAttr(int fd, termios* settings)
{
    return ::tcgetattr(fd, settings);
}

int CDeviceCalls::TcSetAttr(int fd, const termios* settings)
{
    // TCSANOW applies the settings at once, without waiting for queued output to be sent.
    return ::tcsetattr(fd, TCSANOW, settings);
}

int CDeviceCalls::TcFlush(int fd, int queues)
{
    return ::tcflush(fd, queues);
}

std::int64_t CDeviceCalls::SteadyMilliseconds()
{
    // The clock's starting point is unspecified, so only differences between two results mean
    // anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CDeviceCalls::Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

CDeviceCalls& DeviceCalls()
{
    return *g_calls;
}

void SetDeviceCalls(CDeviceCalls* calls)
{
    // Mapping nullptr to the built-in object keeps g_calls valid.
    g_calls = calls ? calls : &g_systemCalls;
}
