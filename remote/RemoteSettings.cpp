// The settings of remote monitoring; see RemoteSettings.h.
#include "remote/RemoteSettings.h"

#include "ResourceIds.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries the broker and web page settings between the profile and plain structs, and turns
// addresses given as text into the same structs. Loading replaces a port out of range by its
// default, while the two parsers finish their checks before they touch their target, so a refused
// text leaves the settings as they were. An empty topic prefix stays empty in the structs and is
// resolved by TopicPrefix, once device and station are known. The structs carry just the path of
// the password file, which is read separately.
const QString kSection = QStringLiteral("Network");
constexpr int kMqttPort = 1883;
constexpr int kMqttTlsPort = 8883;
constexpr int kHighestPort = 65535;
// A multiple of four, as MakeAccessToken fills the token in 32-bit words: 32 bytes are 8 words and
// give 64 hexadecimal digits.
constexpr int kTokenBytes = 32;
// A password file holds one line; anything much longer is not a password file.
constexpr qint64 kLongestPasswordFile = 4096;

// Texts of the string table.

QString Key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

RemoteSettings LoadRemoteSettings(CProfile& p)
{
    RemoteSettings s;
    MqttSettings& m = s.mqtt;
    m.enabled = p.GetInt(kSection, Key("MqttOn"), 0) != 0;
    m.host = p.GetString(kSection, Key("MqttHost"));
    // Read before the port, whose default depends on it: with no port stored, TLS gives 8883 and
    // plain MQTT 1883.
    m.tls = p.GetInt(kSection, Key("MqttTls"), 0) != 0;
    m.port = p.GetInt(kSection, Key("MqttPort"), m.tls ? kMqttTlsPort : kMqttPort);
    if (m.port < 1 || m.port > kHighestPort)
        m.port = m.tls ? kMqttTlsPort : kMqttPort;
    m.caFile = p.GetString(kSection, Key("MqttCaFile"));
    m.certFile = p.GetString(kSection, Key("MqttCertFile"));
    m.keyFile = p.GetString(kSection, Key("MqttKeyFile"));
    m.user = p.GetString(kSection, Key("MqttUser"));
    m.passwordFile = p.GetString(kSection, Key("MqttPasswordFile"));
    m.prefix = p.GetString(kSection, Key("MqttPrefix"));
    m.discovery = p.GetInt(kSection, Key("MqttDiscovery"), 0) != 0;
    HttpSettings& h = s.http;
    h.enabled = p.GetInt(kSection, Key("HttpOn"), 0) != 0;
    h.address = p.GetString(kSection, Key("HttpAddress"), h.address);
    h.port = p.GetInt(kSection, Key("HttpPort"), h.port);
    if (h.port < 1 || h.port > kHighestPort)
        h.port = HttpSettings().port;
    h.token = p.GetString(kSection, Key("HttpToken"));
    if (!h.token.isEmpty())
        p.KeepOwnerOnly();
    return s;
}

void SaveRemoteSettings(CProfile& p, const RemoteSettings& s)
{
    const MqttSettings& m = s.mqtt;
    p.WriteInt(kSection, Key("MqttOn"), m.enabled ? 1 : 0);
    p.WriteString(kSection, Key("MqttHost"), m.host);
    p.WriteInt(kSection, Key("MqttPort"), m.port);
    p.WriteInt(kSection, Key("MqttTls"), m.tls ? 1 : 0);
    p.WriteString(kSection, Key("MqttCaFile"), m.caFile);
    p.WriteString(kSection, Key("MqttCertFile"), m.certFile);
    p.WriteString(kSection, Key("MqttKeyFile"), m.keyFile);
    p.WriteString(kSection, Key("MqttUser"), m.user);
    p.WriteString(kSection, Key("MqttPasswordFile"), m.passwordFile);
    p.WriteString(kSection, Key("MqttPrefix"), m.prefix);
    p.WriteInt(kSection, Key("MqttDiscovery"), m.discovery ? 1 : 0);
    const HttpSettings& h = s.http;
    p.WriteInt(kSection, Key("HttpOn"), h.enabled ? 1 : 0);
    p.WriteString(kSection, Key("HttpAddress"), h.address);
    p.WriteInt(kSection, Key("HttpPort"), h.port);
    SaveAccessToken(p, h.token);
}

void SaveAccessToken(CProfile& p, const QString& token)
{
    // Comes before the write, so the profile knows of the restriction by the time it is given the
    // token.
    if (!token.isEmpty())
        p.KeepOwnerOnly();
    p.WriteString(kSection, Key("HttpToken"), token);
}

bool ParseMqttAddress(const QString& text, MqttSettings& mqtt, QString& error)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("mqtts");
    // The first check that fails supplies the reason and the later ones are skipped; if it is
    // still empty afterwards, the address is accepted.
    QString problem;
    if (!url.isValid() || (scheme != QLatin1String("mqtt") && !tls))
        problem = QStringLiteral("mqtt://[user@]host[:port][/prefix] or mqtts://...");
    else if (url.host().isEmpty())
        problem = QStringLiteral("the broker's host is missing");
    else if (!url.password().isEmpty())
        problem = QStringLiteral("a password in the address would be seen by every user of the "
                                 "computer; name a password file in the settings instead");
    else if (url.hasQuery() || url.hasFragment())
        problem = QStringLiteral("the address takes no query or fragment");
    else if (url.path().contains(u'+'))
        problem = QStringLiteral("a topic prefix cannot hold the wildcards + and #");
    if (!problem.isEmpty()) {
        error = FormatString(IdsBadMqttAddress, text, problem);
        return false;
    }
    mqtt.enabled = true;
    mqtt.tls = tls;
    mqtt.host = url.host();
    mqtt.port = url.port(tls ? kMqttTlsPort : kMqttPort);
    if (!url.userName().isEmpty())
        mqtt.user = url.userName();
    const QString path = url.path();
    if (!path.isEmpty() && path != QLatin1String("/"))
        mqtt.prefix = path;
    return true;
}

bool ParseHttpListen(const QString& text, HttpSettings& http, QString& error)
{
    // The last colon parts address and port, since an IPv6 address has colons of its own:
    // [::1]:9000 is cut into [::1] and 9000.
    const qsizetype colon = text.lastIndexOf(u':');
    QString address = colon < 0 ? QStringLiteral("127.0.0.1") : text.left(colon);
    if (address.startsWith(u'[') && address.endsWith(u']'))
        address = address.mid(1, address.size() - 2);
    bool ok = false;
    // Without a colon the index is -1, so mid(0) takes the whole text: 9000 alone is the port.
    const int port = text.mid(colon + 1).toInt(&ok);
    // QHostAddress takes numeric addresses and looks up no names, so localhost:9000 is refused,
    // and so is :9000 with its empty address.
    if (!ok || port < 1 || port > kHighestPort || QHostAddress(address).isNull()) {
        error = FormatString(IdsBadHttpListen, text);
        return false;
    }
    http.enabled = true;
    http.address = address;
    http.port = port;
    return true;
}

QString DefaultTopicPrefix(int deviceType, int station)
{
    QString host = QString::fromLocal8Bit(qgetenv("HOSTNAME"));
    // One byte is held back from gethostname, so the zeroed buffer ends in a null even when a long
    // name is cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0)
        host = QString::fromLocal8Bit(name);
    // A topic level must not contain the wildcards or the separator.
    for (QChar& c : host)
        if (c == u'+' || c == u'#' || c == u'/')
            c = u'_';
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return QStringLiteral("sylmo/%1/%2_%3").arg(host).arg(deviceType).arg(station);
}

QString TopicPrefix(const MqttSettings& mqtt, int deviceType, int station)
{
    QString prefix = mqtt.prefix;
    // Slashes at the ends would make empty topic levels: /plant/hall// becomes plant/hall. A
    // prefix of slashes alone ends up empty and gives the default.
    while (prefix.startsWith(u'/'))
        prefix.remove(0, 1);
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    return prefix.isEmpty() ? DefaultTopicPrefix(deviceType, station) : prefix;
}

bool ReadPasswordFile(const QString& path, QByteArray& password, QString& error)
{
    // Opened once and checked through the open descriptor, so the file checked is the file
    // read.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = FormatString(IdsMqttPasswordFileUnreadable, path,
                             QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLongestPasswordFile) {
        ::close(fd);
        error = FormatString(IdsMqttPasswordFileUnreadable, path,
                             QStringLiteral("not a password file"));
        return false;
    }
    // Mode 0600 passes; 0640 leaves the group's read bit 0040 after the mask and is refused.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        error = FormatString(IdsMqttPasswordFileShared, path);
        return false;
    }
    QFile file;
    // From here the QFile owns the descriptor and closes it on return, so the returns below need
    // no ::close.
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const QByteArray content = file.read(kLongestPasswordFile);
    password = content.left(content.indexOf('\n') < 0 ? content.size() : content.indexOf('\n'));
    // A file with CR LF line ends would otherwise leave the carriage return in the password.
    if (password.endsWith('\r'))
        password.chop(1);
    if (password.isEmpty()) {
        error = FormatString(IdsMqttPasswordFileEmpty, path);
        return false;
    }
    return true;
}

bool IsLoopbackAddress(const QString& address)
{
    // Text that is no numeric address, localhost included, counts as not loopback; the web server
    // then asks for the token, which is the stricter case.
    return QHostAddress(address).isLoopback();
}

QString MakeAccessToken()
{
    quint32 words[kTokenBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}
