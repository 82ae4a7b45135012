// The Tool Bar page of the Options sheet (5042): the toolbar's buttons, picked from the
// command table, and their size. Every edit of the list shows on the toolbar at once; the
// size takes effect after OK.
#pragma once

#include "mainwnd/ToolbarState.h"

#include <QWidget>

class CAdvToolBar;
class QCheckBox;
class QLabel;
class QListWidget;

class CToolbarDialogPage : public QWidget
{
public:
    // Works on a copy of the toolbar's list and size. The Pressure command is offered only
    // when the device uses the ambient pressure; Calibrate never is.
    CToolbarDialogPage(CAdvToolBar& toolbar, bool offerPressure, QWidget* parent = nullptr);

    const std::vector<ButtonEntry>& Buttons() const { return m_buttons; }
    // 1 with "Large Buttons" checked, else 0.
    int ButtonSize() const;

    // The sheet closed: the toolbar gets the page's list after OK and the list it had when
    // the page was made after Cancel.
    void GiveToolbarItsList(bool accepted);

private:
    // The command table row of the selected command, or nullptr.
    const ToolbarCommandRow* SelectedCommand() const;
    void ShowDescription();
    void FillPositions(int select);
    void Changed(int select);
    void Insert();
    void Append();
    void Delete();
    void SetDefault();

    CAdvToolBar& m_toolbar;
    const std::vector<ButtonEntry> m_opened;
    std::vector<ButtonEntry> m_buttons;
    QListWidget* m_commands = nullptr;
    QListWidget* m_positions = nullptr;
    QLabel* m_description = nullptr;
    QCheckBox* m_large = nullptr;
};
