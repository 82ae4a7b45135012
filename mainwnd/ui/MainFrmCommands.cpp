// The main window's menus and program-level commands with their enabling rules.
#include "mainwnd/ui/MainFrm.h"

#include "ResourceIds.h"
#include "device/ui/DeviceDialogs.h"
#include "mainwnd/AmbientPressure.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/CurrentDataDialog.h"
#include "mainwnd/ui/FileDocument.h"
#include "mainwnd/ui/OptionsSheet.h"
#include "recording/CopyChoice.h"
#include "recording/ui/CopyCommand.h"
#include "recording/ui/DocumentPropertiesDialog.h"
#include "recording/ui/RecordedDataDialog.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/ExceptionTools.h"
#include "shell/Logger.h"
#include "shell/Messages.h"

#include "mainwnd/ui/AdvToolBar.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/HelpViewer.h"
#include "shell/ui/MenuBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <algorithm>
#include <iterator>

namespace {

// Menu items, keys and context menus all end in OnCommand, which asks StateOf first and runs
// nothing that is disabled. Both sort a number in the same order: options page, recent file, row
// of the FindCommand table, and last the active recording view. CreateMenus must run first, since
// it makes the builder that ShowMenu and ShowContextMenu use. ShowMenu fills m_actions, the map
// from command to current menu item, and UpdateCommandStates goes through it to bring items and
// toolbar buttons up to date after a command.
constexpr int kContextMenus = 5301;
constexpr int kMainMenu = 5303;
constexpr int kDocumentMenu = 5305;
// Equal to kMainMenu without a clash, as accelerators and menus are loaded by separate functions.
constexpr int kAccelerators = 5303;

// The Options sheet's commands and the page each opens it at.
struct OptionsPageCommand
{
    int command;
    int page;
};
// OptionsCommand names no page of its own and shares the toolbar page. Page values must not be
// negative, because -1 stands for no page in OptionsPageOf and its callers.
constexpr OptionsPageCommand kOptionsPages[] = {
    {CMainFrame::OptionsCommand, COptionsSheet::ToolbarPage},
    {CMainFrame::OptionsToolbarCommand, COptionsSheet::ToolbarPage},
    {CMainFrame::OptionsDataBarCommand, COptionsSheet::DataBarPage},
    {CMainFrame::OptionsColoursCommand, COptionsSheet::ColoursPage},
    {CMainFrame::OptionsGraphLinesCommand, COptionsSheet::GraphLinesPage},
    {CMainFrame::OptionsUpdateIntervalCommand, COptionsSheet::UpdateIntervalPage},
    {CMainFrame::OptionsAutoExportCommand, COptionsSheet::AutoExportPage},
    {CMainFrame::OptionsUnitsCommand, COptionsSheet::UnitsPage},
};

// The page a command opens the Options sheet at; -1 for other commands.
int OptionsPageOf(int command)
{
    for (const OptionsPageCommand& entry : kOptionsPages)
        if (entry.command == command)
            return entry.page;
    return -1;
}

bool IsToggle(int command)
{
    return command == CMainFrame::ViewToolbarCommand ||
           command == CMainFrame::ViewStatusBarCommand ||
           command == CMainFrame::ViewCurrentDataBarCommand;
}

void ApplyState(QAction& action, const CMainFrame::CommandState& state)
{
    action.setEnabled(state.enabled);
    // setChecked emits toggled but not triggered, so bringing the mark up to date does not run the
    // command again.
    if (action.isCheckable())
        action.setChecked(state.checked);
    action.setVisible(state.visible);
}

} // namespace

void CMainFrame::CreateMenus()
{
    m_contextMenus = LoadMenuResource(kContextMenus);
    std::vector<AcceleratorResource> accelerators = LoadAcceleratorResource(kAccelerators);
    // The window's keys: they work whenever the frame is active and the command enabled.
    for (const AcceleratorResource& accelerator : accelerators) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("key%1").arg(accelerator.command));
        action->setShortcut(QKeySequence(accelerator.keys));
        // Copied to a local because the lambda outlives the loop's reference; the vector itself is
        // moved into the menu builder below.
        const int command = accelerator.command;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        addAction(action);
    }
    m_menuBuilder = std::make_unique<CMenuBuilder>(
        std::move(accelerators),
        [this](QAction* action, int command) {
            // Checkable comes first, or ApplyState would skip the mark of a new item. On a click
            // Qt flips the mark itself; OnCommand then switches the bar and sets the mark from
            // what is visible.
            action->setCheckable(IsToggle(command));
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
            ApplyState(*action, StateOf(command));
        },
        [this] { UpdateCommandStates(); });
    ShowMenu(kMainMenu);
    // The document windows bring their own menu; the same commands stay where they were.
    connect(m_documents, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        ShowMenu(window != nullptr ? kDocumentMenu : kMainMenu);
    });
    m_documents->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_documents, &QWidget::customContextMenuRequested, this,
            [this] { ShowContextMenu(MainWindowPopup); });
}

// Swaps the menu bar for another resource's and rebuilds the map of its items. Asking for the menu
// already shown returns at once, so moving between document windows rebuilds nothing.
void CMainFrame::ShowMenu(int menuId)
{
    if (menuId == m_menuId)
        return;
    m_menuId = menuId;
    const MenuResource menu = LoadMenuResource(menuId);
    // A new bar replaces (and deletes) the old one with all its menus.
    auto* bar = new QMenuBar(this);
    // Emptied before the old bar goes, so that the map keeps no pointers to its deleted items.
    m_actions.clear();
    m_menuBuilder->FillMenuBar(*bar, menu);
    for (QAction* action : bar->findChildren<QAction*>()) {
        bool ok = false;
        // An item's name is the letter c followed by its command: c123 gives 123. Actions named
        // otherwise stay out of the map and get no updates through it.
        const int command = action->objectName().mid(1).toInt(&ok);
        if (ok && action->objectName().startsWith(u'c'))
            m_actions.insert(command, action);
    }
    setMenuBar(bar);
    // Comes after the map is filled, because the recent-file entries are found and added through
    // it.
    UpdateRecentFileMenu();
}

// Returns the popup while it is open, or null when the resource has no such entry. popup() does
// not wait for a choice, so the caller continues with the menu on screen.
QMenu* CMainFrame::ShowContextMenu(ContextPopup popup)
{
    const MenuItemResource* resource = m_contextMenus.Popup(std::size_t(popup));
    if (resource == nullptr)
        return nullptr;
    QMenu* menu = m_menuBuilder->BuildPopup(*resource, this);
    menu->setObjectName(resource->text);
    // Closing the menu deletes it, so the returned pointer must not be kept beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
    return menu;
}

// The gate for handlers that use m_app, the proxy or the live loop without a check of their own;
// rules that read the device's model test it first and rely on && to stop there.
bool CMainFrame::HasDevice() const
{
    return m_app != nullptr && m_liveLoop != nullptr;
}

// Null when the active document is the recording or there is none, since only entries of
// m_fileDocuments are found.
CFileDocument* CMainFrame::ActiveFile() const
{
    return FileDocumentOf(ActiveDocument());
}

// The main window's own commands, one row each: when it can be given and what it does. The
// options pages, the recent files and the commands of the graphs are ranges of their own.
const CMainFrame::CommandRow* CMainFrame::FindCommand(int command)
{
    using F = CMainFrame;
    // Built once and shared: the lambdas capture nothing and get the frame as argument. A row's
    // run may dereference what its state has tested, such as ActiveFile(), because OnCommand calls
    // it only when the state is enabled.
    static const CommandRow rows[] = {
        {FileOpenCommand, [](const F& f) -> CommandState { return {f.HasDevice()}; },
         [](F& f) { f.FileOpenCommandHandler(); }},
        {FileCloseCommand, [](const F& f) -> CommandState { return {f.ActiveFile() != nullptr}; },
         [](F& f) { f.CloseFileDocument(*f.ActiveFile(), true); }},
        // An old file can only be saved under a new name.
        {FileSaveCommand,
         [](const F& f) -> CommandState {
             const CFileDocument* file = f.ActiveFile();
             return {file != nullptr && !file->Document().NeedsNewName()};
         },
         [](F& f) { f.SaveFileDocument(*f.ActiveFile(), false); }},
        {FileSaveAsCommand, [](const F& f) -> CommandState { return {f.ActiveFile() != nullptr}; },
         [](F& f) { f.SaveFileDocument(*f.ActiveFile(), true); }},
        {StartRecordingCommand,
         [](const F& f) -> CommandState {
             return {f.HasDevice() && !f.IsRecording() && f.IsConnected()};
         },
         [](F& f) { f.StartRecordingCommandHandler(); }},
        {StopRecordingCommand,
         [](const F& f) -> CommandState {
             return {f.HasDevice() && f.IsRecording() && f.IsConnected()};
         },
         [](F& f) { f.StopRecordingCommandHandler(); }},
        {CurrentDataCommand,
         [](const F& f) -> CommandState { return {f.HasDevice() && f.IsConnected()}; },
         [](F& f) { f.CurrentDataCommandHandler(); }},
        {LimitsCommand,
         [](const F& f) -> CommandState { return {f.HasDevice() && f.IsConnected()}; },
         [](F& f) { f.EditLimits(&f); }},
        {InterfaceCommand,
         [](const F& f) -> CommandState { return {f.HasDevice() && !f.IsRecording()}; },
         [](F& f) { f.InterfaceCommandHandler(); }},
        {ChannelsCommand,
         [](const F& f) -> CommandState {
             // HasDevice has to stay in front: && stops there before Proxy() is reached through a
             // null m_app.
             return {f.HasDevice() && !f.IsRecording() && f.IsConnected() &&
                     f.m_app->Proxy()->Model().channelsEditable != 0};
         },
         [](F& f) { f.ChannelsCommandHandler(); }},
        // The item stays only for devices whose humidity functions use the pressure.
        {PressureCommand,
         [](const F& f) -> CommandState {
             // The values are enabled, checked and visible. Without a device the item is hidden as
             // well, and the model is not asked.
             return {f.HasDevice(), false,
                     f.HasDevice() && f.m_app->Proxy()->Model().usesAmbientPressure};
         },
         [](F& f) { f.PressureCommandHandler(); }},
        // Calibration is not offered from the menus; a toolbar button can still give it.
        {CalibrateCommand,
         [](const F& f) -> CommandState {
             // UpdateCommandStates passes enabled and checked to the toolbar but not visible, so
             // the button stays while the menu item is hidden.
             return {f.HasDevice() && f.IsConnected(), false, false};
         },
         [](F& f) { f.CalibrateCommandHandler(); }},
        {ViewCurrentDataBarCommand,
         [](const F& f) -> CommandState {
             return {f.m_dataBar != nullptr, f.m_dataBar != nullptr && f.m_dataBar->isVisible()};
         },
         [](F& f) { f.m_dataBar->setVisible(!f.m_dataBar->isVisible()); }},
        {ViewToolbarCommand,
         [](const F& f) -> CommandState {
             return {f.m_toolBar != nullptr, f.m_toolBar != nullptr && f.m_toolBar->isVisible()};
         },
         [](F& f) { f.m_toolBar->setVisible(!f.m_toolBar->isVisible()); }},
        {ViewStatusBarCommand,
         [](const F& f) -> CommandState {
             // Needs no null test, as QMainWindow makes a status bar when none exists.
             return {true, f.statusBar()->isVisible()};
         },
         [](F& f) { f.statusBar()->setVisible(!f.statusBar()->isVisible()); }},
        {WindowCascadeCommand, [](const F&) -> CommandState { return {true}; },
         [](F& f) { f.m_documents->cascadeSubWindows(); }},
        {WindowTileCommand, [](const F&) -> CommandState { return {true}; },
         [](F& f) { f.m_documents->tileSubWindows(); }},
        {WindowArrangeCommand, [](const F&) -> CommandState { return {true}; },
         [](F& f) { f.ArrangeIcons(); }},
        {ExitCommand, [](const F&) -> CommandState { return {true}; }, [](F& f) { f.close(); }},
        {AboutCommand, [](const F& f) -> CommandState { return {f.m_app != nullptr}; },
         [](F& f) { ShowAboutBox(&f); }},
        {HelpContentsCommand, [](const F&) -> CommandState { return {true}; },
         [](F&) { ShowHelp(0); }},
        {HelpCommand, [](const F&) -> CommandState { return {true}; }, [](F&) { ShowHelp(0); }},
        {ContextHelpCommand, [](const F&) -> CommandState { return {true}; },
         [](F& f) { f.m_contextHelp.Begin(); }},
        {WindowNewCommand,
         [](const F& f) -> CommandState { return {f.ActiveDocument() != nullptr}; },
         [](F& f) {
             // A file numbers its own layouts; the recording's come from the frame's counter in
             // OpenRecordingWindow.
             if (CFileDocument* file = f.ActiveFile())
                 f.OpenDocumentWindow(file->Document(), file->NextLayoutNumber());
             else
                 f.OpenRecordingWindow();
         }},
        // Also on a new installation: the import makes the recording. When another program
        // records into the data directory, the command says so and imports nothing.
        {ImportCommand, [](const F& f) -> CommandState { return {f.HasDevice()}; },
         [](F& f) { f.ImportCommandHandler(); }},
        {PropertiesCommand,
         [](const F& f) -> CommandState { return {f.ActiveDocument() != nullptr}; },
         [](F& f) {
             CLoggerDoc& document = *f.ActiveDocument();
             // The device's own memory keeps data only while it records.
             RunDocumentPropertiesDialog(document,
                                         document.IsRecordingDoc() && f.IsRecording() &&
                                             f.m_app->Proxy()->Model().hasStandaloneMemory != 0,
                                         &f);
         }},
        {NumericCommand, [](const F& f) -> CommandState { return {f.ActiveView() != nullptr}; },
         [](F& f) { RunRecordedDataDialog(f.ActiveView()->Document(), &f); }},
        {EditCopyCommand, [](const F& f) -> CommandState { return {f.ActiveView() != nullptr}; },
         [](F& f) {
             CLoggerDoc& document = f.ActiveView()->Document();
             bool checked[ChannelCount];
             InitialCopyChannels(document, checked);
             RunCopyCommand(
                 document, checked, [&f](const QString& text) { f.SetStatusText(text); }, &f);
         }},
    };
    for (const CommandRow& row : rows)
        if (row.id == command)
            return &row;
    return nullptr;
}

CMainFrame::CommandState CMainFrame::StateOf(int command) const
{
    if (OptionsPageOf(command) >= 0)
        return {HasDevice()};
    // Counts from the first recent-file command: with three paths, entries 0 to 2 are enabled, and
    // entry 3 is in the range but disabled. An empty list disables entry 0 as well.
    if (const int entry = command - FileRecentCommand; entry >= 0 && entry < CRecentFileList::Size)
        return {HasDevice() && entry < m_recentFiles.Paths().size()};
    if (const CommandRow* row = FindCommand(command))
        return row->state(*this);
    // The commands of the graphs belong to the active recording view.
    if (CLoggerView* view = ActiveView())
        return {view->IsCommandEnabled(command)};
    // Unknown numbers and graph commands without a view end here, which makes OnCommand ignore
    // them.
    return {false};
}

void CMainFrame::UpdateCommandStates()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        ApplyState(*it.value(), StateOf(it.key()));
    if (m_toolBar != nullptr)
        for (const ButtonEntry& entry : m_toolBar->GetButtons()) {
            const CommandState state = StateOf(entry.command);
            m_toolBar->SetCommandState(entry.command, state.enabled, state.checked);
        }
}

void CMainFrame::OnCommand(int commandId)
{
    // A key or a button can ask for a command whose menu item is disabled.
    if (!StateOf(commandId).enabled)
        return;
    // The branches must test in the same order as StateOf, or a number could be enabled by one
    // owner and run by another.
    if (const int page = OptionsPageOf(commandId); page >= 0) {
        OptionsCommandHandler(page);
    } else if (const int entry = commandId - FileRecentCommand;
               entry >= 0 && entry < CRecentFileList::Size) {
        OpenDocumentFile(m_recentFiles.Paths().value(entry));
    } else if (const CommandRow* row = FindCommand(commandId)) {
        row->run(*this);
    } else if (CLoggerView* view = ActiveView()) {
        view->OnCommand(commandId);
    }
    UpdateCommandStates();
}

void CMainFrame::ArrangeIcons()
{
    // Minimised document windows line up along the bottom edge, left to right.
    int x = 0;
    for (QMdiSubWindow* window : m_documents->subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // Positions start at the viewport's left edge: windows 160 wide stand at 0, 160 and 320.
        // In a viewport 600 high, a window 30 high gets the top 570.
        window->move(x, m_documents->viewport()->height() - size.height());
        x += size.width();
    }
}

void CMainFrame::StartRecordingCommandHandler()
{
    CChannelConfig& config = *m_app->ChannelConfig();
    const DeviceModel& model = m_app->Proxy()->Model();
    CStartRecordingDialog dialog(model.minRecordingInterval, model.maxRecordingInterval, this);
    dialog.SetInterval(config.GetRecordingInterval());
    // Limits edited from here use the dialog as parent, so their windows lie above it. EditLimits
    // sends the interval held in config; the one being chosen gets there only after OK.
    connect(&dialog, &CStartRecordingDialog::LimitsRequested, this,
            [this, &dialog] { EditLimits(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool stored = GUARDED("MainFrm", IdsRecordingCannotStartDevice, [&] {
        config.SetRecordingInterval(dialog.GetInterval());
        // The interval travels with the channels: the next start polls the queue at it.
        config.Save();
    });
    // The session starts only if the guarded block ran through, and windows are opened only once
    // the session has started.
    if (stored && m_session->Start())
        RestoreRecordingWindows();
}

void CMainFrame::StopRecordingCommandHandler()
{
    if (QMessageBox::question(this, QApplication::applicationDisplayName(),
                              LoadString(IdsStopRecording)) == QMessageBox::No)
        return;
    m_session->Stop();
}

void CMainFrame::CurrentDataCommandHandler()
{
    CCurrentDataDialog dialog(*m_app->ChannelConfig(), m_symbols, this);
    // Points to a dialog on the stack, so it is set just for the time of exec() and cleared before
    // the dialog is destroyed.
    m_currentDataDialog = &dialog;
    dialog.exec();
    m_currentDataDialog = nullptr;
}

void CMainFrame::InterfaceCommandHandler()
{
    if (!RunInterfaceDialog(*m_app->Proxy(), true, this))
        m_ended = true;
}

void CMainFrame::PressureCommandHandler()
{
    // Starts the dialog at the present pressure; the dialog writes the new one into the variable,
    // which is stored only when it returns true.
    int pascal = m_app->AmbientPressure().GetAmbientPressure();
    if (RunSetPressureDialog(pascal, this))
        m_app->AmbientPressure().SetAmbientPressure(pascal);
}
