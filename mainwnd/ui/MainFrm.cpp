// The main window: creation, post-creation start, timer and close sequence; see MainFrm.h.
#include "mainwnd/ui/MainFrm.h"

#include "ResourceIds.h"
#include "device/ui/DeviceDialogs.h"
#include "mainwnd/AmbientPressure.h"
#include "mainwnd/ui/AdvToolBar.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/CurrentDataDialog.h"
#include "mainwnd/ui/ExitProgramDialog.h"
#include "mainwnd/ui/FileDocument.h"
#include "remote/RemoteMonitor.h"
#include "remote/WebServer.h"
#include "shell/ExceptionTools.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ui/MenuBuilder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimerEvent>

namespace {

// Runs the main window's life from construction to shutdown. The constructor builds the bars and,
// given an application with a channel configuration, the live loop and the recording session;
// PostCreate then opens the device and the recording and starts the timer. Each accepted tick
// drives the session and refreshes the command states. closeEvent asks the user what to do with
// changed files and a running recording, and Shutdown stops everything in a fixed order and saves
// the settings. A null m_liveLoop marks an empty frame, for which these steps are skipped.
const QString kRecord = QStringLiteral("Record");
const QString kDesktop = QStringLiteral("Desktop");
const QString kSound = QStringLiteral("Sound");
constexpr int kTimerInterval = 1000;

} // namespace

CMainFrame::CMainFrame(CLoggerApp* app, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_documents(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    setCentralWidget(m_documents);
    // The frame resource's first text is the application name shown in the title.
    setWindowTitle(LoadString(IdsProgramName).section(u'\n', 0, 0));
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    if (m_app != nullptr && m_app->ChannelConfig() != nullptr) {
        CChannelConfig& config = *m_app->ChannelConfig();
        // The symbols are loaded before the data bar is built, because the bar receives them in
        // its constructor.
        m_symbols.Load(config);
        m_dataBar = new CCurDataBar(config, m_symbols, this);
        addDockWidget(Qt::LeftDockWidgetArea, m_dataBar);
        m_dataBar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_dataBar, &QWidget::customContextMenuRequested, this,
                [this] { ShowContextMenu(DataBarPopup); });
        // A channel tile adds its channel to the active graph or takes it away.
        connect(m_dataBar, &CCurDataBar::ChannelCommand, this, [this](int command) {
            // Command ids of the tiles are consecutive, so subtracting the first one gives the
            // channel: FirstCommandButtonId + 3 is channel 3. Without an active view the click
            // does nothing.
            if (CLoggerView* view = ActiveView())
                view->ToggleDataBarChannel(*m_app->ChannelConfig(),
                                           command - CCurDataBar::FirstCommandButtonId);
        });
        // The session is given a reference to the live loop, so the loop is created first. It is
        // also declared first in the class, which makes it outlive the session on destruction.
        m_liveLoop = std::make_unique<CLiveLoop>(config, *m_app->Proxy(), *this);
        m_session = std::make_unique<CRecordingSession>(m_app->DataPath(), config, *m_app->Proxy(),
                                                        *m_liveLoop, *this, *this);
        // A long recording is drawn at once from its samples where its summaries are missing;
        // they are made in the background and come to the views on this thread.
        m_session->SummariseInBackground([this] {
            // The queued call moves the work to the frame's thread, where widgets may be touched.
            // With the frame as context object, Qt drops the call if the frame is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The document is looked up when the call runs, not when it was queued, since
                    // the recording may have closed in between.
                    if (CLoggerDoc* doc = RecordingDocument(); doc && doc->TakeBuiltSummaries())
                        Q_EMIT SummariesRedrawn();
                },
                Qt::QueuedConnection);
        });
        // The settings go into the session and the live loop, so both must exist by now. The bar
        // layout comes after the toolbar and data bar are added, because restoreState() can place
        // only bars that exist.
        LoadSettings();
        RestoreBarLayout();
        setAcceptDrops(true);
    }
    resize(900, 600);
    UpdateCommandStates();
}

// After a normal close this call returns at once; it does the work when the frame is destroyed
// without a close event.
CMainFrame::~CMainFrame()
{
    Shutdown();
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = new CAdvToolBar(this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    if (!m_toolBar->LoadToolbarState())
        ThrowFlow("MainFrm", __LINE__,
                  QStringLiteral("The toolbar's image strip cannot be loaded."));
    connect(m_toolBar, &CAdvToolBar::CommandTriggered, this, &CMainFrame::OnCommand);
    connect(m_toolBar, &QWidget::customContextMenuRequested, this,
            [this] { ShowContextMenu(ToolbarPopup); });
}

void CMainFrame::RestoreBarLayout()
{
    const CProfile& settings = Settings();
    const QByteArray layout = QByteArray::fromBase64(
        settings.GetString(kDesktop, QStringLiteral("BarLayout")).toLatin1());
    // A damaged or foreign layout is ignored by the framework: the bars stay where they are.
    if (!layout.isEmpty())
        restoreState(layout);
    // The status bar has its own key because the saved QMainWindow state covers toolbars and dock
    // widgets, not the status bar.
    statusBar()->setVisible(settings.GetInt(kDesktop, QStringLiteral("StatusBar"), 1) != 0);
}

void CMainFrame::CreateStatusBar()
{
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setStyleHint(QFont::SansSerif);
    statusBar()->setFont(font);
    const QFontMetrics metrics(font);
    // Sample texts give the minimum widths, so panes 1 to 3 follow the font's real size. Pane 0
    // has no width of its own: it takes the remaining space through its stretch factor.
    const int widths[4] = {0, metrics.horizontalAdvance(QStringLiteral("88.88.88 88:88:88.88 8")),
                           metrics.horizontalAdvance(QStringLiteral("8888888.888888 abcd")),
                           metrics.horizontalAdvance(QStringLiteral("8888888.888888 abcd"))};
    for (int pane = 0; pane < 4; ++pane) {
        m_panes[pane] = new QLabel(this);
        m_panes[pane]->setObjectName(pane == 0 ? QStringLiteral("MessagePane")
                                               : QStringLiteral("Pane%1").arg(pane));
        if (pane == 0) {
            statusBar()->addWidget(m_panes[pane], 1);
        } else {
            m_panes[pane]->setMinimumWidth(widths[pane]);
            m_panes[pane]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            statusBar()->addPermanentWidget(m_panes[pane]);
        }
    }
    m_panes[0]->setText(IdleMessage());
}

void CMainFrame::LoadSettings()
{
    const CProfile& settings = Settings();
    m_session->LoadKeys();
    m_exportFile = settings.GetString(kRecord, QStringLiteral("CurExportFile"));
    m_exportPeriod = settings.GetInt(kRecord, QStringLiteral("CurExportDist"), 0);
    m_compassRose = settings.GetInt(kDesktop, QStringLiteral("CompassRose"), 1) != 0;
    for (int channel = 0; channel < ChannelCount; ++channel)
        m_liveLoop->SetSounds(channel,
                              settings.GetString(kSound, QStringLiteral("Hi%1").arg(channel)),
                              settings.GetString(kSound, QStringLiteral("Lo%1").arg(channel)));
    // Must follow the reading of the export file and period, which it passes on to the live loop.
    LoadExportSettings();
    m_recentFiles.Load(settings);
    UpdateRecentFileMenu();
}

// Only the first character of the decimal separator is used, and an empty separator falls back to
// a point, because at(0) on an empty string is not allowed.
void CMainFrame::LoadExportSettings()
{
    m_liveLoop->SetExport(m_exportFile, m_exportPeriod,
                          m_app->Numbers().decimalSeparator.isEmpty()
                              ? QChar(u'.')
                              : m_app->Numbers().decimalSeparator.at(0));
}

void CMainFrame::SaveFrameKeys()
{
    CProfile& settings = Settings();
    settings.WriteString(kRecord, QStringLiteral("CurExportFile"), m_exportFile);
    settings.WriteInt(kRecord, QStringLiteral("CurExportDist"), m_exportPeriod);
    settings.WriteInt(kDesktop, QStringLiteral("CompassRose"), m_compassRose ? 1 : 0);
    settings.WriteString(kDesktop, QStringLiteral("BarLayout"),
                         QString::fromLatin1(saveState().toBase64()));
    settings.WriteInt(kDesktop, QStringLiteral("StatusBar"), statusBar()->isVisible() ? 1 : 0);
    m_toolBar->SaveToolbarState();
    m_app->AmbientPressure().Save();
    // A cleared sound is written empty so that it stays cleared.
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const QString upper = m_liveLoop->GetUpperSound(channel);
        const QString lower = m_liveLoop->GetLowerSound(channel);
        const QString hiKey = QStringLiteral("Hi%1").arg(channel);
        const QString loKey = QStringLiteral("Lo%1").arg(channel);
        // An empty sound is written only over an existing key. A channel that never had a sound
        // gets no key, while one whose sound was removed keeps an empty one.
        if (!upper.isEmpty() || settings.HasKey(kSound, hiKey))
            settings.WriteString(kSound, hiKey, upper);
        if (!lower.isEmpty() || settings.HasKey(kSound, loKey))
            settings.WriteString(kSound, loKey, lower);
    }
    settings.Flush();
}

// Returns true only if the whole start ran through. If Open returns 0 or the guarded block fails,
// m_ended is set, so that a later close event skips its questions.
bool CMainFrame::PostCreate()
{
    if (m_app == nullptr || !m_liveLoop)
        return false;
    bool proceed = false;
    const bool completed = GUARDED("MainFrm", IdsProgramCannotStart, [&] {
        QDir::setCurrent(m_app->DataPath());
        CMeasuringDeviceProxy& proxy = *m_app->Proxy();
        if (proxy.Open(*this) == 0) {
            m_ended = true;
            // This leaves the lambda only: the guarded block counts as completed, but proceed
            // stays false and PostCreate returns false.
            return;
        }
        CChannelConfig& config = *m_app->ChannelConfig();
        if (proxy.IsConnected() && !m_session->IsRecording()) {
            SetStatusTextId(IdsTransmittingParameterBlock);
            proxy.FillParameterBlock(config.GetRecordingInterval());
            ClearStatusText();
        }
        CloseSplash();
        m_dataBar->RefreshBar();
        m_liveLoop->LiveUpdate(true);
        // A directory that cannot be recorded into leaves the program running without it.
        m_session->OpenAtStart();
        RestoreRecordingWindows();
        // The timer starts after the recording and its windows are open, so no tick meets a
        // half-started session.
        m_timer.start(kTimerInterval, this);
        StartRemoteMonitoring();
        proceed = true;
    });
    if (!completed)
        m_ended = true;
    UpdateCommandStates();
    return completed && proceed;
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        OnTimerTick();
    else
        QMainWindow::timerEvent(event);
}

void CMainFrame::OnTimerTick()
{
    // A problem dialog opened by a tick runs its own event loop; ticks wait until it closes.
    if (m_inTick || !m_liveLoop)
        return;
    m_inTick = true;
    m_session->Tick();
    ShowRemoteState();
    m_inTick = false;
    // Runs on every accepted tick, so menus and buttons follow changes that came from the session
    // and not from a user command.
    UpdateCommandStates();
}

// Nothing is stopped until the questions are answered: a cancelled file or a No to the exit dialog
// ignores the event and leaves the recording running. An ended start or an empty frame goes
// straight to Shutdown.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_ended || m_app == nullptr || !m_liveLoop) {
        Shutdown();
        event->accept();
        return;
    }
    // Changed file documents first: Cancel on any of them keeps the program running.
    for (CLoggerDoc* document : FileDocuments())
        if (!SaveModified(*FileDocumentOf(document))) {
            event->ignore();
            return;
        }
    if (m_session->IsRecording() && m_session->Document()) {
        m_session->MoveQueued();
        QApplication::beep();
        CExitProgramDialog dialog(QApplication::applicationDisplayName(), this);
        // exec() runs its own event loop, so the timer goes on ticking while the dialog is open.
        // The pointer refers to a local variable and has to be cleared as soon as exec() returns.
        m_exitDialog = &dialog;
        const int answer = dialog.exec();
        m_exitDialog = nullptr;
        if (answer != QDialog::Accepted) {
            event->ignore();
            return;
        }
        m_session->Stop();
    }
    Shutdown();
    event->accept();
}

// Works once: m_shutDown is set before the first step, so a repeated or nested call returns at
// once, even if a step failed.
void CMainFrame::Shutdown()
{
    if (m_shutDown || m_app == nullptr || !m_liveLoop)
        return;
    m_shutDown = true;
    // Stopped first, so that no tick reaches the session while it is being closed.
    m_timer.stop();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The web page draws from the recording: it ends first.
        StopRemoteMonitoring();
        // A failure of the recording's end is in the error log; the rest still ends properly.
        CloseRecordingWindows();
        m_session->Close();
        // Saved while the live loop and the bars still exist, since the sounds, the bar layout and
        // the status bar state are read from them.
        SaveFrameKeys();
        m_app->Proxy()->Close();
        QApplication::restoreOverrideCursor();
    } catch (...) {
        // The override cursor is a stack in Qt, so both the normal and the failing path must pop
        // the wait cursor. Exceptions end here because the destructor also calls Shutdown, and one
        // leaving a destructor would terminate the program.
        QApplication::restoreOverrideCursor();
        LogUnknownException(BuildTimeStamp(), "MainFrm", __LINE__);
    }
}

QString CMainFrame::IdleMessage() const
{
    // The flag decides, not the text: a vendor message that is set but empty still replaces the
    // standard one.
    if (const CLoggerApp* app = CLoggerApp::Instance(); app && app->Vendor().hasIdleMessage)
        return app->Vendor().idleMessage;
    return LoadString(IdsReadyPressF1);
}

// An id of 0 means no message and brings back the idle text.
void CMainFrame::SetStatusTextId(unsigned textId)
{
    if (textId == 0)
        ClearStatusText();
    else
        SetStatusText(LoadString(textId));
}

void CMainFrame::ClearStatusText()
{
    m_panes[0]->setText(IdleMessage());
}

void CMainFrame::BringToFront()
{
    // raise() and activateWindow() do not restore a minimized window, so that is done first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Also answers for an empty frame, where the application or its proxy is null: it counts as not
// connected.
bool CMainFrame::IsConnected() const
{
    return m_app != nullptr && m_app->Proxy() != nullptr && m_app->Proxy()->IsConnected();
}
