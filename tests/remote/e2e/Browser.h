// A headless Chromium driven through its DevTools protocol, for the tests of the web page in
// a real browser: it loads a page, evaluates expressions in it and takes screenshots.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

namespace remote_testing {

class Browser
{
public:
    Browser();
    ~Browser();
    // Whether Chromium started and its page answers.
    bool IsReady() const { return m_ready; }
    bool Navigate(const QString& url);
    // The value of a JavaScript expression in the page (null when it failed).
    QJsonValue Evaluate(const QString& expression);
    // Waits until the expression is true in the page.
    bool WaitUntil(const QString& expression, int timeoutMs);
    bool Screenshot(const QString& path);

private:
    QJsonObject Call(const QString& method, const QJsonObject& params);
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    QJsonObject m_answer;
    int m_nextId = 1;
    bool m_ready = false;
};

} // namespace remote_testing
