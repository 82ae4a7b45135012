// The Current Data Bar page; see DataBarPage.h.
#include "mainwnd/ui/DataBarPage.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "mainwnd/DataBarChoice.h"
#include "shell/ui/DialogLayout.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Lets the user choose channels and their order with two lists: the channels that are switched on,
// and the ones the bar shows. List items carry their channel number under Qt::UserRole, and the
// duplicate test and the result read that number, not the text. Adding and deleting end in
// UpdateButtons, which works out the button states afresh from both lists. Values() reads the
// result from the visible list and the width buttons. An entry's position in this array is its
// mode number, so the order must not change.
constexpr int kWidthControls[] = {IdcCurrentDataSmall, IdcCurrentDataNormal, IdcCurrentDataWide};

QListWidgetItem* ChannelItem(const CChannelConfig& config, int channel)
{
    auto* item = new QListWidgetItem(config.GetChannelName(channel));
    item->setData(Qt::UserRole, channel);
    return item;
}

int ChannelOf(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toInt();
}

} // namespace

CDataBarPage::CDataBarPage(const CChannelConfig& config, QWidget* parent) : QWidget(parent)
{
    QWidget* form = LoadDialogLayout(IddCurrentDataBar, this);
    m_available = Control<QListWidget>(form, IdcCurrentDataAvailable);
    m_visible = Control<QListWidget>(form, IdcCurrentDataVisible);
    m_insert = Control<QPushButton>(form, IdcCurrentDataInsert);
    m_append = Control<QPushButton>(form, IdcCurrentDataAppend);
    m_selectAll = Control<QPushButton>(form, IdcCurrentDataSelectAll);
    m_delete = Control<QPushButton>(form, IdcCurrentDataDelete);
    m_deleteAll = Control<QPushButton>(form, IdcCurrentDataDeleteAll);
    m_width = new QButtonGroup(this);
    for (int mode = 0; mode < int(std::size(kWidthControls)); ++mode)
        m_width->addButton(Control<QRadioButton>(form, kWidthControls[mode]), mode);

    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (config.IsChannelOn(ch))
            m_available->addItem(ChannelItem(config, ch));
    }
    // Slots are read in their saved order, so the row number in this list is the position in the
    // bar.
    for (int slot = 0; slot < config.GetDataBarCount(); ++slot)
        m_visible->addItem(ChannelItem(config, config.GetDataBarChannel(slot)));
    m_available->setCurrentRow(0);
    m_visible->setCurrentRow(0);
    // A mode the page does not know (a damaged file) shows as the default, wide.
    const int mode = config.GetDataBarMode();
    m_width->button(mode >= 0 && mode <= 2 ? mode : 2)->setChecked(true);

    // The signals are connected after the lists are filled, so filling them does not run
    // UpdateButtons; the direct call at the end sets the first state.
    connect(m_insert, &QPushButton::clicked, this, &CDataBarPage::Insert);
    connect(m_append, &QPushButton::clicked, this, &CDataBarPage::Append);
    connect(m_selectAll, &QPushButton::clicked, this, &CDataBarPage::SelectAll);
    connect(m_delete, &QPushButton::clicked, this, &CDataBarPage::Delete);
    connect(m_deleteAll, &QPushButton::clicked, this, &CDataBarPage::DeleteAll);
    connect(m_available, &QListWidget::currentRowChanged, this, &CDataBarPage::UpdateButtons);
    connect(m_visible, &QListWidget::currentRowChanged, this, &CDataBarPage::UpdateButtons);
    UpdateButtons();
}

DataBarPageValues CDataBarPage::Values() const
{
    // checkedId() is -1 when no radio button is checked; that becomes mode 0.
    DataBarPageValues values{{}, std::max(m_width->checkedId(), 0)};
    for (int row = 0; row < m_visible->count(); ++row)
        values.channels.push_back(ChannelOf(m_visible->item(row)));
    return values;
}

// The new row goes above the selected one, which moves down and stays selected, so repeated
// inserts keep their order: X then Y before B in A, B gives A, X, Y, B.
void CDataBarPage::Insert()
{
    AddSelected(m_visible->currentRow());
}

void CDataBarPage::Append()
{
    AddSelected(m_visible->count());
}

void CDataBarPage::AddSelected(int row)
{
    const QListWidgetItem* chosen = m_available->currentItem();
    // This check keeps the list free of duplicates and within DataBarCapacity even if a button
    // state were out of date.
    if (chosen == nullptr || IsVisible(ChannelOf(chosen)) || m_visible->count() >= DataBarCapacity)
        return;
    m_visible->insertItem(row, chosen->clone());
    // The selection steps on so that repeated clicks add consecutive channels. It stops at the
    // end: with 5 rows, row 4 gives min(5, 4) = 4.
    m_available->setCurrentRow(std::min(m_available->currentRow() + 1, m_available->count() - 1));
    AfterAdding();
}

// Replaces the visible list, including any order the user had made, with the first channels of the
// available list up to DataBarCapacity.
void CDataBarPage::SelectAll()
{
    m_visible->clear();
    for (int row = 0; row < m_available->count() && row < DataBarCapacity; ++row)
        m_visible->addItem(m_available->item(row)->clone());
    AfterAdding();
}

void CDataBarPage::AfterAdding()
{
    if (m_visible->currentRow() < 0)
        m_visible->setCurrentRow(0);
    UpdateButtons();
}

void CDataBarPage::Delete()
{
    const int row = m_visible->currentRow();
    if (row < 0)
        return;
    // takeItem() hands ownership to the caller, so the item must be deleted here.
    delete m_visible->takeItem(row);
    // Selects the row that moved up, or the new last one: deleting row 2 of 3 selects row 1. An
    // emptied list gives -1, no selection.
    m_visible->setCurrentRow(std::min(row, m_visible->count() - 1));
    UpdateButtons();
}

void CDataBarPage::DeleteAll()
{
    m_visible->clear();
    UpdateButtons();
}

void CDataBarPage::UpdateButtons()
{
    const QListWidgetItem* chosen = m_available->currentItem();
    const DataBarButtons buttons = DataBarButtonsFor({
        .availableCount = m_available->count(),
        .visibleCount = m_visible->count(),
        .availableSelected = chosen != nullptr,
        .selectedIsVisible = chosen != nullptr && IsVisible(ChannelOf(chosen)),
        .visibleSelected = m_visible->currentRow() >= 0,
    });
    m_insert->setEnabled(buttons.insert);
    m_append->setEnabled(buttons.append);
    m_selectAll->setEnabled(buttons.selectAll);
    m_delete->setEnabled(m_visible->currentRow() >= 0);
    m_deleteAll->setEnabled(m_visible->count() > 0);
}

bool CDataBarPage::IsVisible(int channel) const
{
    for (int row = 0; row < m_visible->count(); ++row) {
        if (ChannelOf(m_visible->item(row)) == channel)
            return true;
    }
    return false;
}
