// The claim on a data directory; see DirectoryLock.h.
#include "recording/DirectoryLock.h"

#include "ResourceIds.h"
#include "recording/FileCalls.h"
#include "shell/Messages.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The process id written by the holder, or 0 when the file holds none.
long HolderOf(int fd)
{
    char text[24] = {};
    const ssize_t read = FileCalls().PRead(fd, text, sizeof text - 1, 0);
    if (read <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

} // namespace

CDirectoryLock::~CDirectoryLock()
{
    Release();
}

bool CDirectoryLock::Acquire(const QString& directory, QString& refusal)
{
    if (IsHeld())
        return true;
    const QString shown = QDir::toNativeSeparators(directory);
    const QByteArray path = QFile::encodeName(directory + u'/' + FileName());
    const int fd = FileCalls().Open(path.constData(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        refusal = FormatString(IdsDataDirectoryUnusable, shown,
                               QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (FileCalls().TryLock(fd) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const long holder = HolderOf(fd);
            refusal = holder > 0 ? FormatString(IdsDataDirectoryInUseByProcess, shown,
                                                QString::number(holder))
                                 : FormatString(IdsDataDirectoryInUse, shown);
        } else {
            refusal = FormatString(IdsDataDirectoryUnusable, shown,
                                   QString::fromLocal8Bit(std::strerror(error)));
        }
        FileCalls().Close(fd);
        return false;
    }
    // The holder's id replaces whatever an earlier holder left in the file.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Should this fail, the lock still holds; a refused program just cannot name the holder.
    if (FileCalls().FTruncate(fd, 0) == 0)
        WriteFully(fd, pid.constData(), std::size_t(pid.size()), 0);
    m_fd = fd;
    return true;
}

void CDirectoryLock::Release()
{
    if (m_fd < 0)
        return;
    // Closing the only descriptor of the file drops the lock; the file stays for the next.
    FileCalls().Close(m_fd);
    m_fd = -1;
}
