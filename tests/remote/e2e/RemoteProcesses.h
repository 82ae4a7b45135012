// The real parts the end-to-end tests of remote monitoring start: a mosquitto broker on free
// loopback ports with a generated configuration (passwords made by mosquitto_passwd, a TLS
// listener with certificates made by openssl), a subscriber on the broker through
// libmosquitto, and sylmo-cli record against sylmo-emulator.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace remote_testing {

constexpr int kWait = 20000; // milliseconds: generous, for a loaded machine
extern const char* const kUser;
extern const char* const kPassword;

int FreePort();
// Waits until something accepts connections on the loopback port.
bool WaitForPort(int port, int timeoutMs);
// Runs a program to its end; false (with its output) when it fails.
bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr);

class Broker
{
public:
    struct Options
    {
        bool passwords = false; // anonymous clients refused; kUser with kPassword let in
        bool tls = false;       // a second listener with TLS
    };
    explicit Broker(Options options);
    ~Broker();
    // Starts it (again, on the same ports) and waits until it listens.
    bool Start();
    // Ends it and waits for its end.
    void Stop();
    int Port() const { return m_port; }
    int TlsPort() const { return m_tlsPort; }
    QString CaFile() const { return m_dir.filePath(QStringLiteral("ca.crt")); }
    // The broker's log so far.
    QString Log() const;

private:
    bool MakeCertificates();
    Options m_options;
    QTemporaryDir m_dir;
    int m_port = 0;
    int m_tlsPort = 0;
    QProcess m_process;
};

class Subscriber
{
public:
    struct Message
    {
        QString topic;
        QByteArray payload;
        bool retained = false;
    };
    // Subscribes to `topics` on the plain listener of the broker at `port`.
    Subscriber(int port, const QString& topics, bool withPassword = false);
    ~Subscriber();
    bool IsConnected() const;
    // Waits until a message on `topic` satisfies `condition`; the last such message.
    bool WaitFor(const QString& topic, const std::function<bool(const Message&)>& condition,
                 Message* found = nullptr, int timeoutMs = kWait);
    std::vector<Message> Messages() const;

private:
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);
    mosquitto* m_client = nullptr;
    mutable std::mutex m_lock;
    QByteArray m_topics;
    std::vector<Message> m_messages;
    bool m_connected = false;
};

// sylmo-emulator on a pseudo-terminal and sylmo-cli record reading it into a data directory.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    QString DataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Writes settings into the recording's settings file before it starts.
    void WriteSettings(const QString& section, const QStringList& keyValues);
    // A channel file of the sensor whose temperature channel is above its upper limit of 20 °C and
    // alarms above 20.5 °C.
    QString AlarmingChannels();
    bool Start(const QStringList& more);
    // Waits until standard error holds `text`; all of it so far in *text.
    bool WaitForError(const QString& text, int timeoutMs = kWait);
    QString ErrorText();
    QProcess& Process() { return m_record; }
    // Every sample time in the data files.
    std::vector<int> SampleTimes() const;

private:
    QTemporaryDir m_dir;
    QProcess m_emulator;
    QProcess m_record;
    QString m_error;
};

} // namespace remote_testing
