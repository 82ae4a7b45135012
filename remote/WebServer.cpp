// The web page's server; see WebServer.h.
#include "remote/WebServer.h"

#include "remote/WebContent.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QHttpServerRequest>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <functional>
#include <map>

namespace {

// Connections served at once; more are closed as they come.
constexpr int kMostConnections = 64;
// The longest request taken (request line and headers; the page sends no bodies).
constexpr qint64 kLongestRequest = 16 * 1024;
// A connection must bring a complete request within this time, and another one within each
// further such span, or it is closed (milliseconds). A browser opens a new one when it needs.
constexpr int kRequestTime = 5000;
// How often the live values are looked at for the event streams, and how often a stream
// without news gets a comment that keeps it and its proxies open (milliseconds).
constexpr int kEventCheck = 250;
constexpr int kKeepAlive = 15000;
const char* const kCookie = "sylmo_token";

struct Route
{
    const char* path;
    const char* type;
};

// Headers every answer carries: nothing is cached, sniffed, framed or sent elsewhere.
const QByteArray kCommonHeaders =
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Content-Security-Policy: default-src 'self'; img-src 'self'; frame-ancestors 'none'\r\n";

QByteArray Reason(int status)
{
    static const std::map<int, QByteArray> reasons{{200, "OK"},
                                                   {303, "See Other"},
                                                   {400, "Bad Request"},
                                                   {401, "Unauthorized"},
                                                   {403, "Forbidden"},
                                                   {404, "Not Found"},
                                                   {405, "Method Not Allowed"},
                                                   {500, "Internal Server Error"},
                                                   {503, "Service Unavailable"}};
    const auto it = reasons.find(status);
    return it == reasons.end() ? QByteArray("Error") : it->second;
}

QByteArray Resource(const char* name)
{
    QFile file(QStringLiteral(":/remote/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Accepts the connections of the page's server: no more than it serves at once, and each
// must bring its requests in time.
class CConnectionGate : public QTcpServer
{
protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle) || m_open >= kMostConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++m_open;
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Every few seconds: a connection that brought no complete request since the last
        // look is closed (an event stream excepted), so neither a slow client nor idle ones
        // hold the server's places.
        auto* watch = new QTimer(socket);
        connect(watch, &QTimer::timeout, socket, [socket] {
            const int answered = socket->property("answered").toInt();
            if (socket->property("stream").toBool())
                return;
            if (answered == socket->property("seen").toInt())
                socket->abort();
            else
                socket->setProperty("seen", answered);
        });
        watch->start(kRequestTime);
        // Connected before the server's own reader, so this sees each piece first.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { Measure(socket); });
        addPendingConnection(socket);
    }

private:
    // Counts what a client sent since its last answer; too much is refused before the server
    // reads it.
    static void Measure(QTcpSocket* socket)
    {
        const qint64 before = socket->property("received").toLongLong();
        const qint64 received = before + socket->bytesAvailable();
        socket->setProperty("received", received);
        if (received > kLongestRequest)
            Refuse(socket, "431 Request Header Fields Too Large");
        else if ((before == 0 && !IsRequestLine(socket->peek(kLongestRequest))) ||
                 HasControlCharacter(socket->peek(kLongestRequest)) ||
                 AsksForUpgrade(socket->peek(kLongestRequest)))
            Refuse(socket, "400 Bad Request");
    }

    // The page switches to no other protocol. The server library would otherwise take a
    // WebSocket upgrade itself and keep the connection for ever, unused.
    static bool AsksForUpgrade(const QByteArray& piece)
    {
        return piece.toLower().contains("\nupgrade:");
    }

    // Requests are text: a control character other than the line ends and tabs is not one.
    static bool HasControlCharacter(const QByteArray& piece)
    {
        for (const char c : piece)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\t') ||
                c == 0x7f)
                return true;
        return false;
    }

    // Whether `start` begins with an HTTP/1 request line (or with too little to tell yet).
    // The server's own parser waits for ever on anything else instead of answering.
    static bool IsRequestLine(const QByteArray& start)
    {
        static const QRegularExpression line(
            QStringLiteral("^[A-Z]{3,7} [\\x21-\\x7e]+ HTTP/1\\.[01]$"));
        const qsizetype end = start.indexOf("\r\n");
        return end < 0 || line.match(QString::fromLatin1(start.left(end))).hasMatch();
    }

    static void Refuse(QTcpSocket* socket, const char* status)
    {
        socket->write(QByteArray("HTTP/1.1 ") + status +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->flush();
        socket->abort();
    }

    int m_open = 0;
};

} // namespace

class CWebService : public QAbstractHttpServer
{
public:
    CWebService(CLiveBoard& board, int deviceType, int station, const HttpSettings& settings,
                IPlotPainter* painter, QObject* mainThread)
        : m_board(board), m_deviceType(deviceType), m_station(station), m_settings(settings),
          m_tokenRequired(!IsLoopbackAddress(settings.address)), m_painter(painter),
          m_mainThread(mainThread), m_page(FillPageTexts(Resource("index.html"))),
          m_script(Resource("page.js")), m_style(Resource("page.css"))
    {
        // A child, so that it moves to the server's thread with it.
        m_events.setParent(this);
        m_events.setInterval(kEventCheck);
        QObject::connect(&m_events, &QTimer::timeout, this, [this] { SendEvents(); });
    }

    bool Listen(QString& error)
    {
        auto* gate = new CConnectionGate;
        gate->setParent(this);
        if (!gate->listen(QHostAddress(m_settings.address), quint16(m_settings.port))) {
            error = gate->errorString();
            return false;
        }
        bind(gate);
        return true;
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        socket->setProperty("answered", socket->property("answered").toInt() + 1);
        socket->setProperty("received", 0);
        const bool head = request.method() == QHttpServerRequest::Method::Head;
        if (request.method() != QHttpServerRequest::Method::Get && !head) {
            Send(socket, 405, "text/plain", "Only GET and HEAD are served.\n", head,
                 "Allow: GET, HEAD\r\n");
            return true;
        }
        const QString path = request.url().path(QUrl::FullyEncoded);
        if (!IsKnown(path)) {
            Send(socket, 404, "text/plain", "Not found.\n", head);
            return true;
        }
        if (!Admitted(request, socket, path, head))
            return true;
        Serve(request, socket, path, head);
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override
    {
        Send(socket, 404, "text/plain", "Not found.\n", false);
    }

private:
    static bool IsKnown(const QString& path)
    {
        static const char* const paths[] = {"/",        "/page.js",     "/page.css",
                                            "/events",  "/api/current", "/api/recording",
                                            "/metrics", "/plot.png",    "/symbol.png"};
        for (const char* known : paths)
            if (path == QLatin1String(known))
                return true;
        return false;
    }

    // Whether the request may be answered: on the loopback address when it names this computer,
    // elsewhere with the token as a bearer header, a cookie, or once in the query (which then
    // sets the cookie).
    bool Admitted(const QHttpServerRequest& request, QTcpSocket* socket, const QString& path,
                  bool head)
    {
        if (!m_tokenRequired) {
            if (IsLoopbackHost(request.value("Host")))
                return true;
            Send(socket, 403, "text/plain",
                 "The page is served to this computer only: open it as http://localhost:" +
                     QByteArray::number(m_settings.port) + "/\n",
                 head);
            return false;
        }
        const QByteArray authorization = request.value("Authorization");
        if (authorization.startsWith("Bearer ") &&
            TokenMatches(authorization.mid(7).trimmed(), m_settings.token))
            return true;
        for (const QByteArray& cookie : request.value("Cookie").split(';')) {
            const QByteArray pair = cookie.trimmed();
            if (pair.startsWith(QByteArray(kCookie) + '=') &&
                TokenMatches(pair.mid(qsizetype(qstrlen(kCookie)) + 1), m_settings.token))
                return true;
        }
        QUrlQuery query(request.url());
        if (query.hasQueryItem(QStringLiteral("token")) &&
            TokenMatches(query.queryItemValue(QStringLiteral("token")).toUtf8(),
                         m_settings.token)) {
            // The token leaves the address (and so the history and the screen) at once.
            query.removeAllQueryItems(QStringLiteral("token"));
            QByteArray location = path.toUtf8();
            if (!query.isEmpty())
                location += '?' + query.toString(QUrl::FullyEncoded).toUtf8();
            Send(socket, 303, "text/plain", "", head,
                 "Location: " + location + "\r\nSet-Cookie: " + kCookie + '=' +
                     m_settings.token.toUtf8() + "; Path=/; HttpOnly; SameSite=Strict\r\n");
            return false;
        }
        Send(socket, 401, "text/plain",
             "The page asks for the access token shown on the logger's Network page.\n", head,
             "WWW-Authenticate: Bearer\r\n");
        return false;
    }

    void Serve(const QHttpServerRequest& request, QTcpSocket* socket, const QString& path,
               bool head)
    {
        if (path == QLatin1String("/")) {
            Send(socket, 200, "text/html; charset=utf-8", m_page, head);
        } else if (path == QLatin1String("/page.js")) {
            Send(socket, 200, "text/javascript; charset=utf-8", m_script, head);
        } else if (path == QLatin1String("/page.css")) {
            Send(socket, 200, "text/css; charset=utf-8", m_style, head);
        } else if (path == QLatin1String("/events")) {
            OpenEventStream(socket, head);
        } else if (path == QLatin1String("/plot.png")) {
            Plot(request, socket, head);
        } else if (path == QLatin1String("/symbol.png")) {
            Symbol(request, socket, head);
        } else {
            m_board.Copy(m_snapshot);
            const MqttState mqtt = m_board.GetMqttState();
            if (path == QLatin1String("/api/current"))
                Send(socket, 200, "application/json",
                     CurrentJson(m_snapshot, m_deviceType, m_station, mqtt), head);
            else if (path == QLatin1String("/api/recording"))
                Send(socket, 200, "application/json", RecordingJson(m_snapshot), head);
            else
                Send(socket, 200, "text/plain; version=0.0.4; charset=utf-8",
                     MetricsText(m_snapshot, m_deviceType, m_station, mqtt), head);
        }
    }

    static void Send(QTcpSocket* socket, int status, const char* type, const QByteArray& body,
                     bool head, const QByteArray& extraHeaders = QByteArray())
    {
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) +
                            "\r\nContent-Type: " + type +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
                            kCommonHeaders + extraHeaders + "\r\n";
        if (!head)
            answer += body;
        socket->write(answer);
    }

    void OpenEventStream(QTcpSocket* socket, bool head)
    {
        QByteArray answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n" + kCommonHeaders + "\r\n";
        socket->write(answer);
        if (head) {
            socket->disconnectFromHost();
            return;
        }
        // The gate's watch leaves it alone; the stream ends with its client.
        socket->setProperty("stream", true);
        m_streams.push_back(socket);
        m_board.Copy(m_snapshot);
        WriteEvent(socket);
        m_events.start();
    }

    void WriteEvent(QTcpSocket* socket)
    {
        const QByteArray data =
            CurrentJson(m_snapshot, m_deviceType, m_station, m_board.GetMqttState());
        socket->write("data: " + data + "\n\n");
    }

    // Sends the current values to every stream at the data bar's update interval.
    void SendEvents()
    {
        m_streams.removeAll(nullptr);
        if (m_streams.isEmpty()) {
            m_events.stop();
            return;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Nothing new since the last look: no copy.
        const std::uint64_t changes = m_board.ChangeCount();
        if (changes != m_seenChanges) {
            m_seenChanges = changes;
            m_board.Copy(m_snapshot);
        }
        const bool due = m_snapshot.valuesVersion != m_sentVersion &&
                         now - m_sentAt >= qint64(m_snapshot.updateInterval) * 1000 - kEventCheck;
        if (due) {
            m_sentVersion = m_snapshot.valuesVersion;
            m_sentAt = now;
            m_keptAt = now;
            for (const QPointer<QTcpSocket>& socket : m_streams)
                WriteEvent(socket);
        } else if (now - m_keptAt >= kKeepAlive) {
            m_keptAt = now;
            for (const QPointer<QTcpSocket>& socket : m_streams)
                socket->write(": \n\n");
        }
    }

    void Plot(const QHttpServerRequest& request, QTcpSocket* socket, bool head)
    {
        PlotQuery query;
        QString error;
        if (!ParsePlotQuery(QUrlQuery(request.url()), query, error)) {
            Send(socket, 400, "text/plain", error.toUtf8() + '\n', head);
            return;
        }
        if (m_painter == nullptr) {
            Send(socket, 404, "text/plain", "This logger draws no graphs.\n", head);
            return;
        }
        if (m_drawing) {
            Send(socket, 503, "text/plain", "Another graph is being drawn.\n", head,
                 "Retry-After: 1\r\n");
            return;
        }
        m_drawing = true;
        IPlotPainter* painter = m_painter;
        DrawOnMainThread(socket, head, [painter, query](QString& problem) {
            return painter->PaintPng(query.from, query.to, query.channels, query.size, problem);
        });
    }

    // The channel's symbol, drawn once per symbol and kept.
    void Symbol(const QHttpServerRequest& request, QTcpSocket* socket, bool head)
    {
        bool ok = false;
        const int ch =
            QUrlQuery(request.url()).queryItemValue(QStringLiteral("channel")).toInt(&ok);
        if (!ok || ch < 0 || ch >= ChannelCount) {
            Send(socket, 400, "text/plain", "channel is an index 0..99\n", head);
            return;
        }
        m_board.Copy(m_snapshot);
        const int key = ch * ChannelCount + m_snapshot.records[std::size_t(ch)].symbolIndex;
        if (m_symbols.contains(key)) {
            SendPicture(socket, m_symbols.value(key), QStringLiteral("no symbol"), head);
            return;
        }
        if (m_painter == nullptr) {
            Send(socket, 404, "text/plain", "This logger draws no pictures.\n", head);
            return;
        }
        IPlotPainter* painter = m_painter;
        DrawOnMainThread(
            socket, head, [painter, ch](QString&) { return painter->SymbolPng(ch); }, key);
    }

    // Has `draw` carried out on the main thread, which owns the recording and the pictures;
    // the answer comes back to this thread. A plot (`symbol` below 0) is one at a time.
    void DrawOnMainThread(QTcpSocket* socket, bool head, std::function<QByteArray(QString&)> draw,
                          int symbol = -1)
    {
        const QPointer<QTcpSocket> client(socket);
        QMetaObject::invokeMethod(
            m_mainThread,
            [this, client, draw, head, symbol] {
                QString problem;
                const QByteArray png = draw(problem);
                QMetaObject::invokeMethod(this, [this, client, png, problem, head, symbol] {
                    if (symbol < 0)
                        m_drawing = false;
                    else
                        m_symbols.insert(symbol, png);
                    if (!client.isNull())
                        SendPicture(client, png, problem, head);
                });
            },
            Qt::QueuedConnection);
    }

    static void SendPicture(QTcpSocket* socket, const QByteArray& png, const QString& problem,
                            bool head)
    {
        if (png.isEmpty())
            Send(socket, 404, "text/plain", problem.toUtf8() + '\n', head);
        else
            Send(socket, 200, "image/png", png, head);
    }

    CLiveBoard& m_board;
    const int m_deviceType;
    const int m_station;
    const HttpSettings m_settings;
    const bool m_tokenRequired;
    IPlotPainter* const m_painter;
    QObject* const m_mainThread;
    const QByteArray m_page;
    const QByteArray m_script;
    const QByteArray m_style;
    LiveSnapshot m_snapshot;
    QList<QPointer<QTcpSocket>> m_streams;
    QTimer m_events;
    std::uint64_t m_sentVersion = 0;
    std::uint64_t m_seenChanges = 0;
    qint64 m_sentAt = 0;
    qint64 m_keptAt = 0;
    bool m_drawing = false;
    QHash<int, QByteArray> m_symbols; // PNG by channel and symbol index
};

CWebServer::CWebServer(CLiveBoard& board, int deviceType, int station)
    : m_board(board), m_deviceType(deviceType), m_station(station)
{
}

CWebServer::~CWebServer()
{
    Stop();
}

bool CWebServer::Start(const HttpSettings& settings, IPlotPainter* painter, QString& error)
{
    Stop();
    m_mainThread = std::make_unique<QObject>();
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("web page"));
    m_service =
        new CWebService(m_board, m_deviceType, m_station, settings, painter, m_mainThread.get());
    m_service->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_service, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        m_service, [&] { listening = m_service->Listen(error); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        Stop();
        return false;
    }
    const QString host =
        settings.address.contains(u':') ? u'[' + settings.address + u']' : settings.address;
    m_address = QStringLiteral("http://%1:%2/").arg(host).arg(settings.port);
    if (!IsLoopbackAddress(settings.address))
        m_address += QStringLiteral("?token=") + settings.token;
    return true;
}

void CWebServer::Stop()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
        m_service = nullptr;
    }
    m_mainThread.reset();
    m_address.clear();
}
