// "What's This?" help; see ContextHelp.h.
#include "mainwnd/ui/ContextHelp.h"

#include "shell/ui/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// The command of a program action: its data (toolbar buttons) or its name "c<id>" (menus).
int CommandOf(const QAction* action)
{
    if (action == nullptr)
        return 0;
    if (const int command = action->data().toInt(); command > 0)
        return command;
    bool ok = false;
    const int command = action->objectName().mid(1).toInt(&ok);
    return ok && action->objectName().startsWith(u'c') ? command : 0;
}

} // namespace

void CContextHelpMode::Begin()
{
    if (m_active)
        return;
    m_active = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void CContextHelpMode::End()
{
    m_active = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool CContextHelpMode::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        End();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    // The menu bar opens its menus as usual: their items are what the user wants to ask about.
    if (qobject_cast<QMenuBar*>(watched) != nullptr)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        return qobject_cast<QMenu*>(watched) != nullptr || qobject_cast<QToolButton*>(watched);
    int command = 0;
    if (auto* button = qobject_cast<QToolButton*>(watched))
        command = CommandOf(button->defaultAction());
    else if (auto* menu = qobject_cast<QMenu*>(watched))
        command = CommandOf(menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    else if (!watched->isWidgetType())
        return false;
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    End();
    ShowHelp(command);
    return true;
}
