// The main window's remote monitoring: the MQTT publisher and the web page started from the
// Network settings, the broker's state in the status bar.
#include "mainwnd/ui/MainFrm.h"

#include "remote/RemoteMonitor.h"
#include "remote/ui/RecordingPainter.h"
#include "shell/Logger.h"
#include "shell/Profile.h"

#include <QLabel>
#include <QStatusBar>

void CMainFrame::StartRemoteMonitoring()
{
    StopRemoteMonitoring();
    const RemoteSettings settings = LoadRemoteSettings(Settings());
    if (!settings.mqtt.enabled && !settings.http.enabled)
        return;
    m_remote = std::make_unique<CRemoteMonitor>(m_app->DeviceType(), m_app->Station());
    if (settings.http.enabled)
        m_remotePainter = std::make_unique<CRecordingPainter>(
            *m_app->ChannelConfig(), [this] { return RecordingDocument(); });
    QString problem;
    const bool started = m_remote->Start(settings, m_remotePainter.get(), problem);
    m_liveLoop->SetObserver(&m_remote->Board());
    if (m_remotePane == nullptr) {
        m_remotePane = new QLabel(this);
        m_remotePane->setObjectName(QStringLiteral("RemotePane"));
        m_remotePane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addPermanentWidget(m_remotePane);
    }
    ShowRemoteState();
    if (!started)
        ShowProblem(problem);
}

void CMainFrame::ShowRemoteState()
{
    if (m_remotePane == nullptr)
        return;
    const QString status = m_remote ? m_remote->StatusText() : QString();
    m_remotePane->setText(status);
    m_remotePane->setVisible(!status.isEmpty());
    // The outage itself is in the error log; the pane tells it when pointed at.
    QString outage;
    if (m_remote && m_remote->TakeOutage(outage))
        m_remotePane->setToolTip(outage);
}

void CMainFrame::StopRemoteMonitoring()
{
    if (m_liveLoop)
        m_liveLoop->SetObserver(nullptr);
    m_remote.reset();
    m_remotePainter.reset();
    if (m_remotePane != nullptr)
        m_remotePane->hide();
}
