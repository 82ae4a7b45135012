// What remote monitoring costs. The live loop's own share per tick (the board's copy of 100
// channels); a second of logging 100 channels as a whole process, without remote monitoring
// and with MQTT publishing to a real mosquitto and the web page's event stream open, paced by
// the clock as the live loop is (its processor time per second is the share of one core);
// and the page's graph of a year at 1 s asked over HTTP after a first drawing.
#include "RemoteProcesses.h"

#include "recording/LoggerDoc.h"
#include "remote/RemoteJson.h"
#include "remote/RemoteMonitor.h"
#include "remote/ui/RecordingPainter.h"
#include "shell/Profile.h"
#include "shell/ResourceLibrary.h"
#include "support/BenchRecording.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

const BenchRecordingPlan kDay{"day-100-channels", 1, 100};
const BenchRecordingPlan kYear{"year-8-channels", 365, 8};
using remote_testing::kWait;

// Inputs that move a little every reading, so every channel has news each second.
struct MovingInputs : IRawInputSource
{
    bool ReadCurrentInputs(double* values, int count) override
    {
        for (int i = 0; i < count; ++i)
            values[i] = 20.0 + 0.01 * double(step % 100) + i;
        ++step;
        return true;
    }
    int step = 0;
};

// A recording opened as the window opens it, with its channels.
class Recording
{
public:
    explicit Recording(const BenchRecordingPlan& plan, IRawInputSource* inputs = nullptr)
        : m_dir(CachedBenchRecording(plan)), m_config(Context(inputs))
    {
        m_resources.Load(testing_support::BinDir(), 0x0409);
        SetStandardTimeBias(0);
        SelectSettingsFile(m_dir + QStringLiteral("/Sylmo_0_0.INI"));
        ConfigureBenchChannels(m_config, plan);
        m_doc.OpenRecording(m_dir, m_config, false, false);
    }
    ~Recording() { SelectSettingsFile(QString()); }
    CLoggerDoc& Doc() { return m_doc; }
    CChannelConfig& Config() { return m_config; }

private:
    static ChannelConfigContext Context(IRawInputSource* inputs)
    {
        ChannelConfigContext context;
        context.inputs = inputs;
        return context;
    }
    QString m_dir;
    CResourceLibrary m_resources;
    CChannelConfig m_config;
    CLoggerDoc m_doc;
};

// The live loop's share: what the board takes of each tick for 100 channels and a recording
// of a day.
void LiveLoopShareOf100Channels(benchmark::State& state)
{
    MovingInputs inputs;
    Recording recording(kDay, &inputs);
    CLiveBoard board;
    for (auto _ : state) {
        board.ValuesUpdated(recording.Config());
        board.TickEnded(&recording.Doc(), true, true);
    }
}
BENCHMARK(LiveLoopShareOf100Channels)->Unit(benchmark::kMicrosecond);

// The messages of 100 channels the publisher makes each second.
void ChannelMessagesOf100Channels(benchmark::State& state)
{
    MovingInputs inputs;
    Recording recording(kDay, &inputs);
    CLiveBoard board;
    recording.Config().UpdateCurrentValues();
    board.ValuesUpdated(recording.Config());
    LiveSnapshot s;
    board.Copy(s);
    QByteArray message;
    for (auto _ : state) {
        const QByteArray time = IsoTime(s.time).toUtf8();
        for (int ch = 0; ch < ChannelCount; ++ch) {
            MakeChannelMessage(message, s, ch, time);
            benchmark::DoNotOptimize(message.data());
        }
    }
}
BENCHMARK(ChannelMessagesOf100Channels)->Unit(benchmark::kMicrosecond);

// A second of logging 100 channels: the channels computed from the inputs and handed to the
// board as the live loop does, then a wait for the next second. The argument's bit 1: MQTT
// publishing to a real broker; bit 2: the web page's event stream open. The processor time of
// the whole process (every thread) per iteration is its share of one core in milliseconds per
// second.
void SecondOf100Channels(benchmark::State& state)
{
    const bool mqtt = (state.range(0) & 1) != 0;
    const bool remote = state.range(0) != 0;
    MovingInputs inputs;
    Recording recording(kDay, &inputs);
    CChannelConfig& config = recording.Config();
    remote_testing::Broker broker({});
    CRemoteMonitor monitor(0, 0);
    QTcpSocket page;
    if (remote) {
        if (!broker.Start()) {
            state.SkipWithError("mosquitto does not start");
            return;
        }
        RemoteSettings settings;
        settings.mqtt.enabled = mqtt;
        settings.mqtt.host = QStringLiteral("127.0.0.1");
        settings.mqtt.port = broker.Port();
        settings.http.enabled = (state.range(0) & 2) != 0;
        settings.http.port = remote_testing::FreePort();
        QString error;
        if (!monitor.Start(settings, nullptr, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        if (settings.http.enabled) {
            page.connectToHost(QHostAddress::LocalHost, quint16(settings.http.port));
            page.waitForConnected(kWait);
            page.write("GET /events HTTP/1.1\r\nHost: localhost\r\n\r\n");
            page.waitForBytesWritten(kWait);
        }
    }
    config.SetDataBarUpdateInterval(1);
    auto next = std::chrono::steady_clock::now();
    qint64 received = 0;
    for (auto _ : state) {
        config.UpdateCurrentValues();
        monitor.Board().ValuesUpdated(config);
        monitor.Board().TickEnded(&recording.Doc(), true, true);
        if (page.state() == QAbstractSocket::ConnectedState && page.waitForReadyRead(0))
            received += page.readAll().size();
        next += std::chrono::seconds(1);
        std::this_thread::sleep_until(next);
    }
    if (remote) {
        while (page.state() == QAbstractSocket::ConnectedState && page.waitForReadyRead(100))
            received += page.readAll().size();
        state.counters["PageBytes"] = double(received);
        state.counters["MqttConnected"] =
            monitor.Board().GetMqttState() == MqttState::Connected ? 1 : 0;
    }
}
BENCHMARK(SecondOf100Channels)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(20)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The page's graph of a year at 1 s (8 channels), 1000 x 600, asked over HTTP after a first
// drawing. The painter draws on this (the main) thread, as in the program, so the request is
// made from another thread while this one serves events.
void PlotPngOfAYear(benchmark::State& state)
{
    Recording recording(kYear);
    CRemoteMonitor monitor(0, 0);
    CRecordingPainter painter(recording.Config(), [&recording] { return &recording.Doc(); });
    RemoteSettings settings;
    settings.http.enabled = true;
    settings.http.port = remote_testing::FreePort();
    QString error;
    if (!monitor.Start(settings, &painter, error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const QByteArray request =
        "GET /plot.png?from=" +
        QByteArray::number(UniversalSeconds(recording.Doc().GetStartTime())) +
        "&to=" + QByteArray::number(UniversalSeconds(recording.Doc().GetEndTime())) +
        "&channels=0,1,2,3,4,5,6,7&size=1000x600 HTTP/1.1\r\nHost: localhost\r\n\r\n";
    const auto fetch = [&] {
        std::atomic<qint64> size{0};
        std::thread client([&] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(settings.http.port));
            if (!socket.waitForConnected(kWait)) {
                size = -1;
                return;
            }
            socket.write(request);
            QByteArray answer;
            while (!answer.contains("IEND") && socket.waitForReadyRead(60000))
                answer += socket.readAll();
            size = answer.startsWith("HTTP/1.1 200") ? answer.size() : -1;
        });
        while (size == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        client.join();
        return size > 0;
    };
    if (!fetch())
        state.SkipWithError("the graph is not served");
    for (auto _ : state)
        if (!fetch())
            state.SkipWithError("the graph is not served");
}
BENCHMARK(PlotPngOfAYear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
