// What the device link, the live loop, the transfer of queued readings and the recording
// document ask of the main window.
#include "mainwnd/ui/MainFrm.h"

#include "device/ui/DeviceDialogs.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/CurrentDataDialog.h"
#include "mainwnd/ui/ExitProgramDialog.h"
#include "shell/ExceptionTools.h"
#include "shell/Logger.h"
#include "shell/ui/ProblemDialog.h"
#include "shell/ui/SplashWnd.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

// Turns requests from other parts of the program into actions on the main window's panes, dialogs,
// sound player and live loop. The data bar, current data dialog, exit dialog and progress dialog
// can be absent, and a request to one of them then does nothing or answers false. A progress run
// opens the dialog, steps it while polling for cancel, and closes it, which destroys it.
void CMainFrame::SetStatusText(const QString& text)
{
    // An empty text brings back the idle message instead of leaving the pane blank.
    m_panes[0]->setText(text.isEmpty() ? IdleMessage() : text);
    // Painted at once, so the text is seen even if the caller keeps the event loop waiting.
    m_panes[0]->repaint();
}

void CMainFrame::CloseSplash()
{
    ::CloseSplash();
}

void CMainFrame::ShowNotice(const QString& text)
{
    QMessageBox::information(this, QApplication::applicationDisplayName(), text);
}

void CMainFrame::ShowInterfaceDialog(CMeasuringDeviceProxy& proxy)
{
    RunInterfaceDialog(proxy, false, this);
}

ConnectChoice CMainFrame::AskAboutPortProblem(const QString& message, const QString& caption)
{
    QApplication::beep();
    QMessageBox::critical(this, caption, message);
    return RunCommunicationProblemDialog(this);
}

void CMainFrame::RequestExit()
{
    // Set before the close is queued, so the flag is already true when the close event arrives.
    m_ended = true;
    // Queued, so the caller can finish before the window closes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool CMainFrame::CountDownExitDialog()
{
    return m_exitDialog != nullptr && m_exitDialog->CountDown();
}

bool CMainFrame::HasDataBar() const
{
    return m_dataBar != nullptr;
}

void CMainFrame::RepaintDataBarTile(int slot, int, double value)
{
    if (m_dataBar)
        m_dataBar->UpdateTile(slot, value);
}

void CMainFrame::UpdateCurrentDataRow(int channel, double value)
{
    if (m_currentDataDialog)
        m_currentDataDialog->UpdateRow(channel, value);
}

void CMainFrame::PlaySound(const QString& file)
{
    m_sound.Play(file);
}

void CMainFrame::SetDownloading(bool downloading)
{
    m_liveLoop->SetDownloading(downloading);
}

void CMainFrame::SetPending(int pending)
{
    m_liveLoop->SetPending(pending);
}

void CMainFrame::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMainFrame::EndWaitCursor()
{
    // Qt stacks override cursors, so each call must match one BeginWaitCursor.
    QApplication::restoreOverrideCursor();
}

void CMainFrame::OpenProgress(int lower, int upper)
{
    // A dialog left from an earlier run is destroyed by this assignment.
    m_progress = std::make_unique<CTransmittingDataBlocksDialog>(this);
    m_progress->SetRange(lower, upper);
    m_progress->SetStep(1);
    m_progress->show();
}

void CMainFrame::StepProgress()
{
    if (m_progress)
        m_progress->StepIt();
}

bool CMainFrame::TestCancel()
{
    return m_progress && m_progress->TestCancel();
}

bool CMainFrame::Confirm(const QString& question)
{
    // Dismissing the box without a choice counts as No.
    return QMessageBox::question(this, QApplication::applicationDisplayName(), question) ==
           QMessageBox::Yes;
}

void CMainFrame::CloseProgress()
{
    m_progress.reset();
}

void CMainFrame::ShowProblem(const QString& message)
{
    ::ShowProblem(message);
}

void CMainFrame::ShowInformation(const QString& text)
{
    // The recording goes on while the message waits for someone to read it.
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                                text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("InformationBox"));
    // Nothing keeps a pointer to the box: it deletes itself when closed, or goes with its parent
    // window.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
