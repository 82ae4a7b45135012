// The Exit Program dialog; see ExitProgramDialog.h.
#include "mainwnd/ui/ExitProgramDialog.h"

#include "ResourceIds.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

// Asks whether to end the program and answers Yes by itself when the countdown runs out. The
// constructor tolerates a layout that fails to load: m_text then stays null, and CountDown still
// works without a text to update.
CExitProgramDialog::CExitProgramDialog(const QString& applicationTitle, QWidget* parent)
    : QDialog(parent)
{
    QWidget* form = LoadDialogLayout(IddExitProgram, this);
    setWindowTitle(FormatString(IdsExit, applicationTitle));
    if (form == nullptr)
        return;
    if (auto* icon = form->findChild<QLabel*>(QStringLiteral("icon")))
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    if (auto* field = Control<QLabel>(form, IdcExitProgramField))
        field->clear();
    m_text = Control<QLabel>(form, IdcExitProgramText);
    if (auto* yes = Control<QPushButton>(form, IdcExitProgramYes))
        connect(yes, &QPushButton::clicked, this, &CExitProgramDialog::accept);
    if (auto* no = Control<QPushButton>(form, IdcExitProgramNo))
        connect(no, &QPushButton::clicked, this, &CExitProgramDialog::reject);
    ShowCountdown();
}

bool CExitProgramDialog::CountDown()
{
    // The 30th tick accepts: the text starts at 29, the 29th tick lowers m_countdown to 1 and
    // shows 0, and the next one closes the dialog. The return comes before ShowCountdown, which
    // would otherwise show -1.
    if (--m_countdown <= 0) {
        accept();
        return false;
    }
    ShowCountdown();
    return true;
}

void CExitProgramDialog::ShowCountdown()
{
    // The next tick comes within the second, so the text counts the whole seconds left
    // after it.
    if (m_text != nullptr)
        m_text->setText(FormatString(IdsExitNowCountdown, QString::number(m_countdown - 1)));
}
