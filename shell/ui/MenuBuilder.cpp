// Menus of the desktop from the resource library's menus; see MenuBuilder.h.
#include "shell/ui/MenuBuilder.h"

#include "shell/Messages.h"
#include "shell/ui/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// F1 on a highlighted menu item opens the user manual at the section of its command.
class MenuHelpKey : public QObject
{
public:
    explicit MenuHelpKey(QMenu& menu) : QObject(&menu), m_menu(menu)
    {
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        const QAction* action = m_menu.activeAction();
        bool ok = false;
        const int command = action != nullptr ? action->objectName().mid(1).toInt(&ok) : 0;
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ShowHelp(ok ? command : 0);
        return true;
    }

private:
    QMenu& m_menu;
};

} // namespace

CMenuBuilder::CMenuBuilder(std::vector<AcceleratorResource> accelerators,
                           std::function<void(QAction*, int)> onAction,
                           std::function<void()> onShow)
    : m_accelerators(std::move(accelerators)), m_onAction(std::move(onAction)),
      m_onShow(std::move(onShow))
{
}

void CMenuBuilder::FillMenuBar(QMenuBar& bar, const MenuResource& menu) const
{
    for (const MenuItemResource& popup : menu.popups) {
        QMenu* submenu = bar.addMenu(popup.text);
        FillMenu(*submenu, popup);
    }
}

QMenu* CMenuBuilder::BuildPopup(const MenuItemResource& popup, QWidget* parent) const
{
    auto* menu = new QMenu(popup.text, parent);
    FillMenu(*menu, popup);
    return menu;
}

void CMenuBuilder::FillMenu(QMenu& menu, const MenuItemResource& popup) const
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [onShow = m_onShow] { onShow(); });
    new MenuHelpKey(menu);
    for (const MenuItemResource& item : popup.items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (item.IsPopup()) {
            FillMenu(*menu.addMenu(item.text), item);
            continue;
        }
        QString text = item.text;
        // The key is shown beside the text only; the accelerator itself belongs to the window,
        // so that it works while the menu is closed and is never registered twice.
        for (const AcceleratorResource& accelerator : m_accelerators)
            if (accelerator.command == item.command) {
                text += u'\t' + QKeySequence(accelerator.keys).toString(QKeySequence::NativeText);
                break;
            }
        QAction* action = menu.addAction(text);
        action->setObjectName(QStringLiteral("c%1").arg(item.command));
        action->setStatusTip(LoadString(unsigned(item.command)).section(u'\n', 0, 0));
        m_onAction(action, item.command);
    }
}
