// The single-instance guard; see InstanceGuard.h.
#include "shell/ui/InstanceGuard.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace {

QString RuntimeDirectory()
{
    QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty())
        directory = QDir::tempPath();
    QDir().mkpath(directory);
    return directory;
}

// A request is any number of "open PATH" lines (the path percent-encoded, so a line break in a
// file name cannot split it), then the raise line, which the running instance answers with its
// window title.
const QByteArray kRaiseRequest = "raise\n";
const QByteArray kOpenRequest = "open ";

} // namespace

CInstanceGuard::CInstanceGuard(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &CInstanceGuard::AcceptConnection);
}

CInstanceGuard::~CInstanceGuard()
{
    m_server.close();
}

bool CInstanceGuard::Acquire(const QString& name, const QStringList& files)
{
    m_name = name;
    const QDir runtime(RuntimeDirectory());
    const QString socketPath = runtime.filePath(name);
    m_lock = std::make_unique<QLockFile>(runtime.filePath(name + QStringLiteral(".lock")));
    // The lock is never stale by age: an instance may run for months. A lock left by a
    // crashed instance is recognised by its dead process and taken over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(2000)) {
            for (const QString& file : files)
                socket.write(kOpenRequest + QUrl::toPercentEncoding(file) + '\n');
            socket.write(kRaiseRequest);
            socket.waitForBytesWritten(2000);
            if (socket.waitForReadyRead(5000))
                m_raisedTitle = QString::fromUtf8(socket.readLine()).trimmed();
            socket.disconnectFromServer();
        }
        m_lock.reset();
        return false;
    }
    QLocalServer::removeServer(socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(socketPath);
    return true;
}

void CInstanceGuard::AcceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->endsWith(kRaiseRequest))
                return;
            QStringList files;
            for (const QByteArray& line : received->split('\n'))
                if (line.startsWith(kOpenRequest))
                    files.append(QUrl::fromPercentEncoding(line.mid(kOpenRequest.size())));
            received->clear();
            Q_EMIT RaiseRequested();
            socket->write((m_titleSource ? m_titleSource() : QString()).toUtf8() + '\n');
            socket->flush();
            // Opening may ask the user something; the other instance has its answer by then.
            for (const QString& file : files)
                QMetaObject::invokeMethod(
                    this, [this, file] { Q_EMIT OpenRequested(file); }, Qt::QueuedConnection);
        });
    }
}
