// sylmo-cli record: headless recording with the program's own proxy, live loop, recording
// document and files. The data directory holds the recording and its settings file
// (Sylmo_<device>_0.INI); a recording that was running there when the command ended, however
// it ended, continues at the next start.
#include "channels/ProxyInputSource.h"
#include "cli/CliCommand.h"

#include "recording/LiveLoop.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int)
{
    g_stop = 1;
}

// The windows of the program, as a console without them sees it: problems go to standard
// error, everything that only shows something is left out.
class ConsoleUi : public IDocumentHost,
                  public ILiveLoopHost,
                  public IDeviceConnectionUi,
                  public ITransferProgress
{
public:
    explicit ConsoleUi(QTextStream& err) : m_err(err) {}

    void UpdateAllViews(int) override {}
    void SetStatusText(unsigned) override {}
    void ShowProblem(const QString& message) override
    {
        m_err << "sylmo-cli record: " << message << '\n' << GetLog() << Qt::flush;
        ClearLog();
    }

    bool CountDownExitDialog() override { return false; }
    bool HasDataBar() const override { return false; }
    void RepaintDataBarTile(int, int, double) override {}
    void UpdateCurrentDataRow(int, double) override {}
    void PlaySound(const QString&) override {}

    void SetStatusText(const QString&) override {}
    void CloseSplash() override {}
    void ShowNotice(const QString& text) override { m_err << text << '\n' << Qt::flush; }
    void ShowInterfaceDialog(CMeasuringDeviceProxy&) override {}
    ConnectChoice AskAboutPortProblem(const QString& message, const QString&) override
    {
        m_err << "sylmo-cli record: " << message << '\n' << Qt::flush;
        return ConnectChoice::Exit;
    }
    void RequestExit() override {}

    void SetDownloading(bool) override {}
    void SetPending(int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void OpenProgress(int, int) override {}
    void StepProgress() override {}
    bool TestCancel() override { return false; }
    bool Confirm(const QString&) override { return false; }
    void CloseProgress() override {}

private:
    QTextStream& m_err;
};

struct RecordOptions
{
    int device = -1;
    QString port;
    int interval = 0;
    int seconds = -1; // -1: until a signal
    QString data;
    QString programDir;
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

bool ParseOptions(const QStringList& args, RecordOptions& o, QString& error)
{
    QString device, interval, seconds;
    if (!Required(args, "--device", device, error) || !Required(args, "--port", o.port, error) ||
        !Required(args, "--interval", interval, error) || !Required(args, "--data", o.data, error))
        return false;
    if (CliOption(args, QStringLiteral("--seconds"), &seconds, &error) || !error.isEmpty()) {
        bool ok = false;
        o.seconds = seconds.toInt(&ok);
        if (!ok || o.seconds < 0)
            error = QStringLiteral("--seconds needs a number of seconds");
    }
    if (!CliOption(args, QStringLiteral("--program-dir"), &o.programDir, &error))
        o.programDir = QCoreApplication::applicationDirPath();
    bool deviceOk = false, intervalOk = false;
    o.device = device.toInt(&deviceOk);
    o.interval = interval.toInt(&intervalOk);
    if (!error.isEmpty())
        return false;
    if (!deviceOk || o.device < 0 || o.device > 14)
        error = QStringLiteral("--device must lie in 0..14");
    else if (!intervalOk || o.interval < 1 || o.interval > 86400)
        error = QStringLiteral("--interval must lie in 1..86400 seconds");
    return error.isEmpty();
}

const QString kRecord = QStringLiteral("Record");

int Record(const RecordOptions& o, QTextStream& err)
{
    const QString data = QDir(o.data).absolutePath();
    if (!QDir().mkpath(data)) {
        err << "sylmo-cli record: cannot create " << data << '\n';
        return 1;
    }
    SelectSettingsFile(data + QStringLiteral("/Sylmo_%1_0.INI").arg(o.device));
    Settings().WriteInt(QStringLiteral("Hardware"), QStringLiteral("SerPort"), 1);
    Settings().WriteString(QStringLiteral("Hardware"), QStringLiteral("SerDevice"), o.port);

    ConsoleUi ui(err);
    CMeasuringDeviceProxy proxy(o.device, o.programDir);
    if (proxy.Open(ui) == 0 || !proxy.IsConnected())
        return 1;
    CProxyInputSource inputs(proxy);
    ChannelConfigContext context;
    context.deviceType = o.device;
    context.programDirectory = o.programDir;
    context.dataDirectory = data;
    context.inputs = &inputs;
    context.showInformation = [&err](const QString& text) { err << text << '\n'; };
    CChannelConfig config(context);
    config.ResetToDefaults();
    config.SetRecordingInterval(o.interval);
    config.Validate();

    const bool recordingOn = Settings().GetInt(kRecord, QStringLiteral("RecordingOn"), 0) != 0;
    const bool pristine = Settings().GetInt(kRecord, QStringLiteral("Pristine"), 1) != 0;
    CLoggerDoc document(&ui);
    if (!document.OpenRecording(data, config, &proxy, pristine, recordingOn)) {
        ui.ShowProblem(LoadString(5855).arg(data));
        return 1;
    }
    CLiveLoop loop(config, proxy, ui);
    loop.SetRecording(&document, true);
    if (recordingOn) {
        if (document.GetCurrentInterval() != o.interval)
            err << "sylmo-cli record: the running recording keeps its interval of "
                << document.GetCurrentInterval() << " s\n";
        loop.ContinueRecording();
    } else {
        proxy.FillParameterBlock(o.interval);
        if (!document.StartRecording()) {
            ui.ShowProblem(LoadString(5861));
            return 1;
        }
        Settings().WriteInt(kRecord, QStringLiteral("RecordingOn"), 1);
        Settings().WriteInt(kRecord, QStringLiteral("Pristine"), 0);
        Settings().Flush();
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    QElapsedTimer running;
    running.start();
    auto next = std::chrono::steady_clock::now();
    int status = 0;
    while (!g_stop && (o.seconds < 0 || running.elapsed() < qint64(o.seconds) * 1000)) {
        next += std::chrono::seconds(1);
        while (!g_stop && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (g_stop)
            break;
        try {
            loop.Tick();
        } catch (const CException& e) {
            LogException(e, BuildTimeStamp(), "MainFrm", __LINE__);
            ui.ShowProblem(e.GetErrorMessage());
            status = 1;
            break;
        }
    }
    // Ending like the program's close during a recording: what is queued goes into the
    // recording, whose current file stays open for the next start.
    try {
        MoveQueuedReadings(proxy, &document, ui);
        document.Close(true);
    } catch (const CException& e) {
        ui.ShowProblem(e.GetErrorMessage());
        status = 1;
    }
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
            << "usage: sylmo-cli record --device N --port PATH --interval S [--seconds T] "
               "--data DIR [--program-dir DIR]\n";
        return 2;
    }
    return Record(options, err);
}

const CliCommandRegistration registration(
    {"record", "--device N --port PATH --interval S [--seconds T] --data DIR [--program-dir DIR]",
     "records the instrument on PATH into DIR until T seconds passed or SIGINT/SIGTERM; a "
     "recording left running in DIR continues",
     RunRecord});

} // namespace
