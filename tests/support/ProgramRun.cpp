// Running the built programs as subprocesses; see ProgramRun.h.
#include "support/ProgramRun.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace testing_support {

// Gives every program a test starts its own set of folders below one temporary root, so that it
// does not read or write the user's real settings. The constructor makes the folders,
// Environment() points the XDG variables at them, and Start() puts both together for one process.
// WaitFor() lets a test wait for the outcome while Qt events still get through.
ProgramSandbox::ProgramSandbox()
{
    QDir().mkpath(ConfigDir());
    QDir().mkpath(RuntimeDir());
    QDir().mkpath(WorkDir());
    QFile::setPermissions(RuntimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QProcessEnvironment ProgramSandbox::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", ConfigDir());
    environment.insert("XDG_DATA_HOME", m_root.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", RuntimeDir());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

void ProgramSandbox::Start(QProcess& process, const QString& program,
                           const QStringList& arguments) const
{
    // Has to come before start(), because the modifier runs in the child between fork and exec.
    EndWithTheTest(process);
    process.setProcessEnvironment(Environment());
    process.setWorkingDirectory(WorkDir());
    process.start(BinDir() + "/" + program, arguments);
}

void EndWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

} // namespace testing_support
