// sylmo-cli record: headless recording with the program's own proxy, live loop, recording
// document and files. The data directory holds the recording and its settings file
// (Sylmo_<device>_<station>.INI); a recording that was running there when the command ended,
// however it ended, continues at the next start.
#include "channels/ProxyInputSource.h"
#include "cli/CliCommand.h"
#include "device/DeviceDescription.h"

#include "recording/LiveLoop.h"
#include "recording/QuietHost.h"
#include "recording/RecordingSession.h"
#include "remote/RemoteMonitor.h"
#include "remote/WebServer.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <chrono>
#include <csignal>
#include <limits>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int)
{
    g_stop = 1;
}

// The windows of the program, as a console without them sees it: problems go to standard
// error, everything that only shows something is left out.
class ConsoleUi : public CQuietHost
{
public:
    explicit ConsoleUi(QTextStream& err) : m_err(err) {}

    // A message is one line on the console; the error log keeps the details.
    void ShowProblem(const QString& message) override
    {
        Say(message);
        ClearLog();
        m_failed = true;
    }
    void ShowInformation(const QString& text) override { Say(text); }
    // Whether a problem was reported: the recording command then ends with status 1.
    bool Failed() const { return m_failed; }
    void Say(const QString& text)
    {
        m_err << "sylmo-cli record: " << text.simplified() << '\n' << Qt::flush;
    }

    void ShowNotice(const QString& text) override { m_err << text << '\n' << Qt::flush; }
    ConnectChoice AskAboutPortProblem(const QString& message, const QString&) override
    {
        Say(message);
        return ConnectChoice::Exit;
    }

private:
    QTextStream& m_err;
    bool m_failed = false;
};

const char* const kUsage = "--device N --port PATH --interval S [--seconds T] --data DIR "
                           "[--channels FILE.fwc] [--station N] [--program-dir DIR] "
                           "[--mqtt mqtt[s]://[user@]host[:port][/prefix]] "
                           "[--http [ADDRESS:]PORT]";

struct RecordOptions
{
    int device = -1;
    int station = 0;
    QString port;
    int interval = 0;
    int seconds = -1; // -1: until a signal
    QString data;
    QString channels; // a saved channel configuration instead of the device's defaults
    QString programDir;
    QString mqtt; // the broker instead of the one of the settings
    QString http; // where the web page listens, instead of the settings
};

// Reads a required option; sets `error` when it is missing or has no value.
bool Required(const QStringList& args, const char* name, QString& value, QString& error)
{
    if (CliOption(args, QLatin1String(name), &value, &error))
        return true;
    if (error.isEmpty())
        error = QStringLiteral("%1 is required").arg(QLatin1String(name));
    return false;
}

// Reads an optional whole number in [lowest, highest] into `value`; sets `error` when the
// option is there without such a number.
void OptionalNumber(const QStringList& args, const char* name, int lowest, int highest, int& value,
                    QString& error)
{
    QString text;
    if (!CliOption(args, QLatin1String(name), &text, &error))
        return;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok && number >= lowest && number <= highest)
        value = number;
    else
        error = QStringLiteral("%1 must lie in %2..%3")
                    .arg(QLatin1String(name))
                    .arg(lowest)
                    .arg(highest);
}

bool ParseOptions(const QStringList& args, RecordOptions& o, QString& error)
{
    QString device, interval;
    if (!Required(args, "--device", device, error) || !Required(args, "--port", o.port, error) ||
        !Required(args, "--interval", interval, error) || !Required(args, "--data", o.data, error))
        return false;
    OptionalNumber(args, "--seconds", 0, std::numeric_limits<int>::max(), o.seconds, error);
    if (error.isEmpty())
        OptionalNumber(args, "--station", 0, std::numeric_limits<int>::max(), o.station, error);
    if (error.isEmpty())
        CliOption(args, QStringLiteral("--channels"), &o.channels, &error);
    if (error.isEmpty() && !CliOption(args, QStringLiteral("--program-dir"), &o.programDir, &error))
        o.programDir = QCoreApplication::applicationDirPath();
    MqttSettings mqtt;
    HttpSettings http;
    if (error.isEmpty() && CliOption(args, QStringLiteral("--mqtt"), &o.mqtt, &error))
        ParseMqttAddress(o.mqtt, mqtt, error);
    if (error.isEmpty() && CliOption(args, QStringLiteral("--http"), &o.http, &error))
        ParseHttpListen(o.http, http, error);
    bool deviceOk = false, intervalOk = false;
    o.device = device.toInt(&deviceOk);
    o.interval = interval.toInt(&intervalOk);
    if (!error.isEmpty())
        return false;
    if (!deviceOk || !IsDeviceType(o.device))
        error = QStringLiteral("--device must lie in 0..%1").arg(DeviceTypeCount - 1);
    else if (!intervalOk || o.interval < 1 || o.interval > 86400)
        error = QStringLiteral("--interval must lie in 1..86400 seconds");
    return error.isEmpty();
}

// The channels to record: the device's defaults, or the saved configuration `path`, which
// must read and fit the device as it is.
bool LoadChannels(CChannelConfig& config, const RecordOptions& o, QTextStream& err)
{
    config.ResetToDefaults();
    if (!o.channels.isEmpty()) {
        // A file that cannot be read has been reported with the configuration's message.
        if (!config.LoadFile(o.channels))
            return false;
        // Channels of another device read inputs this one does not have: the configuration
        // would have to be repaired, and the recording would not be what the file says.
        if (!config.Validate()) {
            err << "sylmo-cli record: " << o.channels << " does not fit device type " << o.device
                << ": it was made for another device or is damaged\n";
            return false;
        }
    }
    config.SetRecordingInterval(o.interval);
    config.Validate();
    return true;
}

// The remote monitoring of the settings file, with the broker and the page's address of the
// command line in place of the settings' own.
RemoteSettings RemoteOptions(const RecordOptions& o)
{
    RemoteSettings remote = LoadRemoteSettings(Settings());
    QString unused;
    if (!o.mqtt.isEmpty()) {
        MqttSettings mqtt = remote.mqtt;
        mqtt.prefix.clear();
        ParseMqttAddress(o.mqtt, mqtt, unused);
        remote.mqtt = mqtt;
    }
    if (!o.http.isEmpty())
        ParseHttpListen(o.http, remote.http, unused);
    // Away from the loopback address the page asks for a token, made once and kept.
    if (remote.http.enabled && !IsLoopbackAddress(remote.http.address) &&
        remote.http.token.isEmpty()) {
        remote.http.token = MakeAccessToken();
        SaveAccessToken(Settings(), remote.http.token);
        Settings().Flush();
    }
    return remote;
}

// Starts remote monitoring as the settings and the command line say; false when a part of it
// cannot start (reported).
bool StartRemote(CRemoteMonitor& monitor, const RemoteSettings& remote, IPlotPainter* painter,
                 ConsoleUi& ui)
{
    QString problem;
    if (!monitor.Start(remote, painter, problem)) {
        ui.Say(problem);
        return false;
    }
    if (!monitor.PageAddress().isEmpty()) {
        QString where = monitor.PageAddress().section(u'?', 0, 0);
        if (remote.http.token.isEmpty() || IsLoopbackAddress(remote.http.address))
            ui.Say(QStringLiteral("the web page is at %1").arg(where));
        else
            ui.Say(QStringLiteral("the web page is at %1; its access token is the key HttpToken "
                                  "of section Network in %2")
                       .arg(where, Settings().Path()));
    }
    return true;
}

// Says when the broker is reached and, once per outage, why it is not.
void ReportRemote(CRemoteMonitor& monitor, ConsoleUi& ui, bool& connected)
{
    QString outage;
    if (monitor.TakeOutage(outage))
        ui.Say(outage);
    const bool now = monitor.Board().GetMqttState() == MqttState::Connected;
    if (now && !connected)
        ui.Say(monitor.StatusText());
    connected = now;
}

int Record(const RecordOptions& o, QTextStream& err)
{
    const QString data = QDir(o.data).absolutePath();
    if (!QDir().mkpath(data)) {
        err << "sylmo-cli record: cannot create " << data << '\n';
        return 1;
    }
    const QString settings = data + QStringLiteral("/Sylmo_%1_%2.INI").arg(o.device).arg(o.station);
    SelectSettingsFile(settings);
    // The described device takes its inputs and framing from its description file.
    const int device = PrepareDeviceType(o.device, o.programDir);

    ConsoleUi ui(err);
    CMeasuringDeviceProxy proxy(device, o.programDir);
    CProxyInputSource inputs(proxy);
    ChannelConfigContext context;
    context.deviceType = device;
    context.programDirectory = o.programDir;
    context.dataDirectory = data;
    context.inputs = &inputs;
    context.showInformation = [&err](const QString& text) { err << text << '\n'; };
    CChannelConfig config(context);
    CLiveLoop loop(config, proxy, ui);
    CRecordingSession session(data, config, proxy, loop, ui, ui);
    // Another recorder of this directory keeps its settings file: a refused one writes nothing
    // into it, not even the port it was given.
    if (!session.Claim())
        return 1;
    // Read again now that the directory is this program's: another recorder may have written
    // the recording's keys until it let go.
    SelectSettingsFile(settings);
    Settings().WriteInt(QStringLiteral("Hardware"), QStringLiteral("SerPort"), 1);
    Settings().WriteString(QStringLiteral("Hardware"), QStringLiteral("SerDevice"), o.port);
    if (!LoadChannels(config, o, err))
        return 1;
    const RemoteSettings remote = RemoteOptions(o);
    const std::unique_ptr<IPlotPainter> painter =
        remote.http.enabled ? MakeCliPlotPainter(config, [&session] { return session.Document(); })
                            : nullptr;
    CRemoteMonitor monitor(o.device, o.station);
    if (!StartRemote(monitor, remote, painter.get(), ui))
        return 1;
    loop.SetObserver(&monitor.Board());
    if (proxy.Open(ui) == 0 || !proxy.IsConnected())
        return 1;

    session.LoadKeys();
    if (!session.OpenAtStart())
        return 1;
    if (session.IsRecording()) {
        if (session.Document()->GetCurrentInterval() != o.interval)
            err << "sylmo-cli record: the running recording keeps its interval of "
                << session.Document()->GetCurrentInterval() << " s\n";
    } else if (!session.Start()) {
        return 1;
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    QElapsedTimer running;
    running.start();
    bool mqttConnected = false;
    auto next = std::chrono::steady_clock::now();
    while (!g_stop && (o.seconds < 0 || running.elapsed() < qint64(o.seconds) * 1000)) {
        next += std::chrono::seconds(1);
        // Between ticks the web page's graph is drawn, which needs the recording.
        while (!g_stop && std::chrono::steady_clock::now() < next) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (g_stop)
            break;
        // A failing tick (a full disk, a file that cannot be made) is reported once and tried
        // again at every tick, so the recording goes on when the cause is gone; only a
        // recording that stopped ends the command.
        session.Tick();
        ReportRemote(monitor, ui, mqttConnected);
        if (!session.IsRecording())
            break;
    }
    // Ending like the program's close during a recording: what is queued goes into the
    // recording, whose current file stays open for the next start.
    int status = ui.Failed() ? 1 : 0;
    // A failure of the close has been reported by the session itself.
    if (!session.Close())
        status = 1;
    proxy.Close();
    Settings().Flush();
    return status;
}

int RunRecord(const QStringList& args, QTextStream& out, QTextStream& err)
{
    (void)out;
    RecordOptions options;
    QString error;
    if (!ParseOptions(args, options, error)) {
        err << "sylmo-cli record: " << error << '\n'
            << "usage: sylmo-cli record " << kUsage << '\n';
        return 2;
    }
    return Record(options, err);
}

const CliCommandRegistration registration(
    {"record", kUsage,
     "records the instrument on PATH into DIR until T seconds passed or SIGINT/SIGTERM, with the "
     "channels of FILE.fwc or the device's defaults; a recording left running in DIR continues; "
     "a directory another program records into is refused",
     RunRecord});

} // namespace
