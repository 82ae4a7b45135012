// The plain system calls behind data files; see FileCalls.h.
#include "recording/FileCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Passes file operations on to the operating system through one exchangeable object. Callers
// obtain it from FileCalls(), and WriteFully uses the same pointer, so an installed substitute
// sees those writes as well. Reads, writes and locking are repeated when a signal interrupts them,
// so callers do not meet EINTR from these three.
CFileCalls g_systemCalls;
CFileCalls* g_calls = &g_systemCalls;
} // namespace

int CFileCalls::Open(const char* path, int flags, mode_t mode)
{
    // O_CLOEXEC keeps the descriptor out of programs started by exec; an inherited one would keep
    // a flock alive after this process closed its own.
    return ::open(path, flags | O_CLOEXEC, mode);
}

int CFileCalls::Close(int fd)
{
    return ::close(fd);
}

ssize_t CFileCalls::PRead(int fd, void* buffer, std::size_t size, off_t offset)
{
    ssize_t result;
    do
        result = ::pread(fd, buffer, size, offset);
    while (result < 0 && errno == EINTR);
    return result;
}

ssize_t CFileCalls::PWrite(int fd, const void* buffer, std::size_t size, off_t offset)
{
    ssize_t result;
    do
        result = ::pwrite(fd, buffer, size, offset);
    while (result < 0 && errno == EINTR);
    return result;
}

int CFileCalls::FTruncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}

int CFileCalls::Allocate(int fd, off_t offset, off_t length)
{
    // The error comes back as the result, not in errno, so callers test for nonzero rather than
    // for -1.
    return ::posix_fallocate(fd, offset, length);
}

off_t CFileCalls::FileSize(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return -1;
    return info.st_size;
}

void* CFileCalls::Map(std::size_t length, int protection, int fd)
{
    // MAP_SHARED carries stores through to the file. A failure is MAP_FAILED, not a null pointer.
    return ::mmap(nullptr, length, protection, MAP_SHARED, fd, 0);
}

int CFileCalls::Unmap(void* address, std::size_t length)
{
    return ::munmap(address, length);
}

int CFileCalls::Sync(void* address, std::size_t length)
{
    return ::msync(address, length, MS_SYNC);
}

int CFileCalls::FSync(int fd)
{
    return ::fsync(fd);
}

int CFileCalls::Rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int CFileCalls::Unlink(const char* path)
{
    return ::unlink(path);
}

int WriteFully(int fd, const void* data, std::size_t size, off_t offset)
{
    const char* in = static_cast<const char*>(data);
    while (size > 0) {
        // pwrite may take fewer bytes than asked: if 60 of 100 are written, the next pass writes
        // the remaining 40 at offset + 60.
        const ssize_t put = g_calls->PWrite(fd, in, size, offset);
        if (put < 0)
            return errno;
        in += put;
        size -= std::size_t(put);
        offset += put;
    }
    return 0;
}

int CFileCalls::TryLock(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result < 0 && errno == EINTR);
    return result;
}

CFileCalls& FileCalls()
{
    return *g_calls;
}

void SetFileCalls(CFileCalls* calls)
{
    // Falling back to the built-in object keeps g_calls from ever being null.
    g_calls = calls ? calls : &g_systemCalls;
}
