// The Axis Assignment and Format dialog; see FormatDialog.h.
#include "graph/ui/FormatDialog.h"

#include "ResourceIds.h"
#include "graph/ViewArrangement.h"
#include "graph/ui/AdvBitmapButton.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Columns of an axis list, with their header and tooltip texts.
enum Column
{
    // The values are table column numbers and also the indexes into kHeaders and kTooltips, so a
    // new or moved column needs its entry at the same place in both arrays.
    PanelColumn,
    LogarithmicColumn,
    ChannelColumn,
    UpperColumn,
    LowerColumn,
    ColumnCount
};
constexpr unsigned kHeaders[ColumnCount] = {IdsFormatPanelColumn, IdsFormatLogarithmicColumn,
                                            IdsFormatChannelsColumn, IdsFormatUpperLimitColumn,
                                            IdsFormatLowerLimitColumn};
constexpr unsigned kTooltips[ColumnCount] = {IdsPanelNumber, IdsLogarithmicAxis, IdsChannelsAxis,
                                             IdsUpperLimitLine, IdsLowerLimitLine};

// Control ids of a side: list, arrow, Delete Channel, Delete Axis, Delete All, and the grid
// check box of that side.
constexpr int kLeftIds[6] = {IdcAxisAssignmentLeftList,          IdcAxisAssignmentLeftArrow,
                             IdcAxisAssignmentLeftDeleteChannel, IdcAxisAssignmentLeftDeleteAxis,
                             IdcAxisAssignmentLeftDeleteAll,     IdcAxisAssignmentLeftGrid};
// Must keep the order of kLeftIds: SetUpList reads either array by index, and the constructor
// takes the grid check box from index 5.
constexpr int kRightIds[6] = {IdcAxisAssignmentRightList,          IdcAxisAssignmentRightArrow,
                              IdcAxisAssignmentRightDeleteChannel, IdcAxisAssignmentRightDeleteAxis,
                              IdcAxisAssignmentRightDeleteAll,     IdcAxisAssignmentRightGrid};

// Without the ItemIsUserCheckable flag Qt does not flip a check box by itself. A click goes
// through CellClicked to m_assignment, and ShowFlags then shows the stored state, so the table
// cannot drift from the arrangement.
QTableWidgetItem* Cell(const QString& text = {})
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Giving a cell a check state is also what makes its box appear; cells never passed here show
// none. The cell must already exist, which FillRows ensures by creating the whole row first.
void SetCheck(QTableWidget* table, int row, int column, bool on)
{
    table->item(row, column)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// The channel list is kept by reference, so it has to outlive the dialog. Edits go to m_assignment
// and leave the caller only through Result.
CFormatDialog::CFormatDialog(const ViewLayout& current, const IViewChannels& channels,
                             QWidget* parent)
    : QDialog(parent), m_assignment(current, channels), m_channels(channels)
{
    QWidget* form = LoadDialogLayout(IddAxisAssignment, this);
    m_available = Control<QListWidget>(form, IdcAxisAssignmentAvailable);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!channels.IsChannelOn(ch))
            continue;
        auto* item = new QListWidgetItem(channels.GetChannelName(ch), m_available);
        // Channels that are off are left out, so a list row is not a channel number. With channels
        // 0 and 2 on, row 1 stands for channel 2; SelectedChannel reads the number back from this
        // role.
        item->setData(Qt::UserRole, ch);
    }
    m_available->setCurrentRow(0);
    connect(m_available, &QListWidget::currentRowChanged, this, &CFormatDialog::UpdateButtons);

    SetUpList(LeftSide, form, kLeftIds);
    SetUpList(RightSide, form, kRightIds);
    m_grid[LeftSide] = Control<QCheckBox>(form, kLeftIds[5]);
    m_grid[RightSide] = Control<QCheckBox>(form, kRightIds[5]);
    m_grid[2] = Control<QCheckBox>(form, IdcAxisAssignmentTimeGrid);
    // The boxes get their initial state before toggled is connected, so filling the dialog does
    // not count as an edit.
    for (int k = 0; k < GridCount; ++k) {
        m_grid[k]->setChecked(current.grid[k] != 0);
        connect(m_grid[k], &QCheckBox::toggled, this,
                [this, k](bool on) { m_assignment.SetGrid(k, on); });
    }

    // These two buttons change flags but not the set of rows, so refreshing the check boxes is
    // enough and the selection in both lists stays. The init capture copies the value, because the
    // lambda outlives the loop and C++17 cannot capture a structured binding by name.
    for (const auto& [id, on] : {std::pair{IdcAxisAssignmentAllLimits, true},
                                 std::pair{IdcAxisAssignmentNoLimits, false}}) {
        connect(Control<QPushButton>(form, id), &QPushButton::clicked, this, [this, on = on] {
            m_assignment.SetAllLimits(on);
            ShowFlags(LeftSide);
            ShowFlags(RightSide);
        });
    }
    connect(Control<QPushButton>(form, IdcOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(form, IdcCancel), &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

// Prepares one side in a fixed order: find the controls, format the table, connect the signals,
// and fill the rows last. The same code serves both sides; the lambdas capture the side by value.
void CFormatDialog::SetUpList(int side, QWidget* form, const int (&ids)[6])
{
    AxisList& list = m_lists[side];
    list.table = Control<QTableWidget>(form, ids[0]);
    list.deleteChannel = Control<QPushButton>(form, ids[2]);
    list.deleteAxis = Control<QPushButton>(form, ids[3]);
    list.deleteAll = Control<QPushButton>(form, ids[4]);
    // UpdateButtons takes a null note as the sign that a side is not set up yet, so a form without
    // this label would leave the side's buttons without updates.
    list.note = form->findChild<QLabel*>(side == LeftSide ? QStringLiteral("leftNote")
                                                          : QStringLiteral("rightNote"));

    const bool left = side == LeftSide;
    CAdvBitmapButton::Setup(ids[1], form, {left ? 110 : 112, 0, 0, left ? 109 : 111},
                            {true, -1, 2, 1, 2});
    list.arrow = Control<QPushButton>(form, ids[1]);
    // Kept because UpdateButtons replaces the tooltip with the reason a channel cannot be added
    // and has to restore it afterwards.
    list.arrowTip = list.arrow->toolTip();

    QTableWidget* table = list.table;
    table->setColumnCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        auto* header = new QTableWidgetItem(LoadString(kHeaders[c]));
        header->setToolTip(LoadString(kTooltips[c]));
        table->setHorizontalHeaderItem(c, header);
    }
    table->verticalHeader()->hide();
    // Selection covers the whole row, but the table still has a current column, and the Space key
    // in eventFilter depends on it.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    // Tab leaves the list; the arrow keys move between rows and columns.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    QHeaderView* header = table->horizontalHeader();
    header->setHighlightSections(false);
    // A check box must fit into the narrow columns whose header is one letter.
    const int checkWidth = table->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12;
    // The wider of header and check box wins: with a 13 pixel indicator the box needs 25, so a
    // header hint of 18 gives 25 and one of 30 gives 30.
    for (int c : {PanelColumn, LogarithmicColumn, UpperColumn})
        header->resizeSection(c, std::max(header->sectionSizeHint(c), checkWidth));
    // Takes the width of the upper limit column rather than its own hint, so that the two limit
    // columns look alike. It must follow the loop that sets that width.
    header->resizeSection(LowerColumn, header->sectionSize(UpperColumn));
    header->setSectionResizeMode(ChannelColumn, QHeaderView::Stretch);
    // With this on, the last column would stretch as well and lose the width just set; the channel
    // column alone takes up the spare room.
    header->setStretchLastSection(false);

    // The filter sees a key before the table does, which lets Space toggle a box instead of acting
    // on the selection.
    table->installEventFilter(this);
    connect(table, &QTableWidget::cellClicked, this,
            [this, side](int row, int column) { CellClicked(side, row, column); });
    connect(table, &QTableWidget::currentCellChanged, this, &CFormatDialog::UpdateButtons);
    connect(list.arrow, &QPushButton::clicked, this, [this, side] { AddSelected(side); });
    connect(list.deleteChannel, &QPushButton::clicked, this, [this, side] {
        // The row is read before the deletion and selected again after it, so the following entry
        // moves under the selection. The button is enabled only for rows above 0, which keeps the
        // row for a new axis out of reach.
        const int row = m_lists[side].table->currentRow();
        m_assignment.DeleteChannel(side, row);
        FillRows(side, row);
    });
    connect(list.deleteAxis, &QPushButton::clicked, this, [this, side] {
        const int row = m_lists[side].table->currentRow();
        m_assignment.DeleteAxis(side, row);
        FillRows(side, row);
    });
    connect(list.deleteAll, &QPushButton::clicked, this, [this, side] {
        m_assignment.DeleteAll(side);
        FillRows(side, 0);
    });
    // Comes last because it ends in UpdateButtons, which uses the controls, the note and the saved
    // arrow tooltip of this side.
    FillRows(side, 0);
}

// Rebuilds the table from m_assignment. Table row r is entry r of Rows(side), and the handlers
// pass table rows straight back to m_assignment, so this must run after every change that adds or
// removes rows. At least one row is required, or the clamp below would have an upper bound of -1.
void CFormatDialog::FillRows(int side, int selectRow)
{
    QTableWidget* table = m_lists[side].table;
    const std::vector<AxisRow> rows = m_assignment.Rows(side);
    const ViewLayout& layout = m_assignment.Layout();
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const AxisRow& row = rows[std::size_t(r)];
        for (int c = 0; c < ColumnCount; ++c)
            table->setItem(r, c, Cell());
        // A negative panel marks the row for a new axis. It has no place in the layout arrays, so
        // it must be left before they are indexed.
        if (row.panel < 0) {
            table->item(r, ChannelColumn)->setText(LoadString(IdsNew));
            continue;
        }
        // The panel number stands on the first row of an axis only, and counts from 1 for the
        // user: panel 0 is shown as 1.
        if (row.first)
            table->item(r, PanelColumn)->setText(QString::number(row.panel + 1));
        table->item(r, ChannelColumn)
            ->setText(m_channels.GetChannelName(layout.channel[row.panel][side][row.position]));
    }
    ShowFlags(side);
    // The column is kept so that Space goes on acting on the same kind of box. A table without a
    // current cell reports -1, which becomes column 0.
    const int column = std::max(table->currentColumn(), 0);
    // After a deletion the old row may lie past the end: row 4 selected with four rows left gives
    // row 3.
    table->setCurrentCell(std::clamp(selectRow, 0, table->rowCount() - 1), column);
    // Needed besides the currentCellChanged connection: if the current cell stays the same no
    // signal comes, though the row's content may have changed.
    UpdateButtons();
}

// Refreshes the check boxes alone and leaves texts, rows and selection as they are. The table must
// already hold the rows of m_assignment, since both are walked with the same index.
void CFormatDialog::ShowFlags(int side)
{
    QTableWidget* table = m_lists[side].table;
    const std::vector<AxisRow> rows = m_assignment.Rows(side);
    const ViewLayout& layout = m_assignment.Layout();
    // Starts at 1 because row 0 is the one for a new axis, which has no panel to look up and shows
    // no boxes.
    for (int r = 1; r < int(rows.size()); ++r) {
        const AxisRow& row = rows[std::size_t(r)];
        // The scale type is stored per panel and side, so it gets one box, on the first row of the
        // axis. The limit lines are stored per position and get a box on each row.
        if (row.first)
            SetCheck(table, r, LogarithmicColumn, layout.logarithmic[row.panel][side] != 0);
        SetCheck(table, r, UpperColumn,
                 layout.showUpperLimitLine[row.panel][side][row.position] != 0);
        SetCheck(table, r, LowerColumn,
                 layout.showLowerLimitLine[row.panel][side][row.position] != 0);
    }
}

// Gives the channel number kept in the item, or -1 when nothing is selected, for instance when no
// channel is on.
int CFormatDialog::SelectedChannel() const
{
    const QListWidgetItem* item = m_available->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void CFormatDialog::UpdateButtons()
{
    const int ch = SelectedChannel();
    for (int side = 0; side < 2; ++side) {
        AxisList& list = m_lists[side];
        if (list.note == nullptr)
            continue; // the other side is still being set up
        const int row = list.table->currentRow();
        // The row for a new axis remains even on an empty side, so more than one row means there
        // is something to delete. The two tests below also cover a current row of -1.
        list.deleteAll->setEnabled(list.table->rowCount() > 1);
        list.deleteAxis->setEnabled(row > 0);
        list.deleteChannel->setEnabled(row > 0);

        // A full axis or a full set of panels is said when the user tries.
        const AddCheck check = m_assignment.CheckAdd(side, row, ch);
        // The two full cases keep the arrow enabled because AddSelected answers them with a
        // message; a wrong unit or a channel already on the axis disables it and is explained in
        // the note.
        list.arrow->setEnabled(check == AddCheck::Allowed || check == AddCheck::AxisFull ||
                               check == AddCheck::NoFreePanel);
        QString note;
        if (check == AddCheck::OtherUnit) {
            // The message compares the selected channel's unit with that of the channel on the
            // selected row, which stands for its axis.
            const AxisRow target = m_assignment.Rows(side)[std::size_t(row)];
            const int shown = m_assignment.Layout().channel[target.panel][side][target.position];
            note = FormatString(IdsAxisUnitMismatch,
                                {m_channels.GetChannelName(ch), m_channels.GetUnitSymbol(ch),
                                 m_channels.GetUnitSymbol(shown)});
        } else if (check == AddCheck::OnAxis) {
            note = FormatString(IdsChannelOnAxisAlready, m_channels.GetChannelName(ch));
        }
        list.note->setText(note);
        list.arrow->setToolTip(note.isEmpty() ? list.arrowTip : note);
    }
}

// Asks CheckAdd again, since the arrow can be pressed while the axis or the set of panels is full.
// Those two cases end in a message and change nothing.
void CFormatDialog::AddSelected(int side)
{
    const int row = m_lists[side].table->currentRow();
    const int ch = SelectedChannel();
    switch (m_assignment.CheckAdd(side, row, ch)) {
    case AddCheck::NoFreePanel:
        QMessageBox::information(this, windowTitle(),
                                 FormatString(IdsMaximumNumberPanels, QString::number(MaxPanels)));
        return;
    case AddCheck::AxisFull:
        QMessageBox::information(
            this, windowTitle(),
            FormatString(IdsMaximumNumberChannels, QString::number(MaxAxisChannels)));
        return;
    default:
        break;
    }
    // The result is the row to select after the rebuild; a negative one means the table is left as
    // it is.
    const int shownAt = m_assignment.Add(side, row, ch);
    if (shownAt >= 0)
        FillRows(side, shownAt);
}

// Shared by mouse clicks and the Space key. Clicks on the panel and channel columns change no flag
// and return early; the others change flags only, so ShowFlags is enough.
void CFormatDialog::CellClicked(int side, int row, int column)
{
    switch (column) {
    case LogarithmicColumn:
        m_assignment.ToggleLogarithmic(side, row);
        break;
    case UpperColumn:
        m_assignment.ToggleUpperLimit(side, row);
        break;
    case LowerColumn:
        m_assignment.ToggleLowerLimit(side, row);
        break;
    default:
        return;
    }
    ShowFlags(side);
}

bool CFormatDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Space toggles the check box in the current column of the selected row, as a click does.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        for (int side = 0; side < 2; ++side) {
            QTableWidget* table = m_lists[side].table;
            if (watched == table) {
                CellClicked(side, table->currentRow(), table->currentColumn());
                // Ends the event here, so the table does not handle the same key press a second
                // time.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

ViewLayout CFormatDialog::Result() const
{
    return m_assignment.Result();
}

bool RunFormatDialog(const ViewLayout& current, const IViewChannels& channels, ViewLayout& edited,
                     QWidget* parent)
{
    CFormatDialog dialog(current, channels, parent);
    // Cancel returns before `edited` is written, so the caller's value is untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edited = dialog.Result();
    return true;
}
