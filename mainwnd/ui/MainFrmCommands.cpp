// The main window's menus and program-level commands with their enabling rules.
#include "mainwnd/ui/MainFrm.h"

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

constexpr int kContextMenus = 5301;
constexpr int kMainMenu = 5303;
constexpr int kDocumentMenu = 5305;
constexpr int kAccelerators = 5303;

// The Options sheet's commands and the page each opens it at.
struct OptionsPageCommand
{
    int command;
    int page;
};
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
        const int command = accelerator.command;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        addAction(action);
    }
    m_menuBuilder = std::make_unique<CMenuBuilder>(
        std::move(accelerators),
        [this](QAction* action, int command) {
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

void CMainFrame::ShowMenu(int menuId)
{
    if (menuId == m_menuId)
        return;
    m_menuId = menuId;
    const MenuResource menu = LoadMenuResource(menuId);
    // A new bar replaces (and deletes) the old one with all its menus.
    auto* bar = new QMenuBar(this);
    m_actions.clear();
    m_menuBuilder->FillMenuBar(*bar, menu);
    for (QAction* action : bar->findChildren<QAction*>()) {
        bool ok = false;
        const int command = action->objectName().mid(1).toInt(&ok);
        if (ok && action->objectName().startsWith(u'c'))
            m_actions.insert(command, action);
    }
    setMenuBar(bar);
    UpdateRecentFileMenu();
}

QMenu* CMainFrame::ShowContextMenu(ContextPopup popup)
{
    const MenuItemResource* resource = m_contextMenus.Popup(std::size_t(popup));
    if (resource == nullptr)
        return nullptr;
    QMenu* menu = m_menuBuilder->BuildPopup(*resource, this);
    menu->setObjectName(resource->text);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
    return menu;
}

CMainFrame::CommandState CMainFrame::StateOf(int command) const
{
    const bool connected = IsConnected();
    const bool device = m_app != nullptr && m_liveLoop != nullptr;
    if (OptionsPageOf(command) >= 0)
        return {device};
    if (const int entry = command - FileRecentCommand; entry >= 0 && entry < CRecentFileList::Size)
        return {device && entry < m_recentFiles.Paths().size()};
    const CFileDocument* file = FileDocumentOf(ActiveDocument());
    switch (command) {
    case FileOpenCommand:
        return {device};
    case FileCloseCommand:
    case FileSaveAsCommand:
        return {file != nullptr};
    case FileSaveCommand:
        // An old file can only be saved under a new name.
        return {file != nullptr && !file->Document().NeedsNewName()};
    case StartRecordingCommand:
        return {device && !IsRecording() && connected};
    case StopRecordingCommand:
        return {device && IsRecording() && connected};
    case CurrentDataCommand:
    case LimitsCommand:
        return {device && connected};
    case InterfaceCommand:
        return {device && !IsRecording()};
    case ChannelsCommand:
        return {device && !IsRecording() && connected &&
                m_app->Proxy()->Model().channelsEditable != 0};
    case PressureCommand:
        // The item stays only for devices whose humidity functions use the pressure.
        return {device, false, device && m_app->Proxy()->Model().usesAmbientPressure};
    case CalibrateCommand:
        // Calibration is not offered from the menus; a toolbar button can still give it.
        return {device && connected, false, false};
    case ViewCurrentDataBarCommand:
        return {m_dataBar != nullptr, m_dataBar != nullptr && m_dataBar->isVisible()};
    case ViewToolbarCommand:
        return {m_toolBar != nullptr, m_toolBar != nullptr && m_toolBar->isVisible()};
    case ViewStatusBarCommand:
        return {true, statusBar()->isVisible()};
    case WindowCascadeCommand:
    case WindowTileCommand:
    case WindowArrangeCommand:
    case ExitCommand:
    case HelpContentsCommand:
    case ContextHelpCommand:
    case HelpCommand:
        return {true};
    case AboutCommand:
        return {m_app != nullptr};
    case WindowNewCommand:
    case PropertiesCommand:
        return {ActiveDocument() != nullptr};
    case NumericCommand:
    case EditCopyCommand:
        return {ActiveView() != nullptr};
    case ImportCommand:
        // Also on a new installation: the import makes the recording. When another program
        // records into the data directory, the command says so and imports nothing.
        return {device};
    default:
        // The commands of the graphs belong to the active recording view.
        if (CLoggerView* view = ActiveView())
            return {view->IsCommandEnabled(command)};
        return {false};
    }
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
    if (const int page = OptionsPageOf(commandId); page >= 0) {
        OptionsCommandHandler(page);
        UpdateCommandStates();
        return;
    }
    if (const int entry = commandId - FileRecentCommand;
        entry >= 0 && entry < CRecentFileList::Size) {
        const QString path = m_recentFiles.Paths().value(entry);
        OpenDocumentFile(path);
        UpdateCommandStates();
        return;
    }
    CFileDocument* file = FileDocumentOf(ActiveDocument());
    switch (commandId) {
    case FileOpenCommand:
        FileOpenCommandHandler();
        break;
    case FileCloseCommand:
        CloseFileDocument(*file, true);
        break;
    case FileSaveCommand:
    case FileSaveAsCommand:
        SaveFileDocument(*file, commandId == FileSaveAsCommand);
        break;
    case StartRecordingCommand:
        StartRecordingCommandHandler();
        break;
    case StopRecordingCommand:
        StopRecordingCommandHandler();
        break;
    case CurrentDataCommand:
        CurrentDataCommandHandler();
        break;
    case InterfaceCommand:
        InterfaceCommandHandler();
        break;
    case PressureCommand:
        PressureCommandHandler();
        break;
    case CalibrateCommand:
        CalibrateCommandHandler();
        break;
    case LimitsCommand:
        EditLimits(this);
        break;
    case ChannelsCommand:
        ChannelsCommandHandler();
        break;
    case ViewCurrentDataBarCommand:
        m_dataBar->setVisible(!m_dataBar->isVisible());
        break;
    case ViewToolbarCommand:
        m_toolBar->setVisible(!m_toolBar->isVisible());
        break;
    case ViewStatusBarCommand:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case WindowCascadeCommand:
        m_documents->cascadeSubWindows();
        break;
    case WindowTileCommand:
        m_documents->tileSubWindows();
        break;
    case WindowArrangeCommand:
        ArrangeIcons();
        break;
    case ExitCommand:
        close();
        break;
    case AboutCommand:
        ShowAboutBox(this);
        break;
    case HelpContentsCommand:
    case HelpCommand:
        ShowHelp(0);
        break;
    case ContextHelpCommand:
        m_contextHelp.Begin();
        break;
    case WindowNewCommand:
        if (file != nullptr)
            OpenDocumentWindow(file->Document(), file->NextLayoutNumber());
        else
            OpenRecordingWindow();
        break;
    case ImportCommand:
        ImportCommandHandler();
        break;
    case PropertiesCommand: {
        CLoggerDoc& document = *ActiveDocument();
        // The device's own memory keeps data only while it records.
        RunDocumentPropertiesDialog(document,
                                    document.IsRecordingDoc() && IsRecording() &&
                                        m_app->Proxy()->Model().hasStandaloneMemory != 0,
                                    this);
        break;
    }
    case NumericCommand:
        RunRecordedDataDialog(ActiveView()->Document(), this);
        break;
    case EditCopyCommand: {
        CLoggerDoc& document = ActiveView()->Document();
        bool checked[ChannelCount];
        InitialCopyChannels(document, checked);
        RunCopyCommand(
            document, checked, [this](const QString& text) { SetStatusText(text); }, this);
        break;
    }
    default:
        if (CLoggerView* view = ActiveView())
            view->OnCommand(commandId);
        break;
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
    connect(&dialog, &CStartRecordingDialog::LimitsRequested, this,
            [this, &dialog] { EditLimits(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool stored = GUARDED("MainFrm", 5861, [&] {
        config.SetRecordingInterval(dialog.GetInterval());
        // The interval travels with the channels: the next start polls the queue at it.
        config.Save();
    });
    if (stored && m_session->Start())
        RestoreRecordingWindows();
}

void CMainFrame::StopRecordingCommandHandler()
{
    if (QMessageBox::question(this, QApplication::applicationDisplayName(), LoadString(5979)) ==
        QMessageBox::No)
        return;
    m_session->Stop();
}

void CMainFrame::CurrentDataCommandHandler()
{
    CCurrentDataDialog dialog(*m_app->ChannelConfig(), m_symbols, this);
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
    int pascal = m_app->AmbientPressure().GetAmbientPressure();
    if (RunSetPressureDialog(pascal, this))
        m_app->AmbientPressure().SetAmbientPressure(pascal);
}
