// The Axis Assignment and Format dialog (5028): the left and right value axes of a view's
// panels with their channels, limit lines and scale types, and the three grids. It edits a
// copy of the view's arrangement; the view rebuilds its panels from the result after OK.
#pragma once

#include "graph/AxisAssignment.h"

#include <QDialog>

class IViewChannels;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class CFormatDialog : public QDialog
{
public:
    CFormatDialog(const ViewLayout& current, const IViewChannels& channels, QWidget* parent);

    // The arrangement to apply: see CAxisAssignment::Result.
    ViewLayout Result() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls of one side.
    struct AxisList
    {
        QTableWidget* table = nullptr;
        QPushButton* arrow = nullptr;
        QPushButton* deleteChannel = nullptr;
        QPushButton* deleteAxis = nullptr;
        QPushButton* deleteAll = nullptr;
        QLabel* note = nullptr; // why the selected channel cannot go on the selected axis
        QString arrowTip;
    };

    void SetUpList(int side, QWidget* form, const int (&ids)[6]);
    void FillRows(int side, int selectRow);
    void ShowFlags(int side);
    void UpdateButtons();
    void AddSelected(int side);
    void CellClicked(int side, int row, int column);
    int SelectedChannel() const;

    CAxisAssignment m_assignment;
    const IViewChannels& m_channels;
    QListWidget* m_available = nullptr;
    AxisList m_lists[2];
    QCheckBox* m_grid[GridCount] = {};
};

// Runs the dialog on the view's arrangement `current`. On OK `edited` receives the new
// arrangement (its panel count, active panel, lists, flags and grids) and the result is true.
bool RunFormatDialog(const ViewLayout& current, const IViewChannels& channels, ViewLayout& edited,
                     QWidget* parent);
