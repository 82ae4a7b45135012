// The system calls behind data files and the recording index, gathered in one replaceable
// object: tests install their own to make a call fail with ENOSPC or EIO, or to count syncs.
// Every call returns what the system call returns and leaves errno set on failure.
#pragma once

#include <cstddef>
#include <sys/types.h>

class CFileCalls
{
public:
    virtual ~CFileCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Close(int fd);
    virtual ssize_t PRead(int fd, void* buffer, std::size_t size, off_t offset);
    virtual ssize_t PWrite(int fd, const void* buffer, std::size_t size, off_t offset);
    virtual int FTruncate(int fd, off_t length);
    // Allocates the blocks of [offset, offset + length), so writing through a mapping there
    // cannot run out of disk space later. Returns 0 or an errno value, like posix_fallocate.
    virtual int Allocate(int fd, off_t offset, off_t length);
    virtual off_t FileSize(int fd);
    virtual void* Map(std::size_t length, int protection, int fd);
    virtual int Unmap(void* address, std::size_t length);
    virtual int Sync(void* address, std::size_t length);
    virtual int FSync(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    // Takes the exclusive advisory lock of the open file without waiting (flock): 0, or -1
    // with errno EWOULDBLOCK while another open file description holds it.
    virtual int TryLock(int fd);
};

// Writes all `size` bytes at `offset` through the calls in use: 0, or the errno value of the
// write that failed.
int WriteFully(int fd, const void* data, std::size_t size, off_t offset);

// The calls in use; the plain system calls unless a test installed others.
CFileCalls& FileCalls();
// Installs `calls` (nullptr: the system calls again). The caller keeps ownership.
void SetFileCalls(CFileCalls* calls);
