// What the web page's server answers, as pure functions of a snapshot: the current values for
// the page and /api/current, the recording for /api/recording, the Prometheus text of
// /metrics, the page itself with its texts, and the checks of a request's access token and
// of the graph's query. The server (WebServer.h) only routes and sends.
#pragma once

#include "remote/LiveBoard.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrlQuery>
#include <vector>

// {"time", "device", "station", "connected", "mqtt", "updateInterval", "channels": [...]}; the
// channels of the data bar in its order (every switched-on channel when the bar is empty),
// each as on MQTT plus "index", "text" (value with unit as the data bar shows it), "hasRelay".
QByteArray CurrentJson(const LiveSnapshot& s, int deviceType, int station, MqttState mqtt);
QByteArray RecordingJson(const LiveSnapshot& s);
// The Prometheus text exposition: a gauge per channel and the state of logger and broker.
QByteArray MetricsText(const LiveSnapshot& s, int deviceType, int station, MqttState mqtt);
// The channels the page shows, in order.
std::vector<int> ShownChannels(const LiveSnapshot& s);

// The page template with its `{{id}}` text placeholders replaced by the string table's texts,
// escaped for HTML.
QByteArray FillPageTexts(const QByteArray& page);

// Whether a request's Host header names this computer's loopback ("localhost", 127.0.0.1,
// [::1], with or without a port), or is missing. The page served without a token answers only
// those: a web site that points a name of its own at 127.0.0.1 (DNS rebinding) would
// otherwise read the logger's values through the visitor's browser.
bool IsLoopbackHost(const QByteArray& host);

// Compares a token given with a request to the one asked for, in time independent of where
// they differ.
bool TokenMatches(const QByteArray& given, const QString& expected);

// What /plot.png is asked to draw. `from` and `to` are universal seconds; 0 when not given.
struct PlotQuery
{
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::vector<int> channels;
    QSize size{900, 400};
};
// Reads the query; false, with the reason in `error`, when a parameter is malformed or out of
// bounds.
bool ParsePlotQuery(const QUrlQuery& query, PlotQuery& plot, QString& error);
