// What the web page's server answers; see WebContent.h.
#include "remote/WebContent.h"

#include "channels/ValueFormat.h"
#include "remote/RemoteJson.h"
#include "shell/Messages.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRegularExpression>
#include <cmath>

namespace {

// Turns a snapshot of the live values into the bodies the web page's server sends, and judges
// requests before they are served. The server first admits a request through IsLoopbackHost or
// TokenMatches, depending on the address it listens on, then copies the board and passes the copy
// in here. Nothing here touches the board itself, so a whole answer describes one moment.
// ParsePlotQuery bounds a graph's channels and size before the drawing is handed to the main
// thread.
constexpr int kLeastWidth = 200, kLeastHeight = 150;
constexpr int kMostWidth = 2000, kMostHeight = 1500;
// Channels a graph can show at once.
constexpr int kMostPlotChannels = 16;
// Room the current values take per channel, reserved at once for a hundred channels.
constexpr int kCurrentJsonPerChannel = 256;

QString MqttText(MqttState state)
{
    switch (state) {
    case MqttState::Off:
        return QStringLiteral("off");
    case MqttState::Connecting:
        return QStringLiteral("connecting");
    case MqttState::Connected:
        return QStringLiteral("connected");
    case MqttState::Unreachable:
        return QStringLiteral("unreachable");
    }
    return QString();
}

// A label value of the text exposition: backslash, double quote and line feed escaped.
QByteArray Label(const QString& text)
{
    QByteArray out;
    // Works on UTF-8 bytes: those of a multi-byte character are 0x80 or above, so they cannot be
    // mistaken for one of the escaped characters.
    for (const char c : text.toUtf8()) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

QByteArray Sample(double value)
{
    // A channel without a reading stays in the output as NaN, so its series does not drop out
    // while the channel is on.
    if (value == NoValue || !std::isfinite(value))
        return "NaN";
    return QByteArray::number(value, 'g', 15);
}

QByteArray HtmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

std::vector<int> ShownChannels(const LiveSnapshot& s)
{
    std::vector<int> shown;
    for (int slot = 0; slot < s.dataBarCount; ++slot) {
        // Used as an index only after the range check, so a slot without a valid channel is passed
        // over. Slots 5, -1 and 2 with channel 5 on and 2 off give just 5.
        const int ch = s.dataBar[std::size_t(slot)];
        if (ch >= 0 && ch < ChannelCount && s.on[std::size_t(ch)])
            shown.push_back(ch);
    }
    // Reached too when the bar has slots but none of them shows a switched-on channel.
    if (shown.empty())
        for (int ch = 0; ch < ChannelCount; ++ch)
            if (s.on[std::size_t(ch)])
                shown.push_back(ch);
    return shown;
}

QByteArray CurrentJson(const LiveSnapshot& s, int deviceType, int station, MqttState mqtt)
{
    const QByteArray time = IsoTime(s.time).toUtf8();
    QByteArray out;
    out.reserve(kCurrentJsonPerChannel * ChannelCount);
    AppendJsonKey(out.append('{'), "channels");
    out += '[';
    const char* separator = "";
    for (const int ch : ShownChannels(s)) {
        const ChannelRecord& r = s.records[std::size_t(ch)];
        out += separator;
        separator = ",";
        AppendJsonKey(out.append('{'), "hasRelay");
        out += r.relay >= 1 && r.relay <= RelayCount ? "true," : "false,";
        AppendJsonKey(out, "index");
        out += QByteArray::number(ch) + ',';
        AppendJsonKey(out, "text");
        AppendJsonString(out, FormatValueWithUnit(r, DisplayValue(r, s.values[std::size_t(ch)])));
        out += ',';
        AppendChannelFields(out, s, ch, time);
        out += '}';
    }
    out += "],";
    AppendJsonKey(out, "connected");
    out += s.connected ? "true," : "false,";
    AppendJsonKey(out, "device");
    out += QByteArray::number(deviceType) + ',';
    AppendJsonKey(out, "mqtt");
    AppendJsonString(out, MqttText(mqtt));
    out += ',';
    AppendJsonKey(out, "station");
    out += QByteArray::number(station) + ',';
    AppendJsonKey(out, "time");
    // At version 0 the snapshot is taken to hold no values yet; the time is then a bare null
    // instead of a quoted date.
    out += s.valuesVersion == 0 ? QByteArray("null") : '"' + time + '"';
    out += ',';
    AppendJsonKey(out, "updateInterval");
    out += QByteArray::number(s.updateInterval) + '}';
    return out;
}

QByteArray RecordingJson(const LiveSnapshot& s)
{
    return Compact(RecordingObject(s.recording));
}

QByteArray MetricsText(const LiveSnapshot& s, int deviceType, int station, MqttState mqtt)
{
    const QByteArray logger = "device=\"" + QByteArray::number(deviceType) + "\",station=\"" +
                              QByteArray::number(station) + '"';
    QByteArray out;
    out += "# HELP sylmo_channel_value The channel's current value in its display unit.\n"
           "# TYPE sylmo_channel_value gauge\n";
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // Before the first values the metric has its HELP and TYPE lines but no samples, so
        // initial contents never pass for readings.
        if (!s.on[std::size_t(ch)] || s.valuesVersion == 0)
            continue;
        const ChannelRecord& r = s.records[std::size_t(ch)];
        out += "sylmo_channel_value{" + logger + ",channel=\"" + QByteArray::number(ch) +
               "\",name=\"" + Label(ChannelName(r)) + "\",unit=\"" + Label(ChannelUnit(r)) +
               "\"} " + Sample(DisplayValue(r, s.values[std::size_t(ch)])) + '\n';
    }
    out += "# HELP sylmo_samples_recorded Sample rows in the recording.\n"
           "# TYPE sylmo_samples_recorded gauge\n"
           "sylmo_samples_recorded{" +
           logger + "} " + QByteArray::number(s.recording.samples) + '\n';
    out += "# HELP sylmo_recording Whether the logger is recording.\n"
           "# TYPE sylmo_recording gauge\n"
           "sylmo_recording{" +
           logger + "} " + (s.recording.running ? "1" : "0") + '\n';
    out += "# HELP sylmo_device_up Whether the measuring device answers.\n"
           "# TYPE sylmo_device_up gauge\n"
           "sylmo_device_up{" +
           logger + "} " + (s.connected ? "1" : "0") + '\n';
    // Connecting and Unreachable both report 0, so a test for 0 finds a missing connection, while
    // -1 sets apart a logger that uses no broker.
    out += "# HELP sylmo_mqtt_connected Whether the logger is connected to its MQTT broker "
           "(-1: MQTT is off).\n"
           "# TYPE sylmo_mqtt_connected gauge\n"
           "sylmo_mqtt_connected{" +
           logger + "} " +
           (mqtt == MqttState::Off         ? "-1"
            : mqtt == MqttState::Connected ? "1"
                                           : "0") +
           '\n';
    return out;
}

QByteArray FillPageTexts(const QByteArray& page)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{(\\d+)\\}\\}"));
    const QString text = QString::fromUtf8(page);
    QByteArray out;
    // The end of the last placeholder. For "Stop {{12}} now" the loop copies "Stop " and text 12,
    // and the line after the loop copies " now". Inserted texts are not scanned again, so braces
    // in them stay as they are.
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(at, match.capturedStart() - at).toUtf8();
        out += HtmlEscaped(LoadString(match.captured(1).toUInt()));
        at = match.capturedEnd();
    }
    out += text.mid(at).toUtf8();
    return out;
}

bool IsLoopbackHost(const QByteArray& host)
{
    if (host.isEmpty())
        return true;
    QByteArray name = host;
    // In [::1]:8080 the bracket closes at index 4, and mid(1, 3) takes ::1.
    if (name.startsWith('[')) {
        const qsizetype end = name.indexOf(']');
        if (end < 0)
            return false;
        name = name.mid(1, end - 1);
    } else if (name.count(':') == 1) {
        name = name.left(name.indexOf(':'));
    }
    if (name.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(QString::fromLatin1(name)) && address.isLoopback();
}

bool TokenMatches(const QByteArray& given, const QString& expected)
{
    // Without this an empty token given would match one that was never set.
    if (expected.isEmpty())
        return false;
    // Hashing both first makes the comparison's length fixed.
    const QByteArray a = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected.toUtf8(), QCryptographicHash::Sha256);
    // Gathers the differing bits of all 32 bytes with no early exit; a single differing bit leaves
    // it nonzero.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Fills `plot` as it goes and appends to its channels, so the caller passes a fresh one and drops
// it on failure. Parameters not given keep their initial values.
bool ParsePlotQuery(const QUrlQuery& query, PlotQuery& plot, QString& error)
{
    // Starts true so that absent parameters pass. A bad `from` keeps `to` from being converted,
    // which would overwrite the failure.
    bool ok = true;
    if (query.hasQueryItem(QStringLiteral("from")))
        plot.from = query.queryItemValue(QStringLiteral("from")).toLongLong(&ok);
    if (ok && query.hasQueryItem(QStringLiteral("to")))
        plot.to = query.queryItemValue(QStringLiteral("to")).toLongLong(&ok);
    // 0 stands for an open end, so the order is checked only when both are given; from=100 with
    // to=100 is refused.
    if (!ok || plot.from < 0 || plot.to < 0 || (plot.from && plot.to && plot.to <= plot.from)) {
        error = QStringLiteral("from and to are seconds since 1970, from before to");
        return false;
    }
    const QString channels = query.queryItemValue(QStringLiteral("channels"));
    if (!channels.isEmpty()) {
        const QStringList items = channels.split(u',');
        if (items.size() > kMostPlotChannels) {
            error = QStringLiteral("at most %1 channels").arg(kMostPlotChannels);
            return false;
        }
        for (const QString& item : items) {
            const int ch = item.toInt(&ok);
            if (!ok || ch < 0 || ch >= ChannelCount) {
                error = QStringLiteral("channels are indices 0..%1").arg(ChannelCount - 1);
                return false;
            }
            plot.channels.push_back(ch);
        }
    }
    if (query.hasQueryItem(QStringLiteral("size"))) {
        const QStringList parts = query.queryItemValue(QStringLiteral("size")).split(u'x');
        bool wOk = false, hOk = false;
        // value(1) gives an empty string when there is no x, so 900 alone fails to convert instead
        // of reading past the list. 900x400x1 converts and is caught by the count of parts.
        const int w = parts.value(0).toInt(&wOk), h = parts.value(1).toInt(&hOk);
        if (parts.size() != 2 || !wOk || !hOk || w < kLeastWidth || h < kLeastHeight ||
            w > kMostWidth || h > kMostHeight) {
            error = QStringLiteral("size is WxH between %1x%2 and %3x%4")
                        .arg(kLeastWidth)
                        .arg(kLeastHeight)
                        .arg(kMostWidth)
                        .arg(kMostHeight);
            return false;
        }
        plot.size = QSize(w, h);
    }
    return true;
}
