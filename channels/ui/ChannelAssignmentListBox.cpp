// The import wizard's assignment list; see ChannelAssignmentListBox.h.
#include "channels/ui/ChannelAssignmentListBox.h"

#include "ResourceIds.h"
#include "channels/ui/ChannelControls.h"
#include "channels/ui/ChannelSymbols.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyledItemDelegate>

namespace {

// Dialog layouts that name this control get it, not its Qt base class.
[[maybe_unused]] const bool kChannelAssignmentListBoxRegistered =
    RegisterControlClass<CChannelAssignmentListBox>();

constexpr int NameColumn = 0;
constexpr int ChannelColumn = 1;

// Edits the second column in a channel drop list.
class CAssignmentDelegate : public QStyledItemDelegate
{
public:
    explicit CAssignmentDelegate(CChannelAssignmentListBox* list)
        : QStyledItemDelegate(list), m_list(list)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* combo = new CChannelComboBox(parent);
        combo->SetChannels(m_list->Configuration(), m_list->Symbols(), m_list->Choices());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<CChannelComboBox*>(editor)->SetCurrentChannel(m_list->Assignment(index.row()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int ch = static_cast<CChannelComboBox*>(editor)->CurrentChannel();
        const int row = index.row();
        if (m_list->HolderOf(ch, row) < 0) {
            // At once: the editor also commits when a click on Next takes its focus, and the
            // page reads the rows right after.
            m_list->Choose(row, ch);
            return;
        }
        // The refusal waits until the drop list has closed: a message box taking the focus
        // from the open editor would make it commit once more.
        QMetaObject::invokeMethod(
            m_list, [list = m_list, row, ch] { list->Choose(row, ch); }, Qt::QueuedConnection);
    }

private:
    CChannelAssignmentListBox* m_list;
};

} // namespace

CChannelAssignmentListBox::CChannelAssignmentListBox(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    // The wizard page draws the column titles in a strip of its own above the list.
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemDelegateForColumn(ChannelColumn, new CAssignmentDelegate(this));
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
}

void CChannelAssignmentListBox::SetAssignments(const CChannelConfig& config,
                                               const CChannelSymbols& symbols,
                                               const QList<int>& channels, const QStringList& names,
                                               const QList<int>& assigned)
{
    m_config = &config;
    m_symbols = &symbols;
    m_channels = channels;
    clear();
    setIconSize(QSize(CChannelSymbols::kSmall, CChannelSymbols::kSmall));
    for (int row = 0; row < names.size(); ++row) {
        auto* item = new QTreeWidgetItem(this, {names[row]});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        Show(row, row < assigned.size() ? assigned[row] : -1);
    }
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

int CChannelAssignmentListBox::Assignment(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->data(ChannelColumn, Qt::UserRole).toInt() : -1;
}

QList<int> CChannelAssignmentListBox::Choices() const
{
    return QList<int>{-1} + m_channels;
}

bool CChannelAssignmentListBox::Choose(int row, int ch)
{
    if (topLevelItem(row) == nullptr)
        return false;
    if (const int holder = HolderOf(ch, row); holder >= 0) {
        QMessageBox::warning(
            this, QApplication::applicationDisplayName(),
            FormatString(IdsChannelAssignedOnce, topLevelItem(holder)->text(NameColumn)));
        return false;
    }
    Show(row, ch);
    return true;
}

int CChannelAssignmentListBox::HolderOf(int ch, int row) const
{
    for (int other = 0; ch >= 0 && other < topLevelItemCount(); ++other)
        if (other != row && Assignment(other) == ch)
            return other;
    return -1;
}

void CChannelAssignmentListBox::Show(int row, int ch)
{
    QTreeWidgetItem* item = topLevelItem(row);
    item->setText(ChannelColumn, ChannelEntryText(*m_config, ch));
    item->setIcon(ChannelColumn, ChannelEntryIcon(*m_config, *m_symbols, ch));
    item->setData(ChannelColumn, Qt::UserRole, ch);
}

bool CChannelAssignmentListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return QTreeWidget::edit(index.isValid() ? index.siblingAtColumn(ChannelColumn) : index,
                             trigger, event);
}

void CChannelAssignmentListBox::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    setColumnWidth(NameColumn, viewport()->width() * 3 / 8);
}
