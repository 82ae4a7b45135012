// The live loop's latest state for remote monitoring; see LiveBoard.h.
#include "remote/LiveBoard.h"

#include "recording/LoggerDoc.h"

#include <algorithm>
#include <ctime>

// Keeps the latest values, the recording state and a queue of alarms for readers on other threads.
// The live loop's callbacks change them under m_lock and then call Changed, which raises the count
// and wakes the listener. The snapshot is overwritten, so a slow reader misses the states in
// between, while alarms wait until TakeAlarms fetches them or newer ones push them out. Program
// times are turned into universal seconds by adding the standard time bias.
std::int64_t UniversalSeconds(ProgramTime t)
{
    return std::int64_t(t) + StandardTimeBias();
}

CLiveBoard::CLiveBoard()
{
    // Before the first update a reader finds no value rather than a measured 0.
    m_snapshot.values.fill(NoValue);
}

void CLiveBoard::ValuesUpdated(const CChannelConfig& config)
{
    const std::int64_t now = std::time(nullptr);
    {
        std::lock_guard guard(m_lock);
        LiveSnapshot& s = m_snapshot;
        std::copy(config.Records().begin(), config.Records().end(), s.records.begin());
        for (int ch = 0; ch < ChannelCount; ++ch) {
            s.on[std::size_t(ch)] = config.IsChannelOn(ch);
            s.values[std::size_t(ch)] = s.on[std::size_t(ch)] ? config.GetCachedValue(ch) : NoValue;
            s.relays[std::size_t(ch)] = config.GetChannelRelayState(ch) != 0;
        }
        // The clamp keeps the loop below inside the array. Slots past the count keep old channels,
        // so readers must stop at dataBarCount.
        s.dataBarCount = std::clamp(config.GetDataBarCount(), 0, DataBarCapacity);
        for (int slot = 0; slot < s.dataBarCount; ++slot)
            s.dataBar[std::size_t(slot)] = config.GetDataBarChannel(slot);
        s.updateInterval = std::max(config.GetDataBarUpdateInterval(), 1);
        s.time = now;
        // Alarms and recording changes leave this number alone, so it tells new values from other
        // changes.
        ++s.valuesVersion;
    }
    // Changed takes m_lock itself, and a std::mutex cannot be locked twice by one thread, so the
    // guard's block has to end first.
    Changed();
}

void CLiveBoard::LatchChanged(int channel, bool upper, bool set, double value)
{
    {
        std::lock_guard guard(m_lock);
        // When the ring is full, the oldest entry makes room. With the first at 255, it moves to 0
        // and the count drops to 255, so the new alarm lands in slot (0 + 255) % 256 = 255, the
        // one just freed.
        if (m_alarmCount == AlarmCapacity) {
            m_alarmFirst = (m_alarmFirst + 1) % AlarmCapacity;
            --m_alarmCount;
            ++m_alarmsDropped;
        }
        m_alarms[std::size_t((m_alarmFirst + m_alarmCount) % AlarmCapacity)] =
            AlarmEvent{channel, upper, set, value, std::time(nullptr)};
        ++m_alarmCount;
    }
    Changed();
}

void CLiveBoard::TickEnded(const CLoggerDoc* document, bool recording, bool connected)
{
    // The state is put together before the lock is taken, so readers do not wait while the files
    // are added up.
    RecordingState state;
    if (document != nullptr) {
        state.opened = true;
        state.running = recording;
        state.interval = document->GetCurrentInterval();
        std::int64_t samples = 0;
        for (int i = 0; i < document->GetFileCount(); ++i)
            samples += document->GetFile(i).sampleCount;
        state.samples = samples;
        if (document->GetFileCount() > 0) {
            // The name is shared with the document's entry, not copied.
            if (recording)
                state.file = document->GetFile(document->GetFileCount() - 1).name;
            state.start = UniversalSeconds(document->GetStartTime());
            state.end = UniversalSeconds(document->GetEndTime());
        }
    }
    bool changed = false;
    {
        std::lock_guard guard(m_lock);
        // Only a real difference counts as a change; a tick that brings nothing new does not wake
        // the listener.
        changed = !(m_snapshot.recording == state) || m_snapshot.connected != connected;
        if (changed) {
            m_snapshot.recording = state;
            m_snapshot.connected = connected;
        }
    }
    if (changed)
        Changed();
}

void CLiveBoard::Changed()
{
    {
        std::lock_guard guard(m_lock);
        ++m_changeCount;
    }
    // The lock is released by now, so the listener may read the board, and it finds the new count.
    if (m_listener)
        m_listener();
}

void CLiveBoard::Copy(LiveSnapshot& out) const
{
    std::lock_guard guard(m_lock);
    out = m_snapshot;
}

int CLiveBoard::TakeAlarms(std::array<AlarmEvent, AlarmCapacity>& out, int& dropped)
{
    std::lock_guard guard(m_lock);
    const int count = m_alarmCount;
    // Copies from the oldest on, wrapping at the end of the ring. Entries of the output past the
    // returned count are left untouched.
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = m_alarms[std::size_t((m_alarmFirst + i) % AlarmCapacity)];
    // Taking empties the queue, so each alarm reaches only one caller.
    m_alarmFirst = 0;
    m_alarmCount = 0;
    dropped = m_alarmsDropped;
    m_alarmsDropped = 0;
    return count;
}

std::uint64_t CLiveBoard::ChangeCount() const
{
    std::lock_guard guard(m_lock);
    return m_changeCount;
}
