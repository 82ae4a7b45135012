// The JSON texts remote monitoring sends: a channel's current value, an alarm, the state of
// the recording (MQTT and the web page's /api), and the sensor configurations Home
// Assistant discovers channels by. Pure functions of a snapshot, so every thread can make
// them and tests can read them.
#pragma once

#include "remote/LiveBoard.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

QString ChannelName(const ChannelRecord& record);
// The unit symbol; empty for a quantity without a unit.
QString ChannelUnit(const ChannelRecord& record);
// "2026-12-17T01:00:00+01:00": the local time with its offset from universal time.
QString IsoTime(std::int64_t universalSeconds);
// The channel's value in its display unit, rounded to its display resolution; NoValue stays.
double DisplayValue(const ChannelRecord& record, double baseValue);
// "ok", "above", "below" or "novalue", by the channel's limits as the data bar colours them.
QString LimitStateText(const ChannelRecord& record, double baseValue);

// Appends the fields of a channel's current value, `"name":…,"relay":…,"state":…,"time":…,
// "unit":…,"value":…` (value a number or null), without braces; `time` is IsoTime(s.time) in
// UTF-8, made once for all channels of a snapshot. Written by hand into the caller's buffer:
// a hundred channels a second are told to the broker and the page, and building a JSON object
// for each cost more than sending it.
void AppendChannelFields(QByteArray& out, const LiveSnapshot& s, int channel,
                         const QByteArray& time);
// The channel's MQTT message: its fields in braces, into `out` (cleared first).
void MakeChannelMessage(QByteArray& out, const LiveSnapshot& s, int channel,
                        const QByteArray& time);
// JSON pieces for the texts written by hand: `"key":`, a string and a number (null for
// NoValue and what is not finite).
void AppendJsonKey(QByteArray& out, const char* key);
void AppendJsonString(QByteArray& out, const QString& text);
void AppendJsonNumber(QByteArray& out, double value);
// {"time", "channel", "name", "limit": "upper"|"lower", "alarm": true|false, "value", "unit"}
QJsonObject AlarmObject(const LiveSnapshot& s, const AlarmEvent& alarm);
// {"running", "interval", "file", "samples", "start", "end"}; times null without samples.
QJsonObject RecordingObject(const RecordingState& r);

// Home Assistant's discovery: the configuration topic of a channel, and its sensor
// configuration reading the channel's topic.
QString DiscoveryTopic(const QString& prefix, int channel);
QByteArray DiscoveryMessage(const LiveSnapshot& s, int channel, const QString& prefix);

QByteArray Compact(const QJsonObject& object);
