// One running instance per device type and station. The first instance holds a lock file and
// listens on a local socket of the same name; a second instance finds the lock taken, hands the
// data files it was given to the first (a double click on a data file while the program runs),
// asks it to bring its window to the front, and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class CInstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit CInstanceGuard(QObject* parent = nullptr);
    ~CInstanceGuard() override;

    // True when this instance now holds the guard of `name`; false when another instance
    // holds it (that instance has then been asked to open `files`, absolute paths, and to come
    // to the front).
    bool Acquire(const QString& name, const QStringList& files = {});

    // After a failed Acquire: the running instance's answer, the title of the window it
    // brought to the front; empty when it did not answer.
    const QString& RaisedWindowTitle() const { return m_raisedTitle; }

    // Answers a raise request: the instance's main window title, empty while it has none.
    void SetWindowTitleSource(std::function<QString()> source)
    {
        m_titleSource = std::move(source);
    }

    const QString& Name() const { return m_name; }

Q_SIGNALS:
    // Another instance asked this one to show its window.
    void RaiseRequested();
    // Another instance asked this one to open a data file (after its answer was sent).
    void OpenRequested(const QString& path);

private:
    void AcceptConnection();

    QString m_name;
    QString m_raisedTitle;
    std::function<QString()> m_titleSource;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
