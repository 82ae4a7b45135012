// The one-second tick; see LiveLoop.h.
#include "recording/LiveLoop.h"

#include "recording/AutoExport.h"
#include "recording/QueuedReadings.h"

#include <algorithm>

namespace {

// The queue is asked for readings at least this often (seconds) while none are pending.
constexpr int kMaxPollPeriod = 10;

} // namespace

// The sound lists get one entry per channel here, because SetSounds and the getters index them
// directly and never resize them.
CLiveLoop::CLiveLoop(CChannelConfig& config, CMeasuringDeviceProxy& proxy, ILiveLoopHost& host)
    : m_config(config), m_proxy(proxy), m_host(host), m_upperSounds(ChannelCount),
      m_lowerSounds(ChannelCount)
{
    std::fill(std::begin(m_lastShown), std::end(m_lastShown), NoValue);
    std::fill(std::begin(m_previous), std::end(m_previous), NoValue);
}

void CLiveLoop::SetRecording(CLoggerDoc* document, bool recording)
{
    m_document = document;
    m_recording = recording;
}

void CLiveLoop::SetSounds(int channel, const QString& upper, const QString& lower)
{
    m_upperSounds[std::size_t(channel)] = upper;
    m_lowerSounds[std::size_t(channel)] = lower;
}

void CLiveLoop::SetExport(const QString& path, int period, QChar decimalSeparator)
{
    m_exportPath = path;
    m_exportPeriod = period;
    m_decimalSeparator = decimalSeparator;
    // Set to 1 so that the decrement in the next Tick reaches 0 and exports at once, whatever the
    // new period is.
    m_exportCountdown = 1;
}

void CLiveLoop::LiveUpdate(bool force)
{
    if (!m_liveEnabled)
        return;
    // Forgetting what the tiles show makes every channel that has a value differ, so it is
    // repainted.
    if (force)
        std::fill(std::begin(m_lastShown), std::end(m_lastShown), NoValue);
    // With an interval of 3, the countdown runs 2, 1, 0 and the third update refreshes. A forced
    // update skips the decrement but restarts the count.
    const bool refresh = force || --m_barCountdown < 1;
    if (refresh)
        m_barCountdown = m_config.GetDataBarUpdateInterval();
    // Must come before UpdateCurrentValues: ApplyValues recognises a change by comparing the
    // cached values with this copy.
    for (int ch = 0; ch < ChannelCount; ++ch)
        m_previous[ch] = m_config.IsChannelOn(ch) ? m_config.GetCachedValue(ch) : NoValue;
    // Without fresh values nothing is shown, played or switched, but the relay card still gets
    // its byte on every update: it is a plain latch that relies on being written again.
    if (m_config.UpdateCurrentValues()) {
        ApplyValues(refresh);
        if (m_observer != nullptr)
            m_observer->ValuesUpdated(m_config);
    }
    m_proxy.SetRelays(m_config.RelayStates());
}

void CLiveLoop::ApplyValues(bool refresh)
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!m_config.IsChannelOn(ch))
            continue;
        const double v = m_config.GetCachedValue(ch);
        // Compared with the value last painted, not the previous one, so a change that falls
        // between two refreshes is still painted at the next.
        if (refresh && v != m_lastShown[ch] && m_host.HasDataBar()) {
            const int slot = m_config.FindDataBarSlot(ch);
            if (slot >= 0 && slot < m_config.GetDataBarCount()) {
                m_host.RepaintDataBarTile(slot, ch, v);
                m_lastShown[ch] = v;
            }
        }
        // An unchanged value goes no further, so latches and relay keep their state.
        if (v == m_previous[ch])
            continue;
        m_host.UpdateCurrentDataRow(ch, v);
        if (v != NoValue) {
            const bool upperBefore = m_upperLatch[ch], lowerBefore = m_lowerLatch[ch];
            // A latch gives hysteresis. With upper on at 30 and off at 28, 31 sets it and plays
            // the sound, 29 and another 31 stay silent, and only after 27 can 31 sound again.
            if (v < m_config.GetUpperRelayOff(ch))
                m_upperLatch[ch] = false;
            if (v > m_config.GetLowerRelayOff(ch))
                m_lowerLatch[ch] = false;
            const QString* sound = nullptr;
            if (v > m_config.GetUpperRelayOn(ch) && !m_upperLatch[ch]) {
                m_upperLatch[ch] = true;
                sound = &m_upperSounds[std::size_t(ch)];
            } else if (v < m_config.GetLowerRelayOn(ch) && !m_lowerLatch[ch]) {
                m_lowerLatch[ch] = true;
                sound = &m_lowerSounds[std::size_t(ch)];
            }
            if (sound != nullptr && !sound->isEmpty())
                m_host.PlaySound(*sound);
            if (m_observer != nullptr && m_upperLatch[ch] != upperBefore)
                m_observer->LatchChanged(ch, true, m_upperLatch[ch], v);
            if (m_observer != nullptr && m_lowerLatch[ch] != lowerBefore)
                m_observer->LatchChanged(ch, false, m_lowerLatch[ch], v);
        }
        const int relay = m_config.GetRelay(ch);
        if (relay < 1 || relay > RelayCount)
            continue;
        // A lost value switches the relay off. Between an off and an on threshold neither branch
        // applies and the relay keeps its state, as at 29 with off at 28 and on at 30.
        if (v == NoValue ||
            (m_config.GetLowerRelayOff(ch) < v && v < m_config.GetUpperRelayOff(ch)))
            m_config.SetRelayState(relay, 0);
        else if (v > m_config.GetUpperRelayOn(ch) || v < m_config.GetLowerRelayOn(ch))
            m_config.SetRelayState(relay, 1);
    }
}

// Needs a document, which Tick checks. If the move throws, the reading still counts as pending.
void CLiveLoop::MoveOneReading(bool updateViews)
{
    MoveOneQueuedReading(m_proxy, *m_document, updateViews);
    --m_pending;
}

void CLiveLoop::MoveQueued()
{
    // Two readings per tick work off a backlog, with one view update for both: 5 pending become 3,
    // 1, then 0. Polling resumes only after that.
    if (m_pending >= 2) {
        MoveOneReading(false);
        MoveOneReading(true);
    } else if (m_pending == 1) {
        MoveOneReading(true);
    } else if (--m_pollCountdown <= 0) {
        // An interval of 60 is polled every 10 ticks, one of 2 every 2. Being set before the
        // query, the wait also applies after a failed one.
        m_pollCountdown = std::min(m_config.GetRecordingInterval(), kMaxPollPeriod);
        int queued = 0;
        if (m_proxy.GetStandaloneInfo(&queued, nullptr, nullptr, nullptr)) {
            m_pending = queued;
            if (m_pending > 0)
                MoveOneReading(true);
        }
    }
}

void CLiveLoop::Tick()
{
    // The dialog is counted down first, on every tick, connected or not.
    if (!m_host.CountDownExitDialog() && m_proxy.IsConnected()) {
        LiveUpdate(false);
        m_proxy.SampleTick();
        if (m_recording && m_document != nullptr && !m_downloading)
            MoveQueued();
    }
    // Runs without a device too, but an exception from moving readings leaves Tick before this
    // point.
    if (m_exportPeriod > 0 && --m_exportCountdown <= 0) {
        m_exportCountdown = m_exportPeriod;
        WriteExportFile(m_exportPath, std::time(nullptr), m_config, m_decimalSeparator);
    }
    if (m_observer != nullptr)
        m_observer->TickEnded(m_document, m_recording, m_proxy.IsConnected());
}
