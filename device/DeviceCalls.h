// The system calls behind the serial port and the relay card, gathered in one replaceable
// object: tests install their own to make a call fail with EIO or ENOTTY, to return short
// reads, or to record what was written. Every call returns what the system call returns and
// leaves errno set on failure. The reader's clock and its pauses go through the same object,
// so a test can run seconds of a reader's life (request repeats, reopening) at once.
//
// Threads: the reader thread calls through the installed object; install it before a port is
// opened and keep it until the port is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <sys/types.h>
#include <termios.h>

class CDeviceCalls
{
public:
    virtual ~CDeviceCalls() = default;
    virtual int Open(const char* path, int flags);
    virtual int Close(int fd);
    virtual ssize_t Read(int fd, void* buffer, std::size_t size);
    virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs);
    virtual int Ioctl(int fd, unsigned long request, void* argument);
    virtual int TcGetAttr(int fd, termios* settings);
    virtual int TcSetAttr(int fd, const termios* settings);
    virtual int TcFlush(int fd, int queues);
    // Milliseconds of a monotonic clock (not the time of day).
    virtual std::int64_t SteadyMilliseconds();
    // Suspends the calling thread for `milliseconds`.
    virtual void Pause(int milliseconds);
};

// The calls in use; the plain system calls unless a test installed others.
CDeviceCalls& DeviceCalls();
// Installs `calls` (nullptr: the system calls again). The caller keeps ownership.
void SetDeviceCalls(CDeviceCalls* calls);
