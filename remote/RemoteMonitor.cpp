// Remote monitoring of one running logger; see RemoteMonitor.h.
#include "remote/RemoteMonitor.h"

#include "ResourceIds.h"
#include "remote/MqttPublisher.h"
#include "remote/WebServer.h"
#include "shell/Messages.h"

CRemoteMonitor::CRemoteMonitor(int deviceType, int station)
    : m_deviceType(deviceType), m_station(station)
{
}

CRemoteMonitor::~CRemoteMonitor()
{
    Stop();
}

// The publisher and the web page start independently: a problem with one leaves the other running,
// although the result is then false. An unreachable broker is no error here, since the connection
// is made on the publisher's thread; TakeOutage tells of it later.
bool CRemoteMonitor::Start(const RemoteSettings& settings, IPlotPainter* painter, QString& error)
{
    Stop();
    QStringList problems;
    if (settings.mqtt.enabled) {
        QByteArray password;
        QString problem;
        if (!settings.mqtt.passwordFile.isEmpty() &&
            !ReadPasswordFile(settings.mqtt.passwordFile, password, problem)) {
            problems << problem;
        } else {
            m_publisher = std::make_unique<CMqttPublisher>(
                m_board, settings.mqtt, password,
                TopicPrefix(settings.mqtt, m_deviceType, m_station));
            m_publisher->Start();
        }
    }
    if (settings.http.enabled) {
        m_server = std::make_unique<CWebServer>(m_board, m_deviceType, m_station);
        QString problem;
        if (!m_server->Start(settings.http, painter, problem)) {
            problems << FormatString(IdsWebPageCannotListen, settings.http.address,
                                     QString::number(settings.http.port)) +
                            u' ' + problem;
            m_server.reset();
        }
    }
    error = problems.join(u'\n');
    return problems.isEmpty();
}

void CRemoteMonitor::Stop()
{
    // Destroying the publisher stops and joins its thread.
    m_publisher.reset();
    m_server.reset();
    // A new publisher counts its outages from zero, so the count seen must start there too.
    m_outagesSeen = 0;
}

QString CRemoteMonitor::StatusText() const
{
    if (!m_publisher)
        return QString();
    switch (m_board.GetMqttState()) {
    case MqttState::Connected:
        return LoadString(IdsMqttConnected);
    case MqttState::Unreachable:
        return LoadString(IdsMqttBrokerAway);
    case MqttState::Connecting:
    case MqttState::Off:
        break;
    }
    return LoadString(IdsMqttConnecting);
}

bool CRemoteMonitor::TakeOutage(QString& message)
{
    // Compares counts, not texts, so a repeated outage with the same message is still told.
    // Several outages between two calls yield only the latest message.
    if (!m_publisher || m_publisher->ProblemCount() == m_outagesSeen)
        return false;
    // The count is read before the message: an outage arriving in between is reported again by the
    // next call instead of being missed.
    m_outagesSeen = m_publisher->ProblemCount();
    message = m_publisher->Problem();
    return true;
}

QString CRemoteMonitor::PageAddress() const
{
    return m_server ? m_server->Address() : QString();
}
