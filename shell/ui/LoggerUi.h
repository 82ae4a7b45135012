// The user-interface side of start-up: the instance guard, the two built-in messages, the
// problem dialog and the main window, around the application object.
#pragma once

#include "shell/Logger.h"
#include "shell/ui/InstanceGuard.h"
#include "shell/ui/ProblemDialog.h"

#include <QApplication>
#include <QStringList>
#include <memory>

class CMainFrame;

class CLoggerUi : public IStartupHost
{
public:
    CLoggerUi();
    ~CLoggerUi() override;

    bool AcquireInstance(const QString& name) override;
    void ShowStartupMessage(const QString& text) override;
    void ShowSplash(const QString& file) override;
    void PauseStartup(int milliseconds) override;
    bool CreateMainWindow() override;
    bool OpenDocumentFile(const QString& path) override;
    void ShowInformation(const QString& text) override;

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    // True when start-up ended because another instance serves this device and station.
    bool HandedOver() const { return m_handedOver; }
    // Saves the main window's state, closes device and recording, and destroys the window.
    void DestroyMainWindow();
    // Writes the main window's current placement into `placement`.
    void TakePlacement(WindowPlacement& placement) const;

private:
    CInstanceGuard m_guard;
    CProblemDisplay m_problemDisplay;
    std::unique_ptr<CMainFrame> m_mainFrame;
    bool m_handedOver = false;
    // Data files another instance handed over before this one's start-up was done wait here.
    bool m_started = false;
    QStringList m_handedFiles;
};

// Runs the program: start-up, the event loop, shutdown. Returns the exit code.
int RunLoggerApplication(QApplication& application);
