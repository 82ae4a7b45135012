// The MQTT publisher; see MqttPublisher.h.
#include "remote/MqttPublisher.h"

#include "ResourceIds.h"
#include "remote/RemoteJson.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int kFirstPause = 1; // seconds
constexpr int kLongestPause = 60;
constexpr int kKeepAlive = 30; // seconds between the broker's checks of the connection
constexpr int kLoopWait = 100; // milliseconds the client waits for the broker's answer per round
// Milliseconds the network loop sleeps at most without news: the keep-alive's clock.
constexpr int kQuietWait = 1000;
constexpr int kAnswerWait = 10000; // milliseconds a broker has to accept the connection
constexpr int kQosValues = 0;      // a lost value is replaced by the next one a second later
constexpr int kQosEvents = 1;      // alarms, status and recording state arrive at least once
constexpr int kVerifyPeer = 1;     // SSL_VERIFY_PEER: the broker's certificate must check out
// Where Debian keeps the certificate authorities, for TLS without a CA file of its own.
const char* const kSystemCaPath = "/etc/ssl/certs";

std::once_flag g_libraryReady;

QByteArray FileName(const QString& path)
{
    return path.isEmpty() ? QByteArray() : QFile::encodeName(path);
}

const char* OrNull(const QByteArray& text)
{
    return text.isEmpty() ? nullptr : text.constData();
}

// An off channel has no configuration at the broker, whatever its name.
DiscoveryLabel LabelOf(const LiveSnapshot& s, int channel)
{
    DiscoveryLabel label;
    const std::size_t ch = std::size_t(channel);
    if (!s.on[ch])
        return label;
    label.on = true;
    std::memcpy(label.name.data(), s.records[ch].name, label.name.size());
    std::memcpy(label.unit.data(), s.records[ch].unitSymbol, label.unit.size());
    return label;
}

// Holds back (or lets go) what is written to the broker's socket until a full segment or the
// end of a batch. Only an optimisation: a socket that does not take it sends as before.
void SetCorked(mosquitto* client, bool corked)
{
    const int on = corked ? 1 : 0;
    ::setsockopt(mosquitto_socket(client), IPPROTO_TCP, TCP_CORK, &on, sizeof on);
}

QString ErrorText(int result)
{
    if (result == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(result));
}

} // namespace

CMqttPublisher::CMqttPublisher(CLiveBoard& board, const MqttSettings& settings, QByteArray password,
                               QString prefix)
    : m_board(board), m_settings(settings), m_password(std::move(password)),
      m_prefix(std::move(prefix)), m_statusTopic((m_prefix + QStringLiteral("/status")).toUtf8()),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_sentDiscovery(ChannelCount),
      m_sentChannel(ChannelCount)
{
    // Made once: the topics of the values are sent a hundred times a second.
    for (int ch = 0; ch < ChannelCount; ++ch)
        m_channelTopics.push_back((m_prefix + QStringLiteral("/channel/%1").arg(ch)).toUtf8());
    std::call_once(g_libraryReady, [] { mosquitto_lib_init(); });
}

CMqttPublisher::~CMqttPublisher()
{
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

void CMqttPublisher::Start()
{
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_board.SetMqttState(MqttState::Connecting);
    const int wake = m_wake;
    m_board.SetChangeListener([wake] { ::eventfd_write(wake, 1); });
    m_thread = std::thread([this] { Run(); });
}

void CMqttPublisher::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard guard(m_pauseLock);
        m_stop = true;
    }
    m_pauseEnded.notify_all();
    m_board.SetChangeListener(nullptr);
    ::eventfd_write(m_wake, 1);
    m_thread.join();
    m_board.SetMqttState(MqttState::Off);
}

QString CMqttPublisher::BrokerName() const
{
    return QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port);
}

QString CMqttPublisher::Problem() const
{
    std::lock_guard guard(m_lock);
    return m_problem;
}

int CMqttPublisher::ProblemCount() const
{
    std::lock_guard guard(m_lock);
    return m_problemCount;
}

void CMqttPublisher::Run()
{
    int pause = kFirstPause;
    while (!m_stop) {
        m_board.SetMqttState(MqttState::Connecting);
        const QString problem = Session();
        const bool wasConnected = m_connack == MOSQ_ERR_SUCCESS;
        if (m_stop)
            break;
        m_board.SetMqttState(MqttState::Unreachable);
        ReportOutage(problem);
        // A connection that was up starts the pauses again from the shortest.
        pause = wasConnected ? kFirstPause : pause;
        Pause(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
}

QString CMqttPublisher::Session()
{
    const QByteArray id = QStringLiteral("sylmo-%1-%2")
                              .arg(QString::number(::getpid()), m_prefix.section(u'/', -1))
                              .toUtf8()
                              .left(MOSQ_MQTT_ID_MAX_LENGTH);
    mosquitto* client = mosquitto_new(id.constData(), true, this);
    if (client == nullptr)
        return QString::fromLocal8Bit(std::strerror(errno));
    m_connack = -1;
    m_disconnected = false;
    QString problem;
    if (Configure(client, problem)) {
        const QByteArray host = m_settings.host.toUtf8();
        const int result = mosquitto_connect(client, host.constData(), m_settings.port, kKeepAlive);
        if (result != MOSQ_ERR_SUCCESS)
            problem = ErrorText(result);
        else if (WaitForAcknowledgement(client, problem))
            problem = Serve(client);
    }
    mosquitto_destroy(client);
    // A refusal names the broker's reason already; anything else is the network's.
    if (!problem.isEmpty() && m_connack <= 0)
        problem = FormatString(IdsMqttBrokerUnreachable, BrokerName(), problem);
    return problem;
}

bool CMqttPublisher::Configure(mosquitto* client, QString& problem)
{
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(client, &CMqttPublisher::OnConnect);
    mosquitto_disconnect_callback_set(client, &CMqttPublisher::OnDisconnect);
    int result =
        mosquitto_will_set(client, m_statusTopic.constData(), 7, "offline", kQosEvents, true);
    if (result == MOSQ_ERR_SUCCESS && !m_settings.user.isEmpty()) {
        const QByteArray user = m_settings.user.toUtf8();
        result = mosquitto_username_pw_set(client, user.constData(), OrNull(m_password));
    }
    if (result == MOSQ_ERR_SUCCESS && m_settings.tls) {
        // The library would only say its arguments are invalid.
        for (const QString& file : {m_settings.caFile, m_settings.certFile, m_settings.keyFile})
            if (!file.isEmpty() && !QFileInfo(file).isReadable()) {
                problem = FormatString(IdsFileUnreadable, file);
                return false;
            }
        const QByteArray ca = FileName(m_settings.caFile);
        const QByteArray cert = FileName(m_settings.certFile);
        const QByteArray key = FileName(m_settings.keyFile);
        result = mosquitto_tls_set(client, OrNull(ca), ca.isEmpty() ? kSystemCaPath : nullptr,
                                   OrNull(cert), OrNull(key), nullptr);
        if (result == MOSQ_ERR_SUCCESS)
            result = mosquitto_tls_opts_set(client, kVerifyPeer, nullptr, nullptr);
    }
    if (result != MOSQ_ERR_SUCCESS)
        problem = ErrorText(result);
    return result == MOSQ_ERR_SUCCESS;
}

bool CMqttPublisher::WaitForAcknowledgement(mosquitto* client, QString& problem)
{
    for (int waited = 0; m_connack < 0 && !m_stop; waited += kLoopWait) {
        const int result = mosquitto_loop(client, kLoopWait, 1);
        if (result != MOSQ_ERR_SUCCESS && m_connack < 0) {
            problem = ErrorText(result);
            return false;
        }
        if (waited >= kAnswerWait) {
            problem = QStringLiteral("no answer");
            return false;
        }
    }
    if (m_stop)
        return false;
    if (m_connack != MOSQ_ERR_SUCCESS) {
        problem = FormatString(IdsMqttBrokerRefused, BrokerName(),
                               QString::fromUtf8(mosquitto_connack_string(m_connack)));
        return false;
    }
    return true;
}

QString CMqttPublisher::Serve(mosquitto* client)
{
    m_board.SetMqttState(MqttState::Connected);
    m_inOutage = false;
    // The broker may have lost everything: all is sent again.
    m_recordingSent = false;
    std::fill(m_sentDiscovery.begin(), m_sentDiscovery.end(), DiscoveryLabel());
    std::fill(m_sentChannel.begin(), m_sentChannel.end(), false);
    bool ok =
        Publish(client, m_statusTopic, "online", kQosEvents, true) && PublishChanges(client, true);
    std::uint64_t seen = m_board.ChangeCount();
    while (ok && !m_stop) {
        const int result = Exchange(client);
        if (result != MOSQ_ERR_SUCCESS || m_disconnected)
            return ErrorText(result == MOSQ_ERR_SUCCESS ? MOSQ_ERR_CONN_LOST : result);
        const std::uint64_t now = m_board.ChangeCount();
        if (now != seen) {
            seen = now;
            ok = PublishChanges(client, false);
        }
    }
    if (!ok)
        return ErrorText(MOSQ_ERR_CONN_LOST);
    // A clean end says so itself; the last will is for an end without goodbye.
    Publish(client, m_statusTopic, "offline", kQosEvents, true);
    mosquitto_disconnect(client);
    for (int round = 0; round < 10 && mosquitto_want_write(client); ++round)
        mosquitto_loop(client, kLoopWait, 1);
    return QString();
}

int CMqttPublisher::Exchange(mosquitto* client)
{
    pollfd waits[2] = {
        {mosquitto_socket(client), short(POLLIN | (mosquitto_want_write(client) ? POLLOUT : 0)), 0},
        {m_wake, POLLIN, 0}};
    if (::poll(waits, 2, kQuietWait) < 0 && errno != EINTR)
        return MOSQ_ERR_ERRNO;
    if ((waits[1].revents & POLLIN) != 0) {
        eventfd_t count = 0;
        ::eventfd_read(m_wake, &count);
    }
    int result = MOSQ_ERR_SUCCESS;
    if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        result = mosquitto_loop_read(client, 1);
    if (result == MOSQ_ERR_SUCCESS && mosquitto_want_write(client))
        result = mosquitto_loop_write(client, 1);
    if (result == MOSQ_ERR_SUCCESS)
        result = mosquitto_loop_misc(client);
    return result;
}

bool CMqttPublisher::PublishChanges(mosquitto* client, bool everything)
{
    // A live update's hundred messages leave in a few TCP segments rather than one each:
    // every segment costs its way through the network stack to the broker.
    SetCorked(client, true);
    const bool ok = PublishSnapshot(client, everything);
    SetCorked(client, false);
    return ok;
}

bool CMqttPublisher::PublishSnapshot(mosquitto* client, bool everything)
{
    m_board.Copy(m_snapshot);
    const LiveSnapshot& s = m_snapshot;
    bool ok = true;
    if (!m_recordingSent || !(m_sentRecording == s.recording)) {
        ok = Publish(client, (m_prefix + QStringLiteral("/recording")).toUtf8(),
                     Compact(RecordingObject(s.recording)), kQosEvents, true);
        m_sentRecording = s.recording;
        m_recordingSent = ok;
    }
    if (s.valuesVersion != 0 && (everything || s.valuesVersion != m_sentValues)) {
        m_sentValues = s.valuesVersion;
        const QByteArray time = IsoTime(s.time).toUtf8();
        for (int ch = 0; ch < ChannelCount && ok; ++ch) {
            const std::size_t i = std::size_t(ch);
            const QByteArray& topic = m_channelTopics[i];
            if (s.on[i]) {
                MakeChannelMessage(m_message, s, ch, time);
                ok = Publish(client, topic, m_message, kQosValues, true);
                m_sentChannel[i] = true;
            } else if (m_sentChannel[i]) {
                // A channel switched off takes its retained value with it.
                ok = Publish(client, topic, QByteArray(), kQosEvents, true);
                m_sentChannel[i] = false;
            }
            if (!ok || !m_settings.discovery)
                continue;
            const DiscoveryLabel label = LabelOf(s, ch);
            if (!(label == m_sentDiscovery[i])) {
                const QByteArray config =
                    label.on ? DiscoveryMessage(s, ch, m_prefix) : QByteArray();
                ok = Publish(client, DiscoveryTopic(m_prefix, ch).toUtf8(), config, kQosEvents,
                             true);
                m_sentDiscovery[i] = label;
            }
        }
    }
    // An alarm is told during the live update whose values the board gets right after it:
    // before the first values the board has no channel names and units to tell it with.
    if (s.valuesVersion == 0)
        return ok;
    int dropped = 0;
    const int alarms = m_board.TakeAlarms(m_alarms, dropped);
    if (dropped > 0)
        AppendToLog("MQTT %s: %d alarms were dropped while the broker was away.\r\n",
                    qPrintable(BrokerName()), dropped);
    for (int i = 0; i < alarms && ok; ++i)
        ok = Publish(client, (m_prefix + QStringLiteral("/alarm")).toUtf8(),
                     Compact(AlarmObject(s, m_alarms[std::size_t(i)])), kQosEvents, false);
    return ok;
}

bool CMqttPublisher::Publish(mosquitto* client, const QByteArray& topic, const QByteArray& payload,
                             int qos, bool retain)
{
    return mosquitto_publish(client, nullptr, topic.constData(), int(payload.size()),
                             payload.constData(), qos, retain) == MOSQ_ERR_SUCCESS;
}

void CMqttPublisher::ReportOutage(const QString& problem)
{
    if (m_inOutage)
        return;
    m_inOutage = true;
    AppendToLog("-------------------------------------------\r\n%s\r\n\r\n",
                problem.toLocal8Bit().constData());
    std::lock_guard guard(m_lock);
    m_problem = problem;
    ++m_problemCount;
}

void CMqttPublisher::Pause(int seconds)
{
    std::unique_lock guard(m_pauseLock);
    m_pauseEnded.wait_for(guard, std::chrono::seconds(seconds), [this] { return m_stop.load(); });
}

void CMqttPublisher::OnConnect(mosquitto*, void* self, int result)
{
    static_cast<CMqttPublisher*>(self)->m_connack = result;
}

void CMqttPublisher::OnDisconnect(mosquitto*, void* self, int)
{
    static_cast<CMqttPublisher*>(self)->m_disconnected = true;
}
