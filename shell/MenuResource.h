// Menus and accelerator tables of the resource library. A menu is written the way the
// program's menus have always been written, one statement a line:
//
//     POPUP "&Measurement"
//     BEGIN
//         MENUITEM "&Start Recording...", 32822
//         MENUITEM SEPARATOR
//     END
//
// An accelerator table holds one "key sequence, command id" pair a line ("Ctrl+O, 57601").
// Lines starting with "//" are comments. Texts are in double quotes; a quote inside a text is
// written twice.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

struct MenuItemResource
{
    QString text;    // empty for a separator
    int command = 0; // 0 for a popup or a separator
    bool separator = false;
    std::vector<MenuItemResource> items; // the items of a popup

    bool IsPopup() const { return !separator && command == 0; }
};

// A menu: its top-level popups in order (the main menu's titles, or the context menus of a
// context-menu resource by position).
struct MenuResource
{
    std::vector<MenuItemResource> popups;

    // The popup at `position`, or nullptr.
    const MenuItemResource* Popup(std::size_t position) const
    {
        return position < popups.size() ? &popups[position] : nullptr;
    }
};

struct AcceleratorResource
{
    QString keys; // a portable key sequence text, e.g. "Ctrl+O", "F1"
    int command = 0;
};

// Parses menu text. A mistake throws a CFlowException naming the line, because a program
// with a broken menu resource cannot offer its commands.
MenuResource ParseMenuResource(QStringView text);
std::vector<AcceleratorResource> ParseAcceleratorResource(QStringView text);

// Menu `id` (":/menus/<id>.menu") and accelerator table `id` (":/accelerators/<id>.acc") of
// the loaded resource library; a missing resource throws a CFlowException.
MenuResource LoadMenuResource(int id);
std::vector<AcceleratorResource> LoadAcceleratorResource(int id);
