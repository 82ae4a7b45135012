// The one-second tick that drives everything live, shared by the main window's timer and by
// sylmo-cli's headless recording: the Exit Program countdown, the live update (current values,
// data bar and Current Data dialog, limit sounds with their latches, relays), the device's
// sampling tick, moving queued readings into the recording, and the automatic export.
#pragma once

#include "channels/ChanConf.h"
#include "device/MeasuringDeviceProxy.h"
#include "recording/LoggerDoc.h"

#include <QString>
#include <vector>

// The windows the live loop reaches. The main window implements it; sylmo-cli has none of
// them and answers on the console.
class ILiveLoopHost
{
public:
    virtual ~ILiveLoopHost() = default;
    // Counts an open Exit Program dialog down; true while it is open (the tick then leaves
    // the device alone).
    virtual bool CountDownExitDialog() = 0;
    // The data bar: its existence and the repaint of one tile showing `value`.
    virtual bool HasDataBar() const = 0;
    virtual void RepaintDataBarTile(int slot, int channel, double value) = 0;
    // The row of a channel in the Current Data dialog, when the dialog is open.
    virtual void UpdateCurrentDataRow(int channel, double value) = 0;
    // Plays a sound file asynchronously; skipped when another sound still plays.
    virtual void PlaySound(const QString& file) = 0;
};

// Watches the live loop from outside the program's windows (remote monitoring). Called on the
// main thread inside the tick: an observer copies what it needs and returns at once, so the
// tick never waits on anything it does.
class ILiveLoopObserver
{
public:
    virtual ~ILiveLoopObserver() = default;
    // A live update brought fresh values: the configuration's cached values.
    virtual void ValuesUpdated(const CChannelConfig& config) = 0;
    // The upper or lower alarm latch of `channel` was set or cleared by `value` (base unit).
    virtual void LatchChanged(int channel, bool upper, bool set, double value) = 0;
    // The end of a tick: the recording document (none before one is opened), whether it is
    // recording, whether the device is connected.
    virtual void TickEnded(const CLoggerDoc* document, bool recording, bool connected) = 0;
};

class CLiveLoop
{
public:
    CLiveLoop(CChannelConfig& config, CMeasuringDeviceProxy& proxy, ILiveLoopHost& host);

    // One tick of the timer. Failures of the recording are passed on to the caller.
    void Tick();
    // Reads the device and refreshes everything that shows current values.
    void LiveUpdate(bool force);

    // The recording the queued readings go to (none: nothing is moved).
    void SetRecording(CLoggerDoc* document, bool recording);
    void SetDownloading(bool downloading) { m_downloading = downloading; }
    void SetPending(int pending) { m_pending = pending; }
    void SetLiveEnabled(bool enabled) { m_liveEnabled = enabled; }
    // The observer told of every update and tick (none: nobody).
    void SetObserver(ILiveLoopObserver* observer) { m_observer = observer; }
    // The data bar is refreshed at the next tick (its update interval changed).
    void RestartBarCountdown() { m_barCountdown = 1; }

    // Sounds per channel (upper and lower threshold).
    void SetSounds(int channel, const QString& upper, const QString& lower);
    const QString& GetUpperSound(int channel) const { return m_upperSounds[std::size_t(channel)]; }
    const QString& GetLowerSound(int channel) const { return m_lowerSounds[std::size_t(channel)]; }

    // Automatic export: the file, the period in seconds (0 or below: off), the decimal
    // separator of the user's regional settings. The next export follows at the next tick.
    void SetExport(const QString& path, int period, QChar decimalSeparator);

private:
    // The data bar, Current Data rows, sounds and relay states for fresh channel values.
    void ApplyValues(bool refresh);
    void MoveOneReading(bool updateViews);
    void MoveQueued();

    CChannelConfig& m_config;
    CMeasuringDeviceProxy& m_proxy;
    ILiveLoopHost& m_host;
    ILiveLoopObserver* m_observer = nullptr;
    CLoggerDoc* m_document = nullptr;
    bool m_recording = false;
    bool m_downloading = false;
    bool m_liveEnabled = true;
    int m_pending = -1;
    int m_pollCountdown = 0;
    int m_barCountdown = 0;
    double m_lastShown[ChannelCount];
    double m_previous[ChannelCount];
    bool m_upperLatch[ChannelCount] = {};
    bool m_lowerLatch[ChannelCount] = {};
    std::vector<QString> m_upperSounds;
    std::vector<QString> m_lowerSounds;
    QString m_exportPath;
    int m_exportPeriod = 0;
    int m_exportCountdown = 1;
    QChar m_decimalSeparator = u'.';
};
