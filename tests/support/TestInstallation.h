// A program installation of the test's own for start-up tests: a program directory with the
// built resource library, a settings folder, a data folder and a runtime folder, and a working
// directory
// that is the current directory while the object lives. Plus a start-up host and a problem
// display that record what the program asked of the user interface instead of showing windows.
#pragma once

#include "shell/ExceptionTools.h"
#include "shell/Logger.h"
#include "support/TestSupport.h"

#include <QList>
#include <QTemporaryDir>

namespace testing_support {

// Writes `content` to `path`, creating its folder.
void WriteTestFile(const QString& path, const QByteArray& content);

class TestInstallation
{
public:
    explicit TestInstallation(bool withLibrary = true);
    ~TestInstallation();
    QString ProgramDir() const { return root.filePath("program"); }
    QString ProgramFile() const { return ProgramDir() + "/Sylmo"; }
    QString WorkDir() const { return root.filePath("work"); }
    // The user's data folder, where new data directories are made.
    QString DataFolder() const { return root.filePath("data/Sylmo"); }

    QTemporaryDir root;
    ScopedEnv config;
    ScopedEnv data;
    ScopedEnv runtime;

private:
    QString m_oldCurrent;
};

class RecordingHost : public IStartupHost
{
public:
    bool AcquireInstance(const QString& name) override
    {
        guardName = name;
        return instanceFree;
    }
    void ShowStartupMessage(const QString& text) override { messages.append(text); }
    void ShowSplash(const QString& file) override { splashes.append(file); }
    void PauseStartup(int milliseconds) override { pauses.append(milliseconds); }
    void ShowInformation(const QString& text) override { information.append(text); }
    bool CreateMainWindow() override
    {
        ++windows;
        return true;
    }
    bool OpenDocumentFile(const QString& path) override
    {
        opened.append(path);
        return true;
    }
    bool instanceFree = true;
    QString guardName;
    QStringList messages;
    QStringList information;
    QStringList opened;
    QStringList splashes;
    QList<int> pauses;
    int windows = 0;
};

// Takes the place of the problem dialog while it lives.
class RecordingDisplay : public IProblemDisplay
{
public:
    RecordingDisplay() { SetProblemDisplay(this); }
    ~RecordingDisplay() override { SetProblemDisplay(nullptr); }
    void ShowProblem(const QString& message, const QString& log) override
    {
        messages.append(message);
        logs.append(log);
    }
    QStringList messages;
    QStringList logs;
};

} // namespace testing_support
