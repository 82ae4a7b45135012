// The copy command; see CopyCommand.h.
#include "recording/ui/CopyCommand.h"

#include "ResourceIds.h"
#include "channels/Windows1252.h"
#include "recording/CopyText.h"
#include "recording/ui/CopySheet.h"
#include "shell/ExceptionTools.h"
#include "shell/Logger.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace {

// The progress of a long copy in the status bar.
class CStatusProgress : public ICopyProgress
{
public:
    explicit CStatusProgress(const std::function<void(const QString&)>& showStatus)
        : m_showStatus(showStatus)
    {
    }
    void ShowProgress(int percent) override
    {
        m_showStatus(FormatString(IdsCopyingIntoClipboard, QString::number(percent)));
    }
    void ProcessEvents() override { QCoreApplication::processEvents(); }

private:
    const std::function<void(const QString&)>& m_showStatus;
};

// While the copy handles the window messages, the user's input other than ESC is dropped: a
// command given now (closing the window or the document, another copy) would act on the
// document whose mapped rows the copy is reading.
class CInputHold : public QObject
{
public:
    CInputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~CInputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return event->spontaneous() && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return event->spontaneous();
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            event->ignore();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

// The wait cursor while the copy runs, whichever way it ends.
class CWaitCursor
{
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace

void RunCopyCommand(CLoggerDoc& doc, const bool (&initiallyChecked)[ChannelCount],
                    const std::function<void(const QString&)>& showStatus, QWidget* parent)
{
    CCopySheet sheet(doc, initiallyChecked, parent);
    if (sheet.exec() != QDialog::Accepted)
        return;
    const CopyChoice& choice = sheet.Choice();
    const CLoggerApp* app = CLoggerApp::Instance();
    const NumberFormat numbers = app != nullptr ? app->Numbers() : NumberFormat{};
    CStatusProgress progress(showStatus);
    QByteArray text;
    bool copied = false;
    bool failed = false;
    {
        const CWaitCursor wait;
        const CInputHold hold;
        try {
            copied =
                BuildCopyText(doc, choice.from, choice.to, choice.columns, numbers, progress, text);
        } catch (const CException&) {
            // Logged where the text is built.
            failed = true;
        }
    }
    showStatus(QString());
    if (failed) {
        if (doc.Host() != nullptr)
            doc.Host()->ShowProblem(LoadString(IdsCannotCopyData));
        return;
    }
    // The text is in the program's 8-bit code page; the clipboard takes it as Unicode, so
    // that unit symbols such as "°C" reach the spreadsheet as they are.
    if (copied)
        QApplication::clipboard()->setText(
            FromWindows1252(text.constData(), std::size_t(text.size())));
}
