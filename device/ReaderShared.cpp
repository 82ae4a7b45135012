// The block between the main thread and the reader thread; see ReaderShared.h.
#include "device/ReaderShared.h"

#include "shell/ProgramTime.h"

#include <algorithm>
#include <cstring>

void ReaderShared::Publish(const char* data, int length, int offset)
{
    // At offset 990 a length of 20 copies 10 bytes; at offset 1000 nothing is copied.
    const int copied = std::clamp(SharedBufferSize - offset, 0, length);
    std::lock_guard<std::mutex> guard(m_lock);
    std::memcpy(m_sharedBuffer + offset, data, static_cast<std::size_t>(copied));
    // Publishing at offset 0 thus starts a new group, however long the old one was.
    m_validLength = offset + copied;
    m_updateTime = GetCurrentProgramTime();
}

void ReaderShared::CopyLatest(char* buffer, int size, int* length, std::int64_t* time)
{
    std::lock_guard<std::mutex> guard(m_lock);
    *length = std::clamp(m_validLength, 0, std::max(size, 0));
    std::memcpy(buffer, m_sharedBuffer, static_cast<std::size_t>(*length));
    *time = m_updateTime;
}

void ReaderShared::MarkFinished()
{
    // Setting the flag under the lock keeps a waiter from missing the signal between its check and
    // its sleep.
    std::lock_guard<std::mutex> guard(m_endLock);
    m_finished = true;
    m_ended.notify_all();
}

bool ReaderShared::WaitUntilFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(m_endLock);
    // Returns at once if the flag is already set; after a timeout the result is the flag's value.
    return m_ended.wait_for(guard, timeout, [this] { return m_finished; });
}
