// The live loop's latest state for the threads that carry it off the computer: the MQTT
// publisher and the web server. The live loop writes it on the main thread through its
// observer interface and never waits: each write holds the lock for a copy into storage made
// once (no allocation per update), and a newer value simply replaces one not yet sent.
// Readers take a whole copy under the same lock and work on that.
//
// Threads: `m_lock` guards every member below it; the change listener wakes the MQTT
// publisher's network loop. The MQTT connection state is an atomic of
// its own, written by the publisher and read by anyone.
#pragma once

#include "channels/ChanConf.h"
#include "recording/LiveLoop.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// A change of a channel's alarm latch.
struct AlarmEvent
{
    int channel = 0;
    bool upper = true; // the upper or the lower threshold
    bool set = true;   // the latch was set (the value crossed) or cleared (it came back)
    double value = 0;  // base unit
    std::int64_t time = 0;
};

struct RecordingState
{
    bool opened = false; // a recording document exists
    bool running = false;
    int interval = 0;
    QString file; // the data file being written
    std::int64_t samples = 0;
    std::int64_t start = 0; // universal seconds; 0 when nothing is recorded
    std::int64_t end = 0;
    bool operator==(const RecordingState&) const = default;
};

enum class MqttState
{
    Off,
    Connecting,
    Connected,
    Unreachable, // the broker cannot be reached, or it refused the connection
};

// One copy of everything remote monitoring shows.
struct LiveSnapshot
{
    std::uint64_t valuesVersion = 0; // counts live updates; 0 before the first
    std::int64_t time = 0;           // universal seconds of the last live update
    std::array<ChannelRecord, ChannelCount> records{};
    std::array<bool, ChannelCount> on{};
    std::array<double, ChannelCount> values{}; // base unit, NoValue when none
    std::array<bool, ChannelCount> relays{};   // the channel's relay is switched on
    std::array<int, DataBarCapacity> dataBar{};
    int dataBarCount = 0;
    int updateInterval = 1; // seconds between refreshes of the data bar
    bool connected = false; // the device answers
    RecordingState recording;
};

class CLiveBoard : public ILiveLoopObserver
{
public:
    // Alarms kept while nobody takes them (the broker is away); the oldest go first.
    static constexpr int AlarmCapacity = 256;

    CLiveBoard();

    // ILiveLoopObserver (main thread)
    void ValuesUpdated(const CChannelConfig& config) override;
    void LatchChanged(int channel, bool upper, bool set, double value) override;
    void TickEnded(const CLoggerDoc* document, bool recording, bool connected) override;

    // Readers (any thread).
    void Copy(LiveSnapshot& out) const;
    // Moves the queued alarms into `out` (oldest first); returns how many, and in `dropped`
    // how many were lost to a full queue since the last call.
    int TakeAlarms(std::array<AlarmEvent, AlarmCapacity>& out, int& dropped);
    // Counts the changes: a reader compares it with the count it last saw.
    std::uint64_t ChangeCount() const;

    // Called on the main thread after every change, in place of waiting on the board: the
    // publisher wakes its network loop with it. Set and cleared on the main thread.
    void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }

    void SetMqttState(MqttState state) { m_mqtt.store(state); }
    MqttState GetMqttState() const { return m_mqtt.load(); }

private:
    void Changed();

    std::atomic<MqttState> m_mqtt{MqttState::Off};
    std::function<void()> m_listener; // main thread only
    mutable std::mutex m_lock;
    std::uint64_t m_changeCount = 0;
    LiveSnapshot m_snapshot;
    std::array<AlarmEvent, AlarmCapacity> m_alarms{};
    int m_alarmFirst = 0;
    int m_alarmCount = 0;
    int m_alarmsDropped = 0;
};

// Universal seconds of a program time.
std::int64_t UniversalSeconds(ProgramTime t);
