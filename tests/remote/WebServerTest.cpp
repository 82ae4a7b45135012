// The web page's server in this process with real sockets: every endpoint, the token rules
// away from the loopback address, and hostile clients (paths that climb, encoded dots, huge
// headers, a slow client, floods of requests and connections). The server runs on its own
// thread; the test's client blocks on its sockets.
#include "LiveFixture.h"

#include "remote/WebServer.h"
#include "support/ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using remote_testing::LiveFixture;

namespace {

// Long enough for a loaded machine; nothing here waits for it unless something is wrong.
constexpr int kWait = 10000;

struct Reply
{
    int status = 0; // 0: the connection closed without an answer
    QByteArray headers;
    QByteArray body;
    QByteArray Header(const QByteArray& name) const
    {
        for (const QByteArray& line : headers.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        return QByteArray();
    }
};

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Reads one answer (headers and, by Content-Length, the body unless the request was HEAD)
// from `socket`.
Reply ReadReply(QTcpSocket& socket, bool head = false)
{
    Reply reply;
    QByteArray data;
    qsizetype end = -1;
    while ((end = data.indexOf("\r\n\r\n")) < 0 && socket.waitForReadyRead(kWait))
        data += socket.readAll();
    if (end < 0)
        return reply;
    reply.headers = data.left(end);
    reply.status = data.mid(9, 3).toInt();
    data = data.mid(end + 4);
    const qsizetype length = head ? 0 : reply.Header("Content-Length").toLongLong();
    while (data.size() < length && socket.waitForReadyRead(kWait))
        data += socket.readAll();
    reply.body = data;
    return reply;
}

Reply Send(int port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(kWait))
        return Reply();
    socket.write(request);
    return ReadReply(socket, request.startsWith("HEAD "));
}

Reply Get(int port, const QByteArray& target, const QByteArray& headers = QByteArray())
{
    return Send(port, "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + headers + "\r\n");
}

// A server on a free port, on the loopback address or, with a token, on every address.
class WebServer : public ::testing::Test
{
protected:
    void SetUp() override { Start(QStringLiteral("127.0.0.1"), QString()); }
    void Start(const QString& address, const QString& token)
    {
        live.Update(23.5, 47.5);
        port = FreePort();
        HttpSettings http;
        http.enabled = true;
        http.address = address;
        http.port = port;
        http.token = token;
        QString error;
        ASSERT_TRUE(server.Start(http, nullptr, error)) << error.toStdString();
    }
    LiveFixture live;
    CWebServer server{live.board, 13, 0};
    int port = 0;
};

struct RouteCase
{
    const char* name;
    const char* target;
    int status;
    const char* type;
    const char* content; // in the body
};

const RouteCase kRoutes[] = {
    {"PageWithItsTexts", "/", 200, "text/html", "Last hour"},
    {"Script", "/page.js", 200, "text/javascript", "EventSource"},
    {"Style", "/page.css", 200, "text/css", ".tile"},
    {"CurrentValues", "/api/current", 200, "application/json", "\"Temperature\""},
    {"Recording", "/api/recording", 200, "application/json", "\"running\":false"},
    {"Metrics", "/metrics", 200, "text/plain",
     "sylmo_channel_value{device=\"13\",station=\"0\",channel=\"0\",name=\"Temperature\","
     "unit=\"°C\"} 23.5"},
    {"GraphWithBadSize", "/plot.png?size=1x1", 400, "text/plain", "size"},
    {"GraphWithoutPainter", "/plot.png", 404, "text/plain", "graphs"},
    {"SymbolOutOfRange", "/symbol.png?channel=100", 400, "text/plain", "channel"},
    {"UnknownPath", "/index.html", 404, "text/plain", "Not found"},
    {"ClimbingPath", "/../../etc/passwd", 404, "text/plain", "Not found"},
    {"EncodedDots", "/%2e%2e/%2e%2e/etc/passwd", 404, "text/plain", "Not found"},
    {"EncodedSlash", "/api%2fcurrent", 404, "text/plain", "Not found"},
    {"DotsInsideAKnownPath", "/api/../metrics", 404, "text/plain", "Not found"},
    {"DoubleSlash", "//etc/passwd", 404, "text/plain", "Not found"},
};

class Routes : public WebServer, public ::testing::WithParamInterface<RouteCase>
{
};

TEST_P(Routes, AnswerWithTheirContentOrRefuse)
{
    const RouteCase& c = GetParam();
    const Reply reply = Get(port, c.target);
    EXPECT_EQ(reply.status, c.status) << reply.headers.toStdString();
    EXPECT_TRUE(reply.Header("Content-Type").startsWith(c.type)) << reply.headers.toStdString();
    EXPECT_TRUE(reply.body.contains(c.content)) << reply.body.left(300).toStdString();
    EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff");
    // Nothing of the file system ever comes back.
    EXPECT_FALSE(reply.body.contains("root:"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Routes, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebServer, ChangesNothingAndRefusesOtherMethods)
{
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        const Reply reply =
            Send(port, QByteArray(method) + " /api/current HTTP/1.1\r\nHost: localhost\r\n"
                                            "Content-Length: 2\r\n\r\n{}");
        EXPECT_EQ(reply.status, 405) << method;
        EXPECT_EQ(reply.Header("Allow"), "GET, HEAD");
    }
    const Reply head = Send(port, "HEAD /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_GT(head.Header("Content-Length").toInt(), 0);
}

// A web site that points its own name at 127.0.0.1 gets nothing through a visitor's browser.
TEST_F(WebServer, AnswersOnlyRequestsNamingThisComputer)
{
    const Reply foreign = Send(port, "GET /api/current HTTP/1.1\r\nHost: rebound.example:" +
                                         QByteArray::number(port) + "\r\n\r\n");
    EXPECT_EQ(foreign.status, 403);
    EXPECT_FALSE(foreign.body.contains("Temperature"));
    const Reply own =
        Send(port, "GET /api/current HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                       "\r\n\r\n");
    EXPECT_EQ(own.status, 200);
}

TEST_F(WebServer, EventStreamSendsTheNewValues)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(socket.waitForConnected(kWait));
    socket.write("GET /events HTTP/1.1\r\nHost: localhost\r\n\r\n");
    QByteArray stream;
    const auto waitFor = [&](const QByteArray& text) {
        while (!stream.contains(text) && socket.waitForReadyRead(kWait))
            stream += socket.readAll();
        return stream.contains(text);
    };
    ASSERT_TRUE(waitFor("text/event-stream"));
    ASSERT_TRUE(waitFor("\"value\":23.5"));
    live.Update(24.75, 47.5);
    ASSERT_TRUE(waitFor("\"value\":24.75")) << stream.toStdString();
    const qsizetype at = stream.lastIndexOf("data: ");
    const QJsonObject event =
        QJsonDocument::fromJson(stream.mid(at + 6, stream.indexOf('\n', at) - at - 6)).object();
    EXPECT_EQ(event.value(QStringLiteral("channels")).toArray().size(), 16);
}

TEST_F(WebServer, MalformedAndOversizedRequestsAreRefusedAndTheServerGoesOn)
{
    const QByteArray huge(200 * 1024, 'x');
    const QByteArray hostile[] = {
        "GARBAGE\r\n\r\n",
        "GET / HTTP/9.9\r\n\r\n",
        "GET /\x01 HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\nX-Huge: " + huge + "\r\n\r\n",
        "GET /" + huge + " HTTP/1.1\r\n\r\n",
        QByteArray("GET / HTTP/1.1\r\nHost: \0\r\n\r\n", 26),
        "GET /events HTTP/1.1\r\nHost: localhost\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
    };
    for (const QByteArray& request : hostile) {
        const Reply reply = Send(port, request);
        EXPECT_TRUE(reply.status == 400 || reply.status == 431)
            << request.left(40).toStdString() << " gave " << reply.status;
    }
    EXPECT_EQ(Get(port, "/api/current").status, 200);
}

TEST_F(WebServer, SlowOrIdleClientsNeitherBlockOthersNorStayForEver)
{
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(slow.waitForConnected(kWait));
    slow.write("GET / HTTP/1.1\r\nHo");
    ASSERT_TRUE(slow.waitForBytesWritten(kWait));
    // One answered request, then silence.
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(idle.waitForConnected(kWait));
    idle.write("GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(ReadReply(idle).status, 200);
    EXPECT_EQ(Get(port, "/metrics").status, 200);
    // The server lets both go after a few seconds.
    EXPECT_TRUE(slow.state() == QAbstractSocket::UnconnectedState ||
                slow.waitForDisconnected(3 * kWait));
    EXPECT_TRUE(idle.state() == QAbstractSocket::UnconnectedState ||
                idle.waitForDisconnected(3 * kWait));
}

TEST_F(WebServer, FloodsAreServedWithinBounds)
{
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Get(port, "/api/current").status, 200) << i;
    // More connections at once than the server takes: the extra ones are closed, and the
    // server answers again once they are gone.
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 100; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QHostAddress::LocalHost, quint16(port));
        crowd.back()->waitForConnected(kWait);
    }
    const auto closed = [&] {
        return std::count_if(crowd.begin(), crowd.end(), [](const auto& socket) {
            return socket->state() == QAbstractSocket::UnconnectedState;
        });
    };
    EXPECT_TRUE(testing_support::WaitFor([&] { return closed() >= 30; }, kWait)) << closed();
    crowd.clear();
    EXPECT_TRUE([&] {
        for (int attempt = 0; attempt < 50; ++attempt)
            if (Get(port, "/api/current").status == 200)
                return true;
        return false;
    }());
}

class TokenServer : public WebServer
{
protected:
    void SetUp() override { Start(QStringLiteral("0.0.0.0"), token); }
    const QString token = MakeAccessToken();
};

TEST_F(TokenServer, AsksForTheTokenAsBearerCookieOrOnceInTheQuery)
{
    const QByteArray t = token.toUtf8();
    const Reply none = Get(port, "/api/current");
    EXPECT_EQ(none.status, 401);
    EXPECT_EQ(none.Header("WWW-Authenticate"), "Bearer");
    EXPECT_FALSE(none.body.contains(t));
    EXPECT_EQ(Get(port, "/metrics", "Authorization: Bearer wrong\r\n").status, 401);
    EXPECT_EQ(Get(port, "/metrics", "Authorization: Bearer " + t + "x\r\n").status, 401);
    EXPECT_EQ(Get(port, "/metrics", "Cookie: sylmo_token=" + t.left(10) + "\r\n").status, 401);
    EXPECT_EQ(Get(port, "/?token=wrong").status, 401);
    EXPECT_EQ(Get(port, "/metrics", "Authorization: Bearer " + t + "\r\n").status, 200);
    // The token in the query sets the cookie and leaves the address at once.
    const Reply entry = Get(port, "/?token=" + t + "&lang=en");
    EXPECT_EQ(entry.status, 303);
    EXPECT_EQ(entry.Header("Location"), "/?lang=en");
    EXPECT_TRUE(entry.Header("Set-Cookie").startsWith("sylmo_token=" + t + ";"));
    EXPECT_TRUE(entry.Header("Set-Cookie").contains("HttpOnly"));
    EXPECT_EQ(Get(port, "/api/current", "Cookie: a=b; sylmo_token=" + t + "\r\n").status, 200);
    // Unknown paths stay unknown, with or without a token.
    EXPECT_EQ(Get(port, "/secret").status, 404);
}

TEST(WebServerStart, TakenPortIsReported)
{
    LiveFixture live;
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    HttpSettings http;
    http.enabled = true;
    http.port = taken.serverPort();
    CWebServer server(live.board, 13, 0);
    QString error;
    EXPECT_FALSE(server.Start(http, nullptr, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(server.Address().isEmpty());
}

} // namespace
