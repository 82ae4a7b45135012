// Turns a menu of the resource library into menus of the desktop: every command item
// becomes an action named "c<command>" whose status-bar prompt is the first line of the
// command's text, with the key of the accelerator table written beside it. F1 on a highlighted
// item opens the user manual at that command's section.
#pragma once

#include "shell/MenuResource.h"

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class CMenuBuilder
{
public:
    // `onAction` is called for every command action created (to connect and register it);
    // `onShow` whenever one of the built menus is about to open.
    CMenuBuilder(std::vector<AcceleratorResource> accelerators,
                 std::function<void(QAction*, int command)> onAction, std::function<void()> onShow);

    void FillMenuBar(QMenuBar& bar, const MenuResource& menu) const;
    // A context menu from `popup`, owned by `parent`.
    QMenu* BuildPopup(const MenuItemResource& popup, QWidget* parent) const;

private:
    void FillMenu(QMenu& menu, const MenuItemResource& popup) const;

    std::vector<AcceleratorResource> m_accelerators;
    std::function<void(QAction*, int)> m_onAction;
    std::function<void()> m_onShow;
};
