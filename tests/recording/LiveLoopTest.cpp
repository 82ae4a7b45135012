// The live loop: relay switching and limit sounds with their latches, data bar refresh, the
// export countdown without a device, and queued readings moved into the recording from an
// emulated instrument.
#include "EmulatorProcess.h"
#include "RecordingFixture.h"
#include "channels/ProxyInputSource.h"

#include "device/DeviceCalls.h"
#include "device/RelayCard.h"
#include "recording/LiveLoop.h"
#include "recording/QuietHost.h"

#include <QFile>

namespace {

struct ScriptedInputs : IRawInputSource
{
    // With `delivers` false the buffer is still filled, with NoValue, and the call fails. That
    // differs from a successful call whose `value` is NoValue: the first stands for a device with
    // no fresh data, the second for a reading that has no valid value, and the loop treats the two
    // differently.
    bool ReadCurrentInputs(double* values, int count) override
    {
        std::fill_n(values, count, delivers ? value : NoValue);
        return delivers;
    }
    double value = 20;
    bool delivers = true;
};

// The relay card of parallel port 2 as a plain file that keeps the last byte written, like the
// card's latch; counts the updates that reached it.
class RelayCardFile : public CDeviceCalls
{
public:
    explicit RelayCardFile(QString path) : m_path(std::move(path))
    {
        // The file is created empty before the calls are redirected, so an open that does not ask
        // for creation still finds it and Latched() starts with no bytes.
        QFile(m_path).open(QIODevice::WriteOnly);
        SetDeviceCalls(this);
    }
    // Deregisters the object before it is destroyed, so no later device call goes through a
    // dangling pointer.
    ~RelayCardFile() override { SetDeviceCalls(nullptr); }
    int Open(const char* path, int flags) override
    {
        if (RelayDevicePath(2) != QString::fromLocal8Bit(path))
            return CDeviceCalls::Open(path, flags);
        // An update is counted per open of the card's path, before the result is known. Other
        // paths pass through unchanged and are not counted.
        ++updates;
        return CDeviceCalls::Open(QFile::encodeName(m_path).constData(), flags);
    }
    QByteArray Latched() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int updates = 0;

private:
    QString m_path;
};

struct HostLog : ILiveLoopHost
{
    bool CountDownExitDialog() override { return exitOpen; }
    bool HasDataBar() const override { return true; }
    // Keeps the slot, which is the position in the data bar and not the channel number: channel 3
    // is the first entry of the bar here, so its repaints arrive as slot 0.
    void RepaintDataBarTile(int slot, int, double value) override
    {
        tiles.push_back({slot, value});
    }
    void UpdateCurrentDataRow(int, double value) override { rows.push_back(value); }
    void PlaySound(const QString& file) override { sounds.append(file); }

    bool exitOpen = false;
    std::vector<std::pair<int, double>> tiles;
    std::vector<double> rows;
    QStringList sounds;
};

class LiveUpdate : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, not of this list. `dir` has to
    // stay declared before `proxy`, which takes its path, and `config`, `proxy` and `host` before
    // `loop`, which is thereby destroyed first.
    LiveUpdate() : config(Context()), proxy(0, dir.path()), loop(config, proxy, host)
    {
        config.ResetToDefaults();
        for (int ch = 0; ch < ChannelCount; ++ch)
            config.SetChannelOn(ch, false);
        SwitchOn(config, 3, 0, "Tank");
        // Each limit is a pair with a dead band: the upper one switches on above 30 and off below
        // 28, the lower one on below 10 and off above 12. Values inside a band leave the state as
        // it was.
        config.SetUpperRelayOn(3, 30);
        config.SetUpperRelayOff(3, 28);
        config.SetLowerRelayOff(3, 12);
        config.SetLowerRelayOn(3, 10);
        config.SetRelay(3, 2);
        const int bar[] = {3};
        config.SetDataBarChannels(1, bar);
        config.SetDataBarUpdateInterval(2);
        loop.SetSounds(3, QStringLiteral("high.wav"), QStringLiteral("low.wav"));
    }
    ChannelConfigContext Context()
    {
        ChannelConfigContext context;
        context.inputs = &inputs;
        return context;
    }
    // Runs the live update once per value; the relay state after each.
    std::vector<int> Run(std::initializer_list<double> values)
    {
        std::vector<int> states;
        for (double v : values) {
            inputs.value = v;
            loop.LiveUpdate(false);
            states.push_back(config.GetRelayState(2));
        }
        return states;
    }

    QTemporaryDir dir;
    ScriptedInputs inputs;
    HostLog host;
    CChannelConfig config;
    CMeasuringDeviceProxy proxy;
    CLiveLoop loop;
};

TEST_F(LiveUpdate, RelaysFollowTheThresholds)
{
    // 29 appears twice with different results: on the way up the relay is still off, on the way
    // down from 31 it stays on until 27 falls below 28. State carries over between Run calls,
    // since they share one loop.
    EXPECT_EQ(Run({20, 29, 31, 29, 27}), (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(Run({9, 11, 13}), (std::vector<int>{1, 1, 0}));
    // A delivered NoValue releases the relay, unlike a failed read, which keeps it. It plays no
    // sound either: the three sounds below belong to 31, 9 and 31.
    EXPECT_EQ(Run({31, NoValue}), (std::vector<int>{1, 0}));
    EXPECT_EQ(host.sounds, (QStringList{"high.wav", "low.wav", "high.wav"}));
}

TEST_F(LiveUpdate, TheRelayByteIsWrittenOnEveryUpdateAlsoWithoutFreshValues)
{
    RelayCardFile card(dir.filePath(QStringLiteral("relay-card")));
    proxy.SetRelayPort(2);
    Run({31});
    EXPECT_EQ(card.updates, 1);
    // Relay 2 is bit 1 of the byte, hence 0x02. The length is given so that the comparison covers
    // exactly one byte.
    EXPECT_EQ(card.Latched(), QByteArray("\x02", 1));
    // The device delivers nothing: the relays keep their states and the card gets them again.
    inputs.delivers = false;
    Run({20, 20});
    EXPECT_EQ(card.updates, 3);
    EXPECT_EQ(config.GetRelayState(2), 1);
    EXPECT_EQ(card.Latched(), QByteArray("\x02", 1));
}

TEST_F(LiveUpdate, EachExcursionPlaysItsSoundOnce)
{
    // 29 lies between the off and on thresholds, so the sound latch stays set and the second 31 is
    // silent. Only 27 in the next run, below 28, ends the excursion and lets 31 play again.
    Run({20, 31, 32, 29, 31});
    EXPECT_EQ(host.sounds, QStringList{"high.wav"});
    Run({27, 31, 31});
    EXPECT_EQ(host.sounds, (QStringList{"high.wav", "high.wav"}));
    Run({NoValue, 9});
    EXPECT_EQ(host.sounds, (QStringList{"high.wav", "high.wav", "low.wav"}));
    // An unchanged value neither plays nor reaches the Current Data dialog.
    const std::size_t rows = host.rows.size();
    Run({9, 9});
    EXPECT_EQ(host.rows.size(), rows);
}

TEST_F(LiveUpdate, TheDataBarRefreshesEveryUpdateInterval)
{
    Run({20, 21, 22, 22, 22});
    // Refresh ticks are the 1st, 3rd and 5th; the 5th shows nothing new.
    ASSERT_EQ(host.tiles.size(), 2u);
    EXPECT_EQ(host.tiles[0], std::make_pair(0, 20.0));
    EXPECT_EQ(host.tiles[1], std::make_pair(0, 22.0));
    // This sixth update is no refresh tick and the value is still 22, so the additional tile comes
    // from the argument alone.
    loop.LiveUpdate(true);
    EXPECT_EQ(host.tiles.size(), 3u);
}

TEST_F(LiveUpdate, WithoutADeviceTheExportStillRuns)
{
    const QString path = dir.filePath(QStringLiteral("NOW.TXT"));
    loop.SetExport(path, 5, u',');
    EXPECT_FALSE(proxy.IsConnected());
    // The first tick exports at once. Removing the file makes the next export visible: with an
    // interval of 5, four more ticks write nothing and the fifth does.
    loop.Tick();
    EXPECT_TRUE(QFile::remove(path));
    for (int tick = 0; tick < 4; ++tick)
        loop.Tick();
    EXPECT_FALSE(QFile::exists(path));
    loop.Tick();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(host.rows.empty()); // no live update without a device
}

TEST_F(RecordingFixture, QueuedReadingsMoveTwoPerTick)
{
    const QString link = Path(QStringLiteral("tty"));
    EmulatorProcess emulator(link, {QStringLiteral("--device"), QStringLiteral("13")});
    ASSERT_TRUE(emulator.IsReady());
    Settings().WriteInt(QStringLiteral("Hardware"), QStringLiteral("SerPort"), 1);
    Settings().WriteString(QStringLiteral("Hardware"), QStringLiteral("SerDevice"), link);
    CQuietHost ui;
    CMeasuringDeviceProxy proxy(13, Data());
    ASSERT_EQ(proxy.Open(ui), 1);
    ASSERT_TRUE(proxy.IsConnected());
    CProxyInputSource inputs(proxy);
    ChannelConfigContext context;
    context.deviceType = 13;
    context.inputs = &inputs;
    CChannelConfig device(context);
    device.ResetToDefaults();
    device.SetRecordingInterval(1);
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenRecording(Data(), device, false, false));
    ASSERT_TRUE(doc.StartRecording());
    ASSERT_TRUE(proxy.StartSampling(device.GetRecordingInterval()));
    HostLog host;
    CLiveLoop loop(device, proxy, host);
    loop.SetRecording(&doc, true);
    // The first interval waits for the instrument's first frame.
    double first[2];
    ASSERT_TRUE(testing_support::WaitFor([&] { return proxy.ReadCurrentInputs(first, 2); }, 5000));

    // Sampling runs at 1 s, so after four seconds the readings of seconds 0 to 4 are queued, five
    // with both ends counted.
    clock.Advance(4);
    proxy.SampleTick();
    int queued = 0;
    ASSERT_TRUE(proxy.GetStandaloneInfo(&queued, nullptr, nullptr, nullptr));
    ASSERT_EQ(queued, 5);
    // Five pending readings leave in steps of at most two, giving 2, 4 and 5 samples in the file.
    // The fourth tick finds nothing left and must not add a sample.
    loop.SetPending(queued);
    std::vector<int> counts;
    for (int tick = 0; tick < 4; ++tick) {
        loop.Tick();
        counts.push_back(doc.GetFile(0).sampleCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 4, 5, 5}));
    proxy.Close();
}

} // namespace
