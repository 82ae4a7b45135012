// Running the built programs as subprocesses in a sandbox of their own: settings folder, data
// folder, runtime folder and working directory below one temporary directory.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace testing_support {

class ProgramSandbox
{
public:
    ProgramSandbox();
    QString ConfigDir() const { return m_root.filePath("config"); }
    QString RuntimeDir() const { return m_root.filePath("run"); }
    // The user's data folder, where new data directories are made.
    QString DataFolder() const { return m_root.filePath("data/Sylmo"); }
    QString WorkDir() const { return m_root.filePath("work"); }
    QString Path(const QString& relative) const { return m_root.filePath(relative); }
    QProcessEnvironment Environment() const;
    // Starts bin/<program> with the sandbox's environment, in its working directory.
    void Start(QProcess& process, const QString& program, const QStringList& arguments) const;

private:
    QTemporaryDir m_root;
};

// Makes `process`, when started, end together with the test program: a test that crashes must
// not leave the programs it started running, holding the test runner's output open.
void EndWithTheTest(QProcess& process);

// Polls `condition` every 50 ms for at most `timeoutMs`, processing events.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

} // namespace testing_support
