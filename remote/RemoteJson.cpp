// The JSON texts of remote monitoring; see RemoteJson.h.
#include "remote/RemoteJson.h"

#include "channels/LimitState.h"
#include "channels/Units.h"
#include "channels/Windows1252.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Display resolutions finer than this many decimals are shown with this many.
constexpr int kMostDecimals = 9;
// JSON strings escape the characters below the space as \u00XX (six characters and a NUL).
constexpr char16_t kFirstPrintable = 0x20;
constexpr int kControlEscapeSize = 7;
// The longest shortest form of a double: "-2.2250738585072014e-308" has 24 characters.
constexpr int kMostNumberChars = 32;

// JSON has no notation for infinity or NaN, so these become null together with NoValue.
// AppendJsonNumber keeps the same rule, so alarms and channel messages agree.
QJsonValue Number(double value)
{
    return value == NoValue || !std::isfinite(value) ? QJsonValue(QJsonValue::Null)
                                                     : QJsonValue(value);
}

// A name that can stand in an MQTT topic level and in a Home Assistant id.
QString IdText(const QString& text)
{
    QString id;
    // Works on one UTF-16 unit at a time: ASCII letters and digits stay, in lower case, and the
    // rest turn into underscores, so "Lab/Oven 2" gives "lab_oven_2".
    for (const QChar c : text)
        id += c.isLetterOrNumber() && c.unicode() < 128 ? c.toLower() : QChar(u'_');
    return id;
}

} // namespace

QString ChannelName(const ChannelRecord& r)
{
    return FromWindows1252(r.name, sizeof r.name);
}

QString ChannelUnit(const ChannelRecord& r)
{
    // A quantity without a unit has a blank for its symbol.
    return FromWindows1252(r.unitSymbol, sizeof r.unitSymbol).trimmed();
}

QString IsoTime(std::int64_t universalSeconds)
{
    // The offset is the one in force at that moment, not today's, so times on either side of a
    // clock change each carry their own.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(universalSeconds);
    const int offset = local.offsetFromUtc();
    // The sign is written apart, so the division works on the magnitude: -12600 s is 210 minutes,
    // giving "-03:30".
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QChar(u'0'))
               .arg(minutes % 60, 2, 10, QChar(u'0'));
}

double DisplayValue(const ChannelRecord& record, double baseValue)
{
    // Tested before the conversion, which could change the marker so that later comparisons with
    // NoValue fail.
    if (baseValue == NoValue)
        return NoValue;
    const double value = ToDisplayUnit(record, baseValue);
    const double resolution = record.displayResolution;
    // Written as a negation so that a NaN resolution is caught as well as zero and negative ones,
    // none of which have a usable logarithm.
    if (!(resolution > 0) || !std::isfinite(value))
        return value;
    // Decimals needed to show the resolution: 0.05 gives 1.3, rounded up to 2. The small
    // subtraction keeps a rounding error in the logarithm from turning 0.01 into 3 decimals; a
    // resolution of 10 gives -1, clamped to 0.
    const int decimals =
        std::clamp(int(std::ceil(-std::log10(resolution) - 1e-9)), 0, kMostDecimals);
    const double scale = std::pow(10.0, decimals);
    // Rounds to decimal places, not to multiples of the resolution: with two decimals 21.4567
    // becomes 2146 / 100 = 21.46, even for a resolution of 0.05.
    return std::round(value * scale) / scale;
}

QString LimitStateText(const ChannelRecord& record, double baseValue)
{
    if (baseValue == NoValue)
        return QStringLiteral("novalue");
    // Compares the unrounded base value, so display rounding can't change the state: a value shown
    // equal to its limit may still be "above".
    switch (GetLimitState(baseValue, record.lowerLimit, record.upperLimit)) {
    case LimitState::Above:
        return QStringLiteral("above");
    case LimitState::Below:
        return QStringLiteral("below");
    case LimitState::Inside:
        break;
    }
    return QStringLiteral("ok");
}

void AppendJsonKey(QByteArray& out, const char* key)
{
    // The key is copied without escaping, so it must hold no quotes, backslashes or control
    // characters. Commas between fields are the caller's.
    out += '"';
    out += key;
    out += "\":";
}

void AppendJsonString(QByteArray& out, const QString& text)
{
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c < kFirstPrintable) {
            char escape[kControlEscapeSize];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        } else if (c < 0x80) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            // A surrogate pair is one character beyond the basic plane and must be encoded as a
            // whole, into four bytes; the extra increment skips its second half.
            out += QStringView(text).mid(i, 2).toUtf8();
            ++i;
        } else {
            // One character of the basic plane in two or three bytes of UTF-8.
            if (c < 0x800) {
                // Two bytes: the degree sign U+00B0 gives C2 here and B0 from the shared last
                // step.
                out += char(0xC0 | (c >> 6));
            } else {
                // Three bytes: the euro sign U+20AC gives E2, then 82, and AC from the shared last
                // step.
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
            }
            out += char(0x80 | (c & 0x3F));
        }
    }
    out += '"';
}

void AppendJsonNumber(QByteArray& out, double value)
{
    if (value == NoValue || !std::isfinite(value)) {
        out += "null";
        return;
    }
    char digits[kMostNumberChars];
    // The shortest text that reads back as the same double, as Qt's JSON writes it.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // to_chars writes no terminating NUL, so the length comes from its end pointer.
    out.append(digits, end - digits);
}

void AppendChannelFields(QByteArray& out, const LiveSnapshot& s, int channel,
                         const QByteArray& time)
{
    const std::size_t ch = std::size_t(channel);
    const ChannelRecord& r = s.records[ch];
    // The keys stand in alphabetical order, the order in which QJsonObject writes its own.
    AppendJsonKey(out, "name");
    AppendJsonString(out, ChannelName(r));
    out += ',';
    AppendJsonKey(out, "relay");
    out += s.relays[ch] ? "true" : "false";
    out += ',';
    AppendJsonKey(out, "state");
    AppendJsonString(out, LimitStateText(r, s.values[ch]));
    out += ',';
    AppendJsonKey(out, "time");
    out += '"';
    // Copied unescaped: an IsoTime text has only digits, '-', ':', '+' and 'T'.
    out += time;
    out += "\",";
    AppendJsonKey(out, "unit");
    AppendJsonString(out, ChannelUnit(r));
    out += ',';
    AppendJsonKey(out, "value");
    AppendJsonNumber(out, DisplayValue(r, s.values[ch]));
}

void MakeChannelMessage(QByteArray& out, const LiveSnapshot& s, int channel, const QByteArray& time)
{
    out.clear();
    out += '{';
    AppendChannelFields(out, s, channel, time);
    out += '}';
}

QJsonObject AlarmObject(const LiveSnapshot& s, const AlarmEvent& alarm)
{
    // Name, unit and resolution come from the snapshot, value and time from the event: an alarm
    // sent late keeps its own moment. The snapshot must therefore already hold the channel's
    // record.
    const ChannelRecord& r = s.records[std::size_t(alarm.channel)];
    return QJsonObject{
        {QStringLiteral("time"), IsoTime(alarm.time)},
        {QStringLiteral("channel"), alarm.channel},
        {QStringLiteral("name"), ChannelName(r)},
        {QStringLiteral("limit"), alarm.upper ? QStringLiteral("upper") : QStringLiteral("lower")},
        {QStringLiteral("alarm"), alarm.set},
        {QStringLiteral("value"), Number(DisplayValue(r, alarm.value))},
        {QStringLiteral("unit"), ChannelUnit(r)}};
}

QJsonObject RecordingObject(const RecordingState& r)
{
    // A start of 0 counts as no data even when a file is open. The keys stay in the object with
    // null, so readers find the same fields in each state.
    const bool hasData = r.opened && r.start != 0;
    return QJsonObject{
        {QStringLiteral("running"), r.running},
        {QStringLiteral("interval"), r.running ? QJsonValue(r.interval) : QJsonValue()},
        {QStringLiteral("file"), r.file.isEmpty() ? QJsonValue() : QJsonValue(r.file)},
        {QStringLiteral("samples"), double(r.samples)},
        {QStringLiteral("start"), hasData ? QJsonValue(IsoTime(r.start)) : QJsonValue()},
        {QStringLiteral("end"), hasData ? QJsonValue(IsoTime(r.end)) : QJsonValue()}};
}

QString DiscoveryTopic(const QString& prefix, int channel)
{
    // The prefix goes through IdText because its slashes would add topic levels: "lab/logger" and
    // channel 3 give homeassistant/sensor/lab_logger/channel3/config. The publisher clears a
    // configuration by sending an empty payload to this same topic.
    return QStringLiteral("homeassistant/sensor/%1/channel%2/config")
        .arg(IdText(prefix))
        .arg(channel);
}

QByteArray DiscoveryMessage(const LiveSnapshot& s, int channel, const QString& prefix)
{
    const ChannelRecord& r = s.records[std::size_t(channel)];
    // Only the ids use this form. The state and availability topics below need the prefix
    // unchanged, to match the topics the publisher sends to.
    const QString node = IdText(prefix);
    QJsonObject config{
        {QStringLiteral("name"), ChannelName(r)},
        {QStringLiteral("unique_id"), QStringLiteral("%1_channel%2").arg(node).arg(channel)},
        {QStringLiteral("state_topic"), QStringLiteral("%1/channel/%2").arg(prefix).arg(channel)},
        {QStringLiteral("value_template"), QStringLiteral("{{ value_json.value }}")},
        {QStringLiteral("json_attributes_topic"),
         QStringLiteral("%1/channel/%2").arg(prefix).arg(channel)},
        {QStringLiteral("availability_topic"), prefix + QStringLiteral("/status")},
        {QStringLiteral("state_class"), QStringLiteral("measurement")},
        {QStringLiteral("device"),
         QJsonObject{{QStringLiteral("identifiers"), QJsonArray{node}},
                     {QStringLiteral("name"), prefix},
                     {QStringLiteral("manufacturer"), QStringLiteral("Sylmo")}}}};
    // A quantity without a unit leaves the key out instead of sending an empty unit.
    if (!ChannelUnit(r).isEmpty())
        config.insert(QStringLiteral("unit_of_measurement"), ChannelUnit(r));
    return Compact(config);
}

QByteArray Compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
