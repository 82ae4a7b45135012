// The main window's menus and program-level commands with their enabling rules.
#include "mainwnd/ui/MainFrm.h"

#include "device/ui/DeviceDialogs.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/CurrentDataDialog.h"
#include "recording/ui/StartRecordingDialog.h"
#include "shell/ExceptionTools.h"
#include "shell/Logger.h"
#include "shell/Messages.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

namespace {

struct MenuItem
{
    int command; // 0: separator
    const char* caption;
    QKeySequence::StandardKey key = QKeySequence::UnknownKey;
};

struct MenuPopup
{
    const char* caption;
    std::initializer_list<MenuItem> items;
};

// The commands this window carries today; each item's status-bar prompt is the text with the
// command's id (the prompt line of "prompt\ntooltip").
const MenuPopup kMenus[] = {
    {"&File", {{CMainFrame::ExitCommand, "E&xit", QKeySequence::Quit}}},
    {"&Measurement",
     {{CMainFrame::StartRecordingCommand, "&Start Recording..."},
      {CMainFrame::StopRecordingCommand, "S&top Recording"},
      {0, nullptr},
      {CMainFrame::CurrentDataCommand, "&Current Data..."}}},
    {"&Tools",
     {{CMainFrame::InterfaceCommand, "&Interface..."},
      {CMainFrame::PressureCommand, "&Pressure..."}}},
    {"&View", {{CMainFrame::ViewCurrentDataBarCommand, "&Current data bar"}}},
};

} // namespace

void CMainFrame::CreateMenus()
{
    for (const MenuPopup& popup : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.caption));
        for (const MenuItem& item : popup.items) {
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QStringLiteral("c%1").arg(item.command));
            action->setStatusTip(LoadString(unsigned(item.command)).section(u'\n', 0, 0));
            if (item.key != QKeySequence::UnknownKey)
                action->setShortcut(item.key);
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
            m_actions.insert(item.command, action);
        }
        // The Pressure item stays only for devices whose humidity functions use it.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    }
    m_actions[ViewCurrentDataBarCommand]->setCheckable(true);
}

void CMainFrame::UpdateCommandStates()
{
    const bool connected = IsConnected();
    const bool device = m_app != nullptr && m_liveLoop != nullptr;
    m_actions[StartRecordingCommand]->setEnabled(device && !m_recording && connected);
    m_actions[StopRecordingCommand]->setEnabled(device && m_recording && connected);
    m_actions[CurrentDataCommand]->setEnabled(device && connected);
    m_actions[InterfaceCommand]->setEnabled(device && !m_recording);
    m_actions[PressureCommand]->setEnabled(device);
    m_actions[PressureCommand]->setVisible(device && m_app->Proxy()->Model().usesAmbientPressure);
    m_actions[ViewCurrentDataBarCommand]->setEnabled(m_dataBar != nullptr);
    m_actions[ViewCurrentDataBarCommand]->setChecked(m_dataBar != nullptr &&
                                                     m_dataBar->isVisible());
}

void CMainFrame::OnCommand(int commandId)
{
    switch (commandId) {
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
    case ViewCurrentDataBarCommand:
        if (m_dataBar)
            m_dataBar->setVisible(!m_dataBar->isVisible());
        break;
    case ExitCommand:
        close();
        break;
    default:
        break;
    }
    UpdateCommandStates();
}

void CMainFrame::StartRecordingCommandHandler()
{
    if (!m_actions[StartRecordingCommand]->isEnabled())
        return;
    CChannelConfig& config = *m_app->ChannelConfig();
    const DeviceModel& model = m_app->Proxy()->Model();
    CStartRecordingDialog dialog(model.minRecordingInterval, model.maxRecordingInterval, this);
    dialog.SetInterval(config.GetRecordingInterval());
    if (dialog.exec() != QDialog::Accepted)
        return;
    GUARDED("MainFrm", 5861, [&] {
        config.SetRecordingInterval(dialog.GetInterval());
        // The interval travels with the channels: the next start polls the queue at it.
        config.Save();
        if (!EnsureRecordingDocument())
            ThrowFlow("MainFrm", __LINE__, QStringLiteral("No recording document."));
        SetStatusTextId(5820);
        m_app->Proxy()->FillParameterBlock(config.GetRecordingInterval());
        if (!m_document->StartRecording()) {
            ClearStatusText();
            ThrowFlow("MainFrm", __LINE__, QStringLiteral("The recording did not start."));
        }
        m_recording = true;
        m_pristine = false;
        m_pending = 0;
        m_liveLoop->SetRecording(m_document.get(), true);
        SaveRecordKeys();
        ClearStatusText();
    });
}

void CMainFrame::StopRecordingCommandHandler()
{
    if (!m_actions[StopRecordingCommand]->isEnabled())
        return;
    if (QMessageBox::question(this, QApplication::applicationDisplayName(), LoadString(5979)) ==
        QMessageBox::No)
        return;
    GUARDED("MainFrm", 5861, [&] {
        CMeasuringDeviceProxy& proxy = *m_app->Proxy();
        proxy.StopSampling();
        MoveQueuedReadings(proxy, m_document.get(), *this);
        if (m_document)
            m_document->StopRecording();
        m_recording = false;
        m_liveLoop->SetRecording(m_document.get(), false);
        SaveRecordKeys();
    });
}

void CMainFrame::CurrentDataCommandHandler()
{
    if (!m_actions[CurrentDataCommand]->isEnabled())
        return;
    CCurrentDataDialog dialog(*m_app->ChannelConfig(), m_symbols, this);
    m_currentDataDialog = &dialog;
    dialog.exec();
    m_currentDataDialog = nullptr;
}

void CMainFrame::InterfaceCommandHandler()
{
    if (!m_actions[InterfaceCommand]->isEnabled())
        return;
    if (!RunInterfaceDialog(*m_app->Proxy(), true, this))
        m_ended = true;
}

void CMainFrame::PressureCommandHandler()
{
    int pascal = m_app->AmbientPressure().GetAmbientPressure();
    if (RunSetPressureDialog(pascal, this))
        m_app->AmbientPressure().SetAmbientPressure(pascal);
}
