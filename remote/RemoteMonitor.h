// Remote monitoring of one running logger: the board the live loop writes, the MQTT publisher
// and the web page's server, started from the settings and stopped together. The window and
// sylmo-cli record both own one and give its board to the live loop as its observer.
// Main thread only (the parts it owns run their own threads).
#pragma once

#include "remote/LiveBoard.h"
#include "remote/RemoteSettings.h"

#include <QString>
#include <memory>

class CMqttPublisher;
class CWebServer;
class IPlotPainter;

class CRemoteMonitor
{
public:
    CRemoteMonitor(int deviceType, int station);
    ~CRemoteMonitor();
    CRemoteMonitor(const CRemoteMonitor&) = delete;
    CRemoteMonitor& operator=(const CRemoteMonitor&) = delete;

    // Stops what runs and starts what `settings` switch on. The graph of the web page is
    // drawn by `painter` (none: the page has no graph). False, with the reasons in `error`,
    // when a part could not start (the other part runs all the same).
    bool Start(const RemoteSettings& settings, IPlotPainter* painter, QString& error);
    void Stop();

    CLiveBoard& Board() { return m_board; }
    // "MQTT: connected" and the like; empty while MQTT is off.
    QString StatusText() const;
    // The message of an outage of the broker that began since the last call.
    bool TakeOutage(QString& message);
    // The address of the web page, with its token where one is asked for; empty while off.
    QString PageAddress() const;

private:
    const int m_deviceType;
    const int m_station;
    CLiveBoard m_board;
    std::unique_ptr<CMqttPublisher> m_publisher;
    std::unique_ptr<CWebServer> m_server;
    int m_outagesSeen = 0;
};
