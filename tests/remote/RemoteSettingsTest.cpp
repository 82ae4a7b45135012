// The settings of remote monitoring: the broker and listening addresses of the command line,
// the password file's rules, and the settings' trip through the settings file.
#include "remote/RemoteSettings.h"

#include "shell/Profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct MqttCase
{
    const char* name;
    const char* text;
    bool ok;
    const char* host;
    int port;
    bool tls;
    const char* user;
    const char* prefix;
};

const MqttCase kMqttCases[] = {
    {"PlainHostGetsTheDefaultPort", "mqtt://broker.local", true, "broker.local", 1883, false, "",
     ""},
    {"TlsGetsItsOwnDefaultPort", "mqtts://broker.local", true, "broker.local", 8883, true, "", ""},
    {"UserPortAndPrefix", "mqtt://greenhouse@10.0.0.2:1884/site/north", true, "10.0.0.2", 1884,
     false, "greenhouse", "/site/north"},
    {"Ipv6InBrackets", "mqtt://[::1]:1999", true, "::1", 1999, false, "", ""},
    {"PasswordInTheAddressIsRefused", "mqtt://user:secret@host", false, "", 0, false, "", ""},
    {"OtherSchemeIsRefused", "http://host", false, "", 0, false, "", ""},
    {"MissingHostIsRefused", "mqtt://", false, "", 0, false, "", ""},
    {"QueryIsRefused", "mqtt://host/p?x=1", false, "", 0, false, "", ""},
    {"WildcardInPrefixIsRefused", "mqtt://host/site/+", false, "", 0, false, "", ""},
    {"NoAddressAtAll", "broker", false, "", 0, false, "", ""},
};

class MqttAddress : public ::testing::TestWithParam<MqttCase>
{
};

TEST_P(MqttAddress, IsReadOrRefused)
{
    const MqttCase& c = GetParam();
    MqttSettings mqtt;
    QString error;
    ASSERT_EQ(ParseMqttAddress(QString::fromUtf8(c.text), mqtt, error), c.ok)
        << error.toStdString();
    if (!c.ok) {
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.text))) << error.toStdString();
        return;
    }
    EXPECT_EQ(mqtt.host, QString::fromUtf8(c.host));
    EXPECT_EQ(mqtt.port, c.port);
    EXPECT_EQ(mqtt.tls, c.tls);
    EXPECT_EQ(mqtt.user, QString::fromUtf8(c.user));
    EXPECT_EQ(mqtt.prefix, QString::fromUtf8(c.prefix));
}

INSTANTIATE_TEST_SUITE_P(Cases, MqttAddress, ::testing::ValuesIn(kMqttCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ListenCase
{
    const char* name;
    const char* text;
    bool ok;
    const char* address;
    int port;
    bool loopback;
};

const ListenCase kListenCases[] = {
    {"PortAloneListensOnLoopback", "8080", true, "127.0.0.1", 8080, true},
    {"AnyAddress", "0.0.0.0:9000", true, "0.0.0.0", 9000, false},
    {"Ipv6Loopback", "[::1]:9001", true, "::1", 9001, true},
    {"HostNamesAreNoAddress", "example.org:80", false, "", 0, false},
    {"PortZero", "0", false, "", 0, false},
    {"PortTooHigh", "65536", false, "", 0, false},
    {"NoNumber", "http", false, "", 0, false},
};

class HttpListen : public ::testing::TestWithParam<ListenCase>
{
};

TEST_P(HttpListen, IsReadOrRefused)
{
    const ListenCase& c = GetParam();
    HttpSettings http;
    QString error;
    ASSERT_EQ(ParseHttpListen(QString::fromUtf8(c.text), http, error), c.ok);
    if (!c.ok) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(http.address, QString::fromUtf8(c.address));
    EXPECT_EQ(http.port, c.port);
    EXPECT_EQ(IsLoopbackAddress(http.address), c.loopback);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpListen, ::testing::ValuesIn(kListenCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PasswordFile : public ::testing::Test
{
protected:
    QString Write(const QByteArray& content, mode_t mode)
    {
        const QString path = dir.filePath(QStringLiteral("password"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    QTemporaryDir dir;
    QByteArray password;
    QString error;
};

TEST_F(PasswordFile, OwnerOnlyFileGivesItsFirstLine)
{
    ASSERT_TRUE(ReadPasswordFile(Write("s3cret\r\nignored\n", 0600), password, error));
    EXPECT_EQ(password, "s3cret");
}

TEST_F(PasswordFile, FileOthersCanReadIsRefusedWithTheWayOut)
{
    for (const mode_t mode : {mode_t(0644), mode_t(0640), mode_t(0604), mode_t(0660)}) {
        const QString path = Write("s3cret\n", mode);
        EXPECT_FALSE(ReadPasswordFile(path, password, error)) << mode;
        EXPECT_TRUE(error.contains(path) && error.contains(QStringLiteral("chmod 600")))
            << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("s3cret")));
    }
}

TEST_F(PasswordFile, MissingEmptyOrFolderIsRefused)
{
    EXPECT_FALSE(ReadPasswordFile(dir.filePath(QStringLiteral("none")), password, error));
    EXPECT_TRUE(error.contains(QStringLiteral("No such file")));
    EXPECT_FALSE(ReadPasswordFile(Write("\n", 0600), password, error));
    EXPECT_FALSE(ReadPasswordFile(dir.path(), password, error));
}

TEST(RemoteSettings, GoThroughTheSettingsFileAndTheTokenIsRandom)
{
    QTemporaryDir dir;
    CProfile profile(dir.filePath(QStringLiteral("Sylmo_13_0.INI")));
    RemoteSettings s;
    QString error;
    ASSERT_TRUE(ParseMqttAddress(QStringLiteral("mqtts://logger@broker:8884/lab"), s.mqtt, error));
    s.mqtt.caFile = QStringLiteral("/etc/ca.pem");
    s.mqtt.passwordFile = QStringLiteral("/home/u/.mqtt-password");
    s.mqtt.discovery = true;
    ASSERT_TRUE(ParseHttpListen(QStringLiteral("0.0.0.0:8090"), s.http, error));
    s.http.token = MakeAccessToken();
    SaveRemoteSettings(profile, s);
    const RemoteSettings back = LoadRemoteSettings(profile);
    EXPECT_TRUE(back.mqtt.enabled && back.mqtt.tls && back.mqtt.discovery);
    EXPECT_EQ(back.mqtt.host, QStringLiteral("broker"));
    EXPECT_EQ(back.mqtt.port, 8884);
    EXPECT_EQ(back.mqtt.user, QStringLiteral("logger"));
    EXPECT_EQ(back.mqtt.caFile, s.mqtt.caFile);
    EXPECT_EQ(back.mqtt.passwordFile, s.mqtt.passwordFile);
    EXPECT_EQ(TopicPrefix(back.mqtt, 13, 0), QStringLiteral("lab"));
    EXPECT_TRUE(back.http.enabled);
    EXPECT_EQ(back.http.address, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(back.http.port, 8090);
    EXPECT_EQ(back.http.token, s.http.token);
    EXPECT_EQ(s.http.token.size(), 64);
    EXPECT_NE(MakeAccessToken(), s.http.token);
    // Nothing switched on by default; the default prefix names host, device and station.
    CProfile empty;
    const RemoteSettings none = LoadRemoteSettings(empty);
    EXPECT_FALSE(none.mqtt.enabled || none.http.enabled);
    EXPECT_TRUE(TopicPrefix(none.mqtt, 13, 2).startsWith(QStringLiteral("sylmo/")));
    EXPECT_TRUE(TopicPrefix(none.mqtt, 13, 2).endsWith(QStringLiteral("/13_2")));
}

mode_t ModeOf(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

// The token opens the page to anyone who has it: the settings file that holds it is no one
// else's to read, whether the token is written now or was there already.
TEST(RemoteSettings, ASettingsFileWithTheTokenIsReadableByItsOwnerAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sylmo_13_0.INI"));
    {
        CProfile profile(path);
        profile.WriteString(QStringLiteral("Options"), QStringLiteral("Language"), "0409");
        ASSERT_TRUE(profile.Flush());
        ::chmod(QFile::encodeName(path).constData(), 0644);
        RemoteSettings s;
        s.http.token = MakeAccessToken();
        SaveRemoteSettings(profile, s);
        ASSERT_TRUE(profile.Flush());
    }
    EXPECT_EQ(ModeOf(path), 0600u);
    // A file an older program left readable is closed as soon as the token is read from it.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    CProfile profile(path);
    EXPECT_FALSE(LoadRemoteSettings(profile).http.token.isEmpty());
    EXPECT_EQ(ModeOf(path), 0600u);
}

} // namespace
