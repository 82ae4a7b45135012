// The user-interface side of start-up; see LoggerUi.h.
#include "shell/ui/LoggerUi.h"

#include "graph/ui/PaletteSystemColours.h"
#include "mainwnd/ui/MainFrm.h"
#include "shell/ui/SplashWnd.h"
#include "shell/ui/TerminationSignals.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <climits>
#include <cstdio>
#include <utility>

namespace {
// The application title is held by the program itself: it is needed before the resource
// library is loaded.
const char* const kApplicationTitle = "Ostervan Datalogger";
} // namespace

CLoggerUi::CLoggerUi()
{
    SetProblemDisplay(&m_problemDisplay);
    QObject::connect(&m_guard, &CInstanceGuard::RaiseRequested, [this] {
        if (m_mainFrame)
            m_mainFrame->BringToFront();
    });
    QObject::connect(&m_guard, &CInstanceGuard::OpenRequested, [this](const QString& path) {
        if (m_started)
            OpenDocumentFile(path);
        else
            m_handedFiles.append(path);
    });
    m_guard.SetWindowTitleSource([this] {
        return m_mainFrame && m_mainFrame->isVisible() ? m_mainFrame->windowTitle() : QString();
    });
}

CLoggerUi::~CLoggerUi()
{
    // Whatever way start-up or the run ended, no splash window is left behind.
    CloseSplash();
    SetProblemDisplay(nullptr);
}

bool CLoggerUi::AcquireInstance(const QString& name)
{
    // Data files named on the command line (a double click) go to the running instance, with
    // paths that do not depend on this one's working directory.
    QStringList files;
    if (const CLoggerApp* app = CLoggerApp::Instance())
        for (const QString& file : app->FilesToOpen())
            files.append(QFileInfo(file).absoluteFilePath());
    if (m_guard.Acquire(name, files))
        return true;
    m_handedOver = true;
    // Started from a terminal, say where the program went.
    std::fprintf(stderr, "%s is already running; its window \"%s\" was brought to the front.\n",
                 qPrintable(name), qPrintable(m_guard.RaisedWindowTitle()));
    return false;
}

void CLoggerUi::ShowStartupMessage(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    QMessageBox::critical(nullptr, QString::fromLatin1(kApplicationTitle), text);
}

void CLoggerUi::ShowSplash(const QString& file)
{
    ::ShowSplash(file);
}

void CLoggerUi::PauseStartup(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool CLoggerUi::CreateMainWindow()
{
    m_mainFrame = std::make_unique<CMainFrame>(CLoggerApp::Instance());
    const WindowPlacement& placement = CLoggerApp::Instance()->Placement();
    if (placement.flags != -1 && placement.normalLeft != INT_MIN &&
        placement.normalRight > placement.normalLeft &&
        placement.normalBottom > placement.normalTop)
        m_mainFrame->setGeometry(placement.normalLeft, placement.normalTop,
                                 placement.normalRight - placement.normalLeft,
                                 placement.normalBottom - placement.normalTop);
    switch (placement.flags == -1 ? 1 : placement.showCommand) {
    case 3: // maximised
        m_mainFrame->showMaximized();
        break;
    case 2: // minimised
    case 6:
    case 7:
        m_mainFrame->showMinimized();
        break;
    default:
        m_mainFrame->show();
    }
    // Connects to the device, opens the recording and starts the timer; false when the user
    // chose to end the program. The splash window has done its part either way.
    const bool started = m_mainFrame->PostCreate();
    CloseSplash();
    m_started = started;
    if (started)
        for (const QString& path : std::exchange(m_handedFiles, {}))
            OpenDocumentFile(path);
    return started;
}

void CLoggerUi::DestroyMainWindow()
{
    if (m_mainFrame)
        m_mainFrame->Shutdown();
    m_mainFrame.reset();
}

void CLoggerUi::TakePlacement(WindowPlacement& placement) const
{
    if (!m_mainFrame)
        return;
    const QRect normal = m_mainFrame->normalGeometry();
    placement.flags = 0;
    placement.showCommand = m_mainFrame->isMaximized() ? 3 : m_mainFrame->isMinimized() ? 2 : 1;
    placement.normalLeft = normal.left();
    placement.normalTop = normal.top();
    placement.normalRight = normal.left() + normal.width();
    placement.normalBottom = normal.top() + normal.height();
}

bool CLoggerUi::OpenDocumentFile(const QString& path)
{
    // A data file named on the command line opens in a window of its own; one that cannot be
    // opened is reported and the program starts without it.
    if (m_mainFrame)
        m_mainFrame->OpenDocumentFile(path);
    return true;
}

void CLoggerUi::ShowInformation(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), QString::fromLatin1(kApplicationTitle),
                             text);
}

int RunLoggerApplication(QApplication& application)
{
    QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/program/5303.svg")));
    // Desktops match the windows to the installed desktop entry (its name and icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sylmo.Sylmo"));
    // Colours that follow the desktop take its palette.
    UsePaletteSystemColours();
    // The system may end the program at any time, also while start-up waits in a dialog
    // about the port: every open dialog closes, and the program ends the clean way.
    bool terminated = false;
    CTerminationSignals signals;
    QObject::connect(&signals, &CTerminationSignals::TerminationRequested, &application,
                     [&terminated] {
                         terminated = true;
                         QCoreApplication::exit(0);
                     });
    CLoggerUi ui;
    CLoggerApp app(QCoreApplication::applicationFilePath());
    if (!app.InitInstance(QCoreApplication::arguments().mid(1), ui)) {
        CloseSplash();
        ui.DestroyMainWindow();
        app.ExitInstance();
        return ui.HandedOver() || terminated ? 0 : 1;
    }
    const int result = terminated ? 0 : application.exec();
    ui.TakePlacement(app.Placement());
    // Also when the system ended the program without the close sequence: the recording
    // state is saved and the recording goes on at the next start.
    ui.DestroyMainWindow();
    app.ExitInstance();
    return result;
}
