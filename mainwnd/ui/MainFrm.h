// The main window: a multiple-document frame with the status bar and the current data bar.
// It owns the one-second timer that drives everything live through the live loop, carries
// the program-level commands (recording, current data, interface, pressure) and the close
// sequence with its auto-closing Exit Program confirmation.
#pragma once

#include "channels/ui/ChannelSymbols.h"
#include "device/MeasuringDeviceProxy.h"
#include "graph/ui/LoggerView.h"
#include "mainwnd/RecentFileList.h"
#include "mainwnd/ui/ContextHelp.h"
#include "mainwnd/ui/SoundPlayer.h"
#include "recording/LiveLoop.h"
#include "recording/LoggerDoc.h"
#include "recording/RecordingSession.h"
#include "shell/MenuResource.h"

#include <QBasicTimer>
#include <QHash>
#include <QMainWindow>
#include <memory>

class CLoggerApp;
class CAdvToolBar;
class CCurDataBar;
class CMenuBuilder;
class CCurrentDataDialog;
class CExitProgramDialog;
class CFileDocument;
class CTransmittingDataBlocksDialog;
class CRemoteMonitor;
class IPlotPainter;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class CMainFrame : public QMainWindow,
                   public IDeviceConnectionUi,
                   public ILiveLoopHost,
                   public ITransferProgress,
                   public IDocumentHost,
                   public IViewFrame
{
    Q_OBJECT
public:
    // Command ids of the frame.
    enum Command
    {
        StartRecordingCommand = 32822,
        StopRecordingCommand = 32823,
        CurrentDataCommand = 32820,
        InterfaceCommand = 32808,
        PressureCommand = 32826,
        CalibrateCommand = 32818,
        LimitsCommand = 32821,
        ChannelsCommand = 32819,
        OptionsCommand = 32809,
        OptionsToolbarCommand = 32816,
        OptionsDataBarCommand = 32813,
        OptionsColoursCommand = 32812,
        OptionsGraphLinesCommand = 32814,
        OptionsUpdateIntervalCommand = 32815,
        OptionsAutoExportCommand = 32811,
        OptionsUnitsCommand = 32817,
        ViewCurrentDataBarCommand = 32825,
        ViewToolbarCommand = 59392,
        ViewStatusBarCommand = 59393,
        WindowNewCommand = 57648,
        PropertiesCommand = 32810,
        FileOpenCommand = 57601,
        FileCloseCommand = 57602,
        FileSaveCommand = 57603,
        FileSaveAsCommand = 57604,
        // The recent-file list's entries 1..4.
        FileRecentCommand = 57616,
        NumericCommand = 32787,
        EditCopyCommand = 57634,
        ImportCommand = 32807,
        WindowArrangeCommand = 57649,
        WindowCascadeCommand = 57650,
        WindowTileCommand = 57651,
        ExitCommand = 57665,
        AboutCommand = 57664,
        HelpContentsCommand = 57667,
        ContextHelpCommand = 57669,
        HelpCommand = 57670,
    };
    // The context menus of the window's parts, by their position in the context-menu resource.
    enum ContextPopup
    {
        DataBarPopup = 0,
        ToolbarPopup = 1,
        // 2..6: the panels of a recording view (CLoggerView::Popup)
        MainWindowPopup = 7,
    };
    // Whether a command can be given now, whether its item carries a check mark, and whether
    // the item is in the menus at all.
    struct CommandState
    {
        bool enabled = false;
        bool checked = false;
        bool visible = true;
    };

    // Without an application object the frame is an empty window (no device, no bar).
    explicit CMainFrame(CLoggerApp* app = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Connects to the device, opens the recording and starts the timer. False when the user
    // chose to end the program.
    bool PostCreate();
    // Saves the state and closes the device and the recording without asking: the end of the
    // close sequence, and the way out when the system ends the program.
    void Shutdown();

    QMdiArea* DocumentArea() const { return m_documents; }
    CCurDataBar* DataBar() const { return m_dataBar; }
    CAdvToolBar* ToolBar() const { return m_toolBar; }
    // The main menu's item of a command (nullptr when the menu has none).
    QAction* Action(int commandId) const { return m_actions.value(commandId); }
    CommandState StateOf(int commandId) const;
    // Carries out a command of a menu, a key or a button when it is enabled.
    void OnCommand(int commandId);
    // Opens a context menu at the mouse position; it deletes itself when closed.
    QMenu* ShowContextMenu(ContextPopup popup);
    // The id of the main menu shown: without or with a document window.
    int MenuId() const { return m_menuId; }
    CLoggerDoc* RecordingDocument() const { return m_session ? m_session->Document() : nullptr; }
    bool IsRecording() const { return m_session && m_session->IsRecording(); }
    bool IsPristine() const { return !m_session || m_session->IsPristine(); }
    CLiveLoop* LiveLoop() const { return m_liveLoop.get(); }
    // The status bar's text when nothing else is shown: the vendor's idle message, or
    // 57345 "Ready. Press F1 for help.".
    QString IdleMessage() const;
    void SetStatusTextId(unsigned textId);
    void ClearStatusText();
    // Brings the window to the front (asked by a second instance).
    void BringToFront();
    // One tick of the timer (also called by tests).
    void OnTimerTick();
    // Enables the commands by their rules.
    void UpdateCommandStates();

    // IDeviceConnectionUi
    void SetStatusText(const QString& text) override;
    void CloseSplash() override;
    void ShowNotice(const QString& text) override;
    void ShowInterfaceDialog(CMeasuringDeviceProxy& proxy) override;
    ConnectChoice AskAboutPortProblem(const QString& message, const QString& caption) override;
    void RequestExit() override;
    // ILiveLoopHost
    bool CountDownExitDialog() override;
    bool HasDataBar() const override;
    void RepaintDataBarTile(int slot, int channel, double value) override;
    void UpdateCurrentDataRow(int channel, double value) override;
    void PlaySound(const QString& file) override;
    // ITransferProgress (SetStatusText is shared with the connection)
    void SetDownloading(bool downloading) override;
    void SetPending(int pending) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void OpenProgress(int lower, int upper) override;
    void StepProgress() override;
    bool TestCancel() override;
    bool Confirm(const QString& question) override;
    void CloseProgress() override;
    // The recording views of the document area, in the order they were opened.
    std::vector<CLoggerView*> RecordingViews() const;
    // The view of the active document window, if any.
    CLoggerView* ActiveView() const;
    // Opens one more window on the recording document.
    CLoggerView* OpenRecordingWindow();
    // The views showing `document`, in the order they were opened.
    std::vector<CLoggerView*> ViewsOf(const CLoggerDoc* document) const;
    // The document of the active window, else the recording.
    CLoggerDoc* ActiveDocument() const;

    // Opens a data file as a document of its own with its windows, or brings its window to the
    // front when it is open already. A file that cannot be opened is reported (5854) and
    // changes nothing else.
    bool OpenDocumentFile(const QString& path);
    // The data files open as documents, in the order they were opened.
    std::vector<CLoggerDoc*> FileDocuments() const;
    const CRecentFileList& RecentFiles() const { return m_recentFiles; }

    // IViewFrame
    void ShowGraphStatus(int pane, const QString& text) override;
    void ShowGraphPopup(int index) override;
    void ActivateView(QWidget* view) override;
    void SetPreviewMode(bool previewing) override;
    // IDocumentHost
    void UpdateAllViews(int hint) override;
    void SetStatusText(unsigned textId) override { SetStatusTextId(textId); }
    void ShowProblem(const QString& message) override;
    void ShowInformation(const QString& text) override;

Q_SIGNALS:
    // The recording's views were drawn again with summaries made in the background.
    void SummariesRedrawn();

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void ShowMenu(int menuId);
    void CreateToolBar();
    void CreateStatusBar();
    void RestoreBarLayout();
    void ArrangeIcons();
    void LoadSettings();
    // Hands the automatic export's file and period to the live loop.
    void LoadExportSettings();
    void SaveFrameKeys();
    // The recording's windows: the first one and the others the layouts name.
    void RestoreRecordingWindows();
    bool MayCloseWindow(const QMdiSubWindow* window);
    // A window on `document` with layout record `layoutNumber`.
    CLoggerView* OpenDocumentWindow(CLoggerDoc& document, int layoutNumber);
    CFileDocument* FileDocumentOf(const CLoggerDoc* document) const;
    CFileDocument* ActiveFile() const;
    // The device proxy and the live loop are there (not an empty frame).
    bool HasDevice() const;

    // One command of the main window: its id, when it can be given, and what it does. Adding a
    // command is adding a row to the table in FindCommand.
    struct CommandRow
    {
        int id;
        CommandState (*state)(const CMainFrame& frame);
        void (*run)(CMainFrame& frame);
    };
    static const CommandRow* FindCommand(int commandId);
    void FileOpenCommandHandler();
    // Asks whether to save a changed file document: false when the user cancelled or the save
    // failed; after No the changes are dropped.
    bool SaveModified(CFileDocument& file);
    // Save (under the file's own name when it may be written in place) or Save As.
    bool SaveFileDocument(CFileDocument& file, bool newName);
    // Closes a file document and its windows, asking about changes first when `ask`.
    bool CloseFileDocument(CFileDocument& file, bool ask);
    // Ends the file documents whose last window was closed.
    void CloseOrphanedDocuments();
    // Whether `path` is one of the recording's data files, which only the recording writes.
    bool IsRecordingFile(const QString& path) const;
    void UpdateRecentFileMenu();
    // Colours, units and the daylight-saving display concern the windows of every document.
    void UpdateEveryDocument(int hint);
    void SaveRecentFiles();
    // Hands the views' layouts to the document and closes every window.
    void CloseRecordingWindows();
    void StartRecordingCommandHandler();
    void StopRecordingCommandHandler();
    void CurrentDataCommandHandler();
    void InterfaceCommandHandler();
    void PressureCommandHandler();
    void CalibrateCommandHandler();
    void ChannelsCommandHandler();
    void ImportCommandHandler();
    // The Options sheet opened at `page`, with the sequence after OK.
    void OptionsCommandHandler(int page);
    // The Limits and Relais dialog over `parent` (the frame, or the Start Recording dialog)
    // with the sequence after OK.
    void EditLimits(QWidget* parent);
    bool IsConnected() const;
    // Remote monitoring (MQTT and the web page) as the Network settings say; a part that
    // cannot start is reported. The status bar shows the broker connection.
    void StartRemoteMonitoring();
    void ShowRemoteState();
    void StopRemoteMonitoring();

    CLoggerApp* m_app;
    QMdiArea* m_documents;
    QLabel* m_panes[4] = {};
    CCurDataBar* m_dataBar = nullptr;
    CAdvToolBar* m_toolBar = nullptr;
    CChannelSymbols m_symbols;
    std::unique_ptr<CMenuBuilder> m_menuBuilder;
    MenuResource m_contextMenus;
    int m_menuId = 0;
    QHash<int, QAction*> m_actions;
    CContextHelpMode m_contextHelp;
    std::unique_ptr<CLiveLoop> m_liveLoop;
    std::unique_ptr<CRecordingSession> m_session;
    std::unique_ptr<IPlotPainter> m_remotePainter;
    std::unique_ptr<CRemoteMonitor> m_remote;
    QLabel* m_remotePane = nullptr;
    std::vector<std::unique_ptr<CFileDocument>> m_fileDocuments;
    CRecentFileList m_recentFiles;
    // Layout record number of the next view opened on the recording document.
    int m_viewCounter = 1;
    // Whether the data bar was shown when a print preview hid it.
    bool m_barVisibleBeforePreview = false;
    QBasicTimer m_timer;
    bool m_inTick = false;
    bool m_ended = false;
    bool m_shutDown = false;
    bool m_compassRose = true;
    QString m_exportFile;
    int m_exportPeriod = 0;
    CCurrentDataDialog* m_currentDataDialog = nullptr;
    CExitProgramDialog* m_exitDialog = nullptr;
    std::unique_ptr<CTransmittingDataBlocksDialog> m_progress;
    CSoundPlayer m_sound;
};
