// A headless Chromium for the page tests; see Browser.h.
#include "Browser.h"

#include "RemoteProcesses.h"
#include "support/ProgramRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace remote_testing {

namespace {

// The DevTools address of the page Chromium opened: its list of targets from `port`.
QString PageAddress(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(kWait))
        return QString();
    // Chromium names the page's address after the host asked for.
    socket.write("GET /json/list HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\n\r\n");
    // The answer keeps its connection open: its length says where it ends.
    QByteArray answer;
    // The answer is whole once the blank line and the announced number of body bytes are there:
    // with the blank line at 80 and "Content-Length: 300", that is at 80 + 4 + 300 = 384 bytes.
    // Until the blank line arrives, `end` is -1 and the answer counts as incomplete.
    const auto complete = [&answer] {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        const QRegularExpressionMatch length =
            QRegularExpression(QStringLiteral("Content-Length: *(\\d+)"),
                               QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromLatin1(answer.left(end)));
        return end >= 0 && length.hasMatch() &&
               answer.size() - end - 4 >= length.captured(1).toLongLong();
    };
    // Completeness is tested before waiting, or a finished answer would cost a whole kWait on a
    // connection that stays open. A timeout ends the loop too; a body cut short does not parse,
    // gives no targets and so an empty address.
    while (!complete() && socket.waitForReadyRead(kWait))
        answer += socket.readAll();
    const QJsonArray targets =
        QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).array();
    // Chromium can list targets of other types as well, so the first one of type "page" is taken.
    for (const QJsonValue& target : targets)
        if (target[QStringLiteral("type")].toString() == QLatin1String("page"))
            return target[QStringLiteral("webSocketDebuggerUrl")].toString();
    return QString();
}

} // namespace

Browser::Browser()
{
    testing_support::EndWithTheTest(m_process);
    const int port = FreePort();
    m_process.start(QStringLiteral("chromium"),
                    {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                     QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                     QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=480,900"),
                     QStringLiteral("--user-data-dir=") + m_profile.path(),
                     QStringLiteral("--remote-debugging-port=%1").arg(port),
                     QStringLiteral("about:blank")});
    if (!m_process.waitForStarted(kWait) || !WaitForPort(port, 3 * kWait)) {
        ADD_FAILURE() << "Chromium does not start: "
                      << m_process.readAllStandardError().toStdString();
        return;
    }
    QString page;
    // The port can accept connections before the page is listed, so an empty address means asking
    // again. The lambda leaves the last address in `page`.
    testing_support::WaitFor([&] { return !(page = PageAddress(port)).isEmpty(); }, kWait);
    if (page.isEmpty()) {
        ADD_FAILURE() << "Chromium names no page: "
                      << m_process.readAllStandardError().toStdString();
        return;
    }
    // DevTools also sends events, which carry no id. Storing them would overwrite the answer
    // Call() is waiting for.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains(QStringLiteral("id")))
            m_answer = message;
    });
    m_socket.open(QUrl(page));
    // QWebSocket connects through the event loop, so the state can change only while the wait lets
    // events be handled.
    m_ready = testing_support::WaitFor(
        [this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, kWait);
    if (!m_ready)
        ADD_FAILURE() << "the page's DevTools socket does not open: "
                      << m_socket.errorString().toStdString();
}

Browser::~Browser()
{
    m_socket.close();
    m_process.kill();
    // Chromium must be gone before m_profile, which is destroyed after this body, removes the
    // folder it writes to.
    m_process.waitForFinished(kWait);
}

// Sends one command and waits for the answer with the same id. Ids start at 1 because the emptied
// m_answer reads as id 0, which must match no call. A command that DevTools rejects is answered
// with "error" in place of "result", which gives an empty object here.
QJsonObject Browser::Call(const QString& method, const QJsonObject& params)
{
    const int id = m_nextId++;
    m_answer = QJsonObject();
    m_socket.sendTextMessage(
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                    {QStringLiteral("method"), method},
                                                    {QStringLiteral("params"), params}})
                              .toJson(QJsonDocument::Compact)));
    testing_support::WaitFor([&] { return m_answer[QStringLiteral("id")].toInt() == id; }, kWait);
    return m_answer[QStringLiteral("result")].toObject();
}

bool Browser::Navigate(const QString& url)
{
    return !Call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}})
                .contains(QStringLiteral("errorText"));
}

QJsonValue Browser::Evaluate(const QString& expression)
{
    // Call() has taken off the protocol's outer "result"; the inner one describes the JavaScript
    // value. With returnByValue, objects arrive as JSON and not as a reference into the page.
    const QJsonObject result =
        Call(QStringLiteral("Runtime.evaluate"),
             {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
    return result[QStringLiteral("result")][QStringLiteral("value")];
}

// The expression has to give a real boolean: QJsonValue::toBool() is false for a number or a
// string, so a bare `length` would wait until the timeout. Each poll is a full round trip through
// Call().
bool Browser::WaitUntil(const QString& expression, int timeoutMs)
{
    return testing_support::WaitFor([&] { return Evaluate(expression).toBool(); }, timeoutMs);
}

bool Browser::Screenshot(const QString& path)
{
    const QByteArray png = QByteArray::fromBase64(
        Call(QStringLiteral("Page.captureScreenshot"),
             {{QStringLiteral("format"), QStringLiteral("png")},
              {QStringLiteral("captureBeyondViewport"), true}})[QStringLiteral("data")]
            .toString()
            .toLatin1());
    QFile file(path);
    // The order matters: an empty capture stops before the file is opened, so an earlier
    // screenshot is not truncated. A partial write counts as failure.
    return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace remote_testing
