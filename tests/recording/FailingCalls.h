// System calls for tests: each call kind can be made to fail with an errno value, and syncs
// are counted. Installed for the lifetime of the object.
#pragma once

#include "recording/FileCalls.h"

#include <cerrno>
#include <sys/mman.h>

// Sits in front of the real file calls and lets a test choose which kind fails. A zero field
// passes the call on; any other value makes it fail with that error before the file is touched.
// Syncs are counted and still carried out.
class FailingCalls : public CFileCalls
{
public:
    // Registers the object itself, so it must outlive the calls under test.
    FailingCalls() { SetFileCalls(this); }
    ~FailingCalls() override { SetFileCalls(nullptr); }

    int failOpen = 0, failRead = 0, failWrite = 0, failAllocate = 0, failTruncate = 0, failMap = 0,
        failRename = 0;
    int syncs = 0;

    int Open(const char* path, int flags, mode_t mode) override
    {
        // The comma expression sets errno, then yields -1.
        return failOpen ? (errno = failOpen, -1) : CFileCalls::Open(path, flags, mode);
    }
    ssize_t PRead(int fd, void* buffer, std::size_t size, off_t offset) override
    {
        return failRead ? (errno = failRead, -1) : CFileCalls::PRead(fd, buffer, size, offset);
    }
    ssize_t PWrite(int fd, const void* buffer, std::size_t size, off_t offset) override
    {
        return failWrite ? (errno = failWrite, -1) : CFileCalls::PWrite(fd, buffer, size, offset);
    }
    int Allocate(int fd, off_t offset, off_t length) override
    {
        // Returns the error number itself and leaves errno alone, as posix_fallocate does.
        return failAllocate ? failAllocate : CFileCalls::Allocate(fd, offset, length);
    }
    int FTruncate(int fd, off_t length) override
    {
        return failTruncate ? (errno = failTruncate, -1) : CFileCalls::FTruncate(fd, length);
    }
    void* Map(std::size_t length, int protection, int fd) override
    {
        // A failed mapping is MAP_FAILED, not null, as with mmap.
        return failMap ? (errno = failMap, MAP_FAILED) : CFileCalls::Map(length, protection, fd);
    }
    int Sync(void* address, std::size_t length) override
    {
        ++syncs;
        return CFileCalls::Sync(address, length);
    }
    int Rename(const char* from, const char* to) override
    {
        return failRename ? (errno = failRename, -1) : CFileCalls::Rename(from, to);
    }
};
