// The block shared between the main thread and the reader thread: the stop flag, the newest
// frame group with its program time, and the signal that the reader has ended.
//
// Threads: the reader publishes and the main thread copies, each holding the block's lock only
// for the copy. The main thread sets the stop flag; the reader looks at it once per loop. The
// reader marks its end as its last step; the main thread waits for that with a time limit. The
// link and its reader share the block through a shared_ptr, so a reader left behind keeps it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

inline constexpr int SharedBufferSize = 1000;

class ReaderShared
{
public:
    // Main thread: asks the reader to end.
    void RequestStop() { m_stop.store(1); }
    // Reader thread: false once the main thread asked it to end.
    bool Running() const { return m_stop.load() == 0; }

    // Reader thread: copies `length` bytes to `offset` of the shared buffer (what does not fit
    // is dropped) and makes the buffer end there, stamped with the current program time.
    void Publish(const char* data, int length, int offset);
    // Main thread: the newest frame group (at most `size` bytes) and its program time; an empty
    // group with time 0 before anything was published.
    void CopyLatest(char* buffer, int size, int* length, std::int64_t* time);

    // Reader thread, its last step: the reader has left its loop.
    void MarkFinished();
    // Main thread: waits at most `timeout` for MarkFinished; false when the reader still runs.
    bool WaitUntilFinished(std::chrono::milliseconds timeout);

private:
    std::atomic<std::uint8_t> m_stop{0};

    std::mutex m_lock; // guards the three fields below
    char m_sharedBuffer[SharedBufferSize] = {};
    int m_validLength = 0;
    std::int64_t m_updateTime = 0;

    std::mutex m_endLock; // guards m_finished; m_ended is signalled with it
    std::condition_variable m_ended;
    bool m_finished = false;
};
