// The settings of remote monitoring, section `Network` of the settings file: the MQTT broker
// the live values and alarms go to, and the read-only web page the program serves. Both are
// off until the user switches them on. The MQTT password itself is never stored here: the
// settings name a file that holds it, which only its owner may read.
#pragma once

#include <QByteArray>
#include <QString>

class CProfile;

struct MqttSettings
{
    bool enabled = false;
    QString host;
    int port = 1883;
    bool tls = false;
    QString caFile;   // the certificate authority that signed the broker's certificate
    QString certFile; // a client certificate and its key, for brokers that ask for one
    QString keyFile;
    QString user;
    QString passwordFile;
    QString prefix; // empty: DefaultTopicPrefix
    bool discovery = false;
    bool operator==(const MqttSettings&) const = default;
};

struct HttpSettings
{
    bool enabled = false;
    QString address = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString token; // asked for on any address but the loopback one; made on first use
    bool operator==(const HttpSettings&) const = default;
};

struct RemoteSettings
{
    MqttSettings mqtt;
    HttpSettings http;
    bool operator==(const RemoteSettings&) const = default;
};

// A settings file that holds the page's access token is kept readable by its owner alone
// (made so when it is read or written), since the token opens the page to anyone.
RemoteSettings LoadRemoteSettings(CProfile& profile);
void SaveRemoteSettings(CProfile& profile, const RemoteSettings& settings);
void SaveAccessToken(CProfile& profile, const QString& token);

// `mqtt[s]://[user@]host[:port][/prefix]`; the port defaults to 1883, or 8883 with TLS.
bool ParseMqttAddress(const QString& text, MqttSettings& mqtt, QString& error);
// `[ADDRESS:]PORT` (an IPv6 address in brackets); the address defaults to 127.0.0.1.
bool ParseHttpListen(const QString& text, HttpSettings& http, QString& error);

// sylmo/<host name>/<device>_<station>
QString DefaultTopicPrefix(int deviceType, int station);
// The prefix the topics are published under: the configured one without slashes at its ends,
// or the default.
QString TopicPrefix(const MqttSettings& mqtt, int deviceType, int station);

// Reads the broker password from `path` (the first line). Refused, with the reason in `error`,
// when the file cannot be read or when users other than its owner may read or change it.
bool ReadPasswordFile(const QString& path, QByteArray& password, QString& error);

// Whether the web page on `address` is reachable from this computer only.
bool IsLoopbackAddress(const QString& address);
// A new random access token (32 bytes from the system's generator, as hexadecimal).
QString MakeAccessToken();
