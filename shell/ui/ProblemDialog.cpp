// The problem dialog; see ProblemDialog.h.
#include "shell/ui/ProblemDialog.h"

#include "ResourceIds.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

// Shows a failure's message in a modal dialog and keeps its log hidden until the user asks for it.
// ShowProblem builds the dialog on the stack and blocks in exec() until it is closed. The controls
// are looked up one by one in a loaded layout, so a missing control costs its own function and not
// the whole dialog.
CProblemDialog::CProblemDialog(const QString& message, const QString& log, QWidget* parent)
    : QDialog(parent), m_message(message), m_log(log)
{
    QWidget* form = LoadDialogLayout(IddProblem, this);
    // The dialog then stays empty and m_logField stays null, which ShowDetails checks for.
    if (form == nullptr)
        return;
    if (auto* icon = Control<QLabel>(form, IdcProblemIcon))
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    if (auto* text = Control<QLabel>(form, IdcProblemText))
        text->setText(message);
    m_logField = Control<QPlainTextEdit>(form, IdcProblemLogField);
    if (m_logField != nullptr) {
        m_logField->setPlainText(log.isEmpty() ? QStringLiteral("No Exceptions Logged(!)") : log);
        m_logField->setEnabled(false);
        m_logField->hide();
    }
    if (auto* details = Control<QPushButton>(form, IdcProblemDetails))
        connect(details, &QPushButton::clicked, this, &CProblemDialog::ShowDetails);
    if (auto* copy = Control<QPushButton>(form, IdcProblemCopy))
        connect(copy, &QPushButton::clicked, this, &CProblemDialog::CopyToClipboard);
    if (auto* close = Control<QPushButton>(form, IdcOk))
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(DialogUnitsToPixels(this, {366, 108}));
}

void CProblemDialog::ShowDetails()
{
    if (m_logField == nullptr)
        return;
    m_logField->setEnabled(true);
    m_logField->setPlainText(m_log.isEmpty() ? QStringLiteral("No Exceptions Logged(!)") : m_log);
    m_logField->show();
    // 268 units of height against 108 before: the 160 extra make room for the log.
    resize(DialogUnitsToPixels(this, {366, 268}));
}

void CProblemDialog::CopyToClipboard()
{
    // Takes m_log and not the field's text, so an empty log adds nothing after the line break and
    // the placeholder is not copied.
    QApplication::clipboard()->setText(m_message + QStringLiteral("\r\n") + m_log);
}

void CProblemDisplay::ShowProblem(const QString& message, const QString& log)
{
    CProblemDialog dialog(message, log, QApplication::activeWindow());
    dialog.exec();
}
