// The real parts of the remote monitoring tests; see RemoteProcesses.h.
#include "RemoteProcesses.h"

#include "channels/ChanConf.h"
#include "recording/RecordFile.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <pwd.h>
#include <unistd.h>

namespace remote_testing {

// The broker's password file, the subscriber and the tests' addresses all use this pair, so a
// change here reaches each of them.
const char* const kUser = "logger";
const char* const kPassword = "greenhouse-7";

// The broker lives in /usr/sbin, which a user's PATH often lacks.
QString BrokerProgram()
{
    // PATH comes first. If the program is in neither place the result is empty, and
    // Broker::Start() then returns false.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    return found.isEmpty() ? QStandardPaths::findExecutable(
                                 QStringLiteral("mosquitto"),
                                 {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")})
                           : found;
}

int FreePort()
{
    // Port 0 lets the system choose. The probe gives the port up when it is destroyed on return,
    // so that the program under test can listen there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool WaitForPort(int port, int timeoutMs)
{
    return testing_support::WaitFor(
        [port] {
            // Each attempt uses a fresh socket and at most 200 ms. Success means that something
            // accepts connections, not that it already answers requests.
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            return socket.waitForConnected(200);
        },
        timeoutMs);
}

bool Run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot be started fails at waitForFinished(). The exit status comes before
    // the exit code, which means nothing after a crash.
    const bool ok = process.waitForFinished(kWait) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Filled on failure too, since that is when callers print it; the merged channels put the
    // error text in it.
    if (output != nullptr)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

Broker::Broker(Options options) : m_options(options), m_port(FreePort())
{
    // 0 stands for "no TLS listener": Start() then waits for the plain port alone.
    m_tlsPort = options.tls ? FreePort() : 0;
    testing_support::EndWithTheTest(m_process);
    // Without persistence, retained messages vanish when the broker stops, which the test of a
    // broker that comes back relies on. Full logging brings refused logins into the file that
    // Log() reads.
    QStringList config{
        QStringLiteral("persistence false"),
        QStringLiteral("log_dest file %1").arg(m_dir.filePath(QStringLiteral("broker.log"))),
        QStringLiteral("log_type all")};
    // Started as root, the broker would become the user "mosquitto", who cannot read the
    // test's private folder.
    if (::getuid() == 0)
        config << QStringLiteral("user root");
    if (options.passwords) {
        const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
        QString output;
        // "-b" takes the password from the command line instead of asking for it, and "-c" creates
        // the file.
        if (!Run(QStringLiteral("mosquitto_passwd"),
                 {QStringLiteral("-b"), QStringLiteral("-c"), passwords, QLatin1String(kUser),
                  QLatin1String(kPassword)},
                 &output))
            ADD_FAILURE() << output.toStdString();
        config << QStringLiteral("allow_anonymous false")
               << QStringLiteral("password_file %1").arg(passwords);
    } else {
        config << QStringLiteral("allow_anonymous true");
    }
    config << QStringLiteral("listener %1 127.0.0.1").arg(m_port);
    if (options.tls) {
        if (!MakeCertificates())
            ADD_FAILURE() << "openssl could not make the certificates";
        // In mosquitto's configuration the certificate options belong to the listener named before
        // them. They must follow this line, so that the first listener stays plain.
        config << QStringLiteral("listener %1 127.0.0.1").arg(m_tlsPort)
               << QStringLiteral("cafile %1").arg(CaFile())
               << QStringLiteral("certfile %1").arg(m_dir.filePath(QStringLiteral("server.crt")))
               << QStringLiteral("keyfile %1").arg(m_dir.filePath(QStringLiteral("server.key")));
    }
    QFile file(m_dir.filePath(QStringLiteral("broker.conf")));
    file.open(QIODevice::WriteOnly);
    file.write(config.join(u'\n').toUtf8() + '\n');
}

Broker::~Broker()
{
    Stop();
}

// Makes an authority that signs itself, then a key and a request for the broker, and last the
// broker's certificate signed by that authority. Each step reads files of the earlier ones, so the
// first failure ends the chain.
bool Broker::MakeCertificates()
{
    const auto path = [this](const char* name) { return m_dir.filePath(QLatin1String(name)); };
    QFile names(path("names.ext"));
    names.open(QIODevice::WriteOnly);
    names.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    names.close();
    const QString openssl = QStringLiteral("openssl");
    // "-nodes" leaves the keys without a passphrase; otherwise the unattended broker could not
    // load its key.
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    return Run(openssl,
               QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), path("ca.key"), QStringLiteral("-out"),
                               path("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Test CA")}) &&
           Run(openssl,
               QStringList{QStringLiteral("req")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), path("server.key"),
                               QStringLiteral("-out"), path("server.csr"), QStringLiteral("-subj"),
                               QStringLiteral("/CN=localhost")}) &&
           Run(openssl,
               {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                path("server.csr"), QStringLiteral("-CA"), path("ca.crt"), QStringLiteral("-CAkey"),
                path("ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                path("server.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), path("names.ext")});
}

// Can be called again after Stop(): the ports and the configuration were settled in the
// constructor. Returning once the ports accept connections lets callers connect right away.
bool Broker::Start()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(BrokerProgram(),
                    {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("broker.conf"))});
    return m_process.waitForStarted(kWait) && WaitForPort(m_port, kWait) &&
           (m_tlsPort == 0 || WaitForPort(m_tlsPort, kWait));
}

void Broker::Stop()
{
    // Lets the destructor follow an explicit Stop() without harm.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The broker is asked to end first and killed if it has not done so within kWait. The last
    // wait collects a killed process and returns at once for one that has already finished.
    m_process.terminate();
    if (!m_process.waitForFinished(kWait))
        m_process.kill();
    m_process.waitForFinished(kWait);
}

QString Broker::Log() const
{
    QFile file(m_dir.filePath(QStringLiteral("broker.log")));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

Subscriber::Subscriber(int port, const QString& topics, bool withPassword)
{
    mosquitto_lib_init();
    // Without a client id of its own, each subscriber gets a generated one, so several can be
    // connected together; a shared id would make the broker drop the older connection. `this`
    // comes back to the callbacks as `self`.
    m_client = mosquitto_new(nullptr, true, this);
    if (withPassword)
        mosquitto_username_pw_set(m_client, kUser, kPassword);
    mosquitto_message_callback_set(m_client, &Subscriber::OnMessage);
    // Runs on mosquitto's network thread, hence the lock. Subscribing here and not after
    // mosquitto_connect() also renews the subscription after a reconnect, as a clean session does
    // not keep it.
    mosquitto_connect_callback_set(m_client, [](mosquitto* client, void* self, int result) {
        auto* subscriber = static_cast<Subscriber*>(self);
        if (result == 0)
            mosquitto_subscribe(client, nullptr, subscriber->m_topics.constData(), 1);
        std::lock_guard guard(subscriber->m_lock);
        subscriber->m_connected = result == 0;
    });
    // Set before the network thread starts, because the connect callback reads it there without
    // the lock.
    m_topics = topics.toUtf8();
    if (mosquitto_connect(m_client, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS)
        mosquitto_loop_start(m_client);
}

Subscriber::~Subscriber()
{
    // The thread has to be stopped before the client is destroyed and the members go, since its
    // callbacks use both.
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, true);
    mosquitto_destroy(m_client);
}

bool Subscriber::IsConnected() const
{
    std::lock_guard guard(m_lock);
    return m_connected;
}

void Subscriber::OnMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* subscriber = static_cast<Subscriber*>(self);
    std::lock_guard guard(subscriber->m_lock);
    // Topic and payload are copied, because the library frees the message after the callback. The
    // explicit length keeps an empty payload empty, which is how a withdrawn retained message
    // arrives.
    subscriber->m_messages.push_back(
        {QString::fromUtf8(message->topic),
         QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
         message->retain});
}

// Looks through everything received so far, newest first, and removes nothing, so a message from
// before the call can match as well. `condition` runs while m_lock is held and must not call back
// into the subscriber.
bool Subscriber::WaitFor(const QString& topic, const std::function<bool(const Message&)>& condition,
                         Message* found, int timeoutMs)
{
    return testing_support::WaitFor(
        [&] {
            std::lock_guard guard(m_lock);
            for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it)
                if (it->topic == topic && condition(*it)) {
                    if (found != nullptr)
                        *found = *it;
                    return true;
                }
            return false;
        },
        timeoutMs);
}

std::vector<Subscriber::Message> Subscriber::Messages() const
{
    std::lock_guard guard(m_lock);
    return m_messages;
}

Recorder::Recorder()
{
    testing_support::EndWithTheTest(m_emulator);
    testing_support::EndWithTheTest(m_record);
    m_emulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_emulator.start(testing_support::BinDir() + QStringLiteral("/sylmo-emulator"),
                     {QStringLiteral("--device"), QStringLiteral("13"), QStringLiteral("--values"),
                      QStringLiteral("23.5,47.5"), QStringLiteral("--link"),
                      Path(QStringLiteral("tty"))});
    // The emulator names its terminal once it plays the instrument on it.
    if (m_emulator.waitForStarted(kWait))
        while (!m_emulator.canReadLine() && m_emulator.waitForReadyRead(kWait)) {
        }
    // WriteSettings() opens its file in this folder and does not create the folder itself.
    QDir().mkpath(DataDir());
}

Recorder::~Recorder()
{
    // The recorder goes first, so it does not see its instrument disappear.
    for (QProcess* process : {&m_record, &m_emulator}) {
        process->kill();
        process->waitForFinished(kWait);
    }
}

void Recorder::WriteSettings(const QString& section, const QStringList& keyValues)
{
    QFile file(DataDir() + QStringLiteral("/Sylmo_13_0.INI"));
    // Appending lets several calls add their sections to one file. "Network" with
    // "MqttDiscovery=1" adds the lines "[Network]" and "MqttDiscovery=1".
    file.open(QIODevice::Append);
    file.write(('[' + section + QStringLiteral("]\n") + keyValues.join(u'\n') + u'\n').toUtf8());
}

QString Recorder::AlarmingChannels()
{
    ChannelConfigContext context;
    context.deviceType = 13;
    CChannelConfig config(context);
    config.ResetToDefaults();
    // The emulator's 23.5 lies above both the limit of 20 and the switching point of 20.5, so the
    // alarm comes without any change of value.
    config.SetUpperLimit(0, 20);
    config.SetUpperRelayOn(0, 20.5);
    config.SetUpperRelayOff(0, 19.5);
    config.Validate();
    // Validate() may adjust thresholds that do not fit together. An adjusted one would make the
    // alarm tests fail for no visible reason, so it is reported here.
    if (config.GetUpperRelayOn(0) != 20.5)
        ADD_FAILURE() << "the alarm thresholds do not hold";
    const QString path = Path(QStringLiteral("alarming.fwc"));
    if (!config.SaveFile(path))
        ADD_FAILURE() << "the channel file cannot be written";
    return path;
}

bool Recorder::Start(const QStringList& more)
{
    m_record.start(testing_support::BinDir() + QStringLiteral("/sylmo-cli"),
                   QStringList{QStringLiteral("record"), QStringLiteral("--device"),
                               QStringLiteral("13"), QStringLiteral("--port"),
                               Path(QStringLiteral("tty")), QStringLiteral("--interval"),
                               QStringLiteral("1"), QStringLiteral("--data"), DataDir()} +
                       more);
    // True means that the process runs, not that it records; tests wait for a message, a sample or
    // the exit code.
    return m_record.waitForStarted(kWait);
}

QString Recorder::ErrorText()
{
    // Reading empties the process's buffer, so the text is gathered in m_error. Later calls still
    // see earlier lines, and counts cover the whole run.
    m_error += QString::fromUtf8(m_record.readAllStandardError());
    return m_error;
}

bool Recorder::WaitForError(const QString& text, int timeoutMs)
{
    return testing_support::WaitFor([&] { return ErrorText().contains(text); }, timeoutMs);
}

std::vector<int> Recorder::SampleTimes() const
{
    std::vector<int> times;
    for (const QFileInfo& info :
         QDir(DataDir()).entryInfoList({QStringLiteral("*.fwa")}, QDir::Files)) {
        CRecordFile file;
        file.OpenForReading(info.filePath());
        // A file stores its start and interval, from which the times follow: a start of 100, an
        // interval of 1 and three samples give 100, 101 and 102.
        for (int k = 0; k < file.GetSampleCount(); ++k)
            times.push_back(file.GetStartTime() + k * file.GetInterval());
    }
    // The folder lists files by name, which need not be the order of their times.
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace remote_testing
