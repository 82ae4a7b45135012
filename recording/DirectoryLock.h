// The claim of one program on a data directory: only the program holding it writes the
// recording there. The claim is an exclusive lock on the file "Recording.lock" in the
// directory, which holds the process id of its holder so a refused program can name it. The
// system drops the lock when the holder ends in any way, a kill included, so a lock is never
// left behind stale. Reading a recording needs no claim.
#pragma once

#include <QString>

class CDirectoryLock
{
public:
    CDirectoryLock() = default;
    ~CDirectoryLock();
    CDirectoryLock(const CDirectoryLock&) = delete;
    CDirectoryLock& operator=(const CDirectoryLock&) = delete;

    // Claims `directory`. False when another program holds it or the lock file cannot be
    // made; `refusal` then says so, naming the directory and, where known, the holder.
    bool Acquire(const QString& directory, QString& refusal);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    static QString FileName() { return QStringLiteral("Recording.lock"); }

private:
    int m_fd = -1;
};
