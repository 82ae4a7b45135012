// The Tool Bar page; see ToolbarPage.h.
#include "mainwnd/ui/ToolbarPage.h"

#include "ResourceIds.h"
#include "mainwnd/ui/AdvToolBar.h"
#include "shell/Messages.h"
#include "shell/ui/BitmapAdvCtrl.h"
#include "shell/ui/DialogLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// Edits a list of toolbar entries through two list widgets: one offers the commands of the table,
// the other shows the entries of m_buttons in order. Insert, Append, Delete and SetDefault change
// m_buttons first and then call Changed, which refills the second list and hands the entries to
// the toolbar. A row number in m_positions is therefore also an index into m_buttons. Because the
// toolbar has already been altered by then, m_opened keeps the starting list for
// GiveToolbarItsList to put back. Both lists are painted by one kind of delegate, which reads the
// picture index that ButtonRowItem stored in the item.
constexpr int kCalibrateRow = 18;
constexpr int kPressureRow = 50;
constexpr int kRowHeight = 27;
constexpr QSize kSmallImage(16, 15);
constexpr int kImageRole = Qt::UserRole; // image index in the small strip, -1: none
constexpr int kCommandRole = Qt::UserRole + 1;

// Draws a row as its small-strip picture followed by the command's label.
class CButtonRowDelegate : public QStyledItemDelegate
{
public:
    explicit CButtonRowDelegate(QObject* parent) : QStyledItemDelegate(parent)
    {
        m_strip.LoadFromResource(5303);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        const QRect row = option.rect;
        painter->save();
        painter->fillRect(row, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const int image = index.data(kImageRole).toInt();
        // The strip holds its pictures side by side, so image 3 is cut out at x = 48. An index of
        // -1 leaves the picture area blank, and the label keeps its place.
        if (image >= 0 && m_strip.IsLoaded())
            m_strip.DrawAt(*painter, row.topLeft() + QPoint(4, 3),
                           QPoint(image * kSmallImage.width(), 0), kSmallImage);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(row.adjusted(39, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int text = option.fontMetrics.horizontalAdvance(index.data().toString());
        // The 39 must match the text indent in paint, or the width asked for no longer fits the
        // label.
        return {39 + text + 4, kRowHeight};
    }

private:
    CAdvBitmap m_strip;
};

// The item is made without a list; addItem passes its ownership to the list widget.
QListWidgetItem* ButtonRowItem(const ToolbarCommandRow& row, int image)
{
    auto* item = new QListWidgetItem(LoadString(row.label));
    // The separator row shows no picture.
    item->setData(kImageRole, row.command < 1 ? -1 : image);
    item->setData(kCommandRole, row.command);
    return item;
}

// The row's description up to its last line break (the status-bar prompt of a command).
QString Description(const ToolbarCommandRow& row)
{
    // The index comes from the address, so the row must be an element of kToolbarCommands itself;
    // a copy would give a meaningless number.
    const int index = int(&row - kToolbarCommands.data());
    // The first two rows have string ids of their own; from row 2 on the command number doubles as
    // the string id.
    const QString text = LoadString(index == 0   ? 5833u
                                    : index == 1 ? 5834u
                                                 : unsigned(row.command));
    const qsizetype lineBreak = text.lastIndexOf(u'\n');
    return lineBreak < 0 ? text : text.left(lineBreak);
}

} // namespace

// m_buttons is copied from m_opened, which works only while m_opened is declared before it in the
// class.
CToolbarDialogPage::CToolbarDialogPage(CAdvToolBar& toolbar, bool offerPressure, QWidget* parent)
    : QWidget(parent), m_toolbar(toolbar), m_opened(toolbar.GetButtons()), m_buttons(m_opened)
{
    QWidget* form = LoadDialogLayout(IddToolBar, this);
    m_commands = Control<QListWidget>(form, IdcToolBarCommands);
    m_positions = Control<QListWidget>(form, IdcToolBarPositions);
    m_description = Control<QLabel>(form, IdcToolBarDescription);
    m_large = Control<QCheckBox>(form, IdcToolBarLarge);
    for (QListWidget* list : {m_commands, m_positions}) {
        list->setItemDelegate(new CButtonRowDelegate(list));
        list->setUniformItemSizes(true);
    }
    for (int i = 0; i < kToolbarCommandRows; ++i) {
        if (i == kCalibrateRow || (i == kPressureRow && !offerPressure))
            continue;
        m_commands->addItem(ButtonRowItem(kToolbarCommands[std::size_t(i)],
                                          kToolbarCommands[std::size_t(i)].image));
    }
    m_large->setChecked(toolbar.GetButtonSize() == 1);
    m_commands->setCurrentRow(0);
    // Called by hand because currentRowChanged is not connected yet when the first row is
    // selected.
    ShowDescription();
    // Selects the last entry; an empty list gives -1, which selects nothing.
    FillPositions(int(m_buttons.size()) - 1);

    connect(m_commands, &QListWidget::currentRowChanged, this,
            &CToolbarDialogPage::ShowDescription);
    connect(Control<QPushButton>(form, IdcToolBarInsert), &QPushButton::clicked, this,
            &CToolbarDialogPage::Insert);
    connect(Control<QPushButton>(form, IdcToolBarAppend), &QPushButton::clicked, this,
            &CToolbarDialogPage::Append);
    connect(Control<QPushButton>(form, IdcToolBarDelete), &QPushButton::clicked, this,
            &CToolbarDialogPage::Delete);
    connect(Control<QPushButton>(form, IdcToolBarDefault), &QPushButton::clicked, this,
            &CToolbarDialogPage::SetDefault);
}

int CToolbarDialogPage::ButtonSize() const
{
    return m_large->isChecked() ? 1 : 0;
}

// Cancel has to apply a list too, since each edit has already reached the toolbar.
void CToolbarDialogPage::GiveToolbarItsList(bool accepted)
{
    m_toolbar.ApplyButtons(accepted ? m_buttons : m_opened);
}

const ToolbarCommandRow* CToolbarDialogPage::SelectedCommand() const
{
    // Goes by the command stored in the item, not by the row number: rows left out by the
    // constructor shift the later ones, so list row 18 shows table row 19.
    const QListWidgetItem* item = m_commands->currentItem();
    return item == nullptr ? nullptr : FindToolbarCommand(item->data(kCommandRole).toInt());
}

void CToolbarDialogPage::ShowDescription()
{
    const ToolbarCommandRow* row = SelectedCommand();
    m_description->setText(row == nullptr ? QString() : Description(*row));
}

void CToolbarDialogPage::FillPositions(int select)
{
    m_positions->clear();
    for (const ButtonEntry& entry : m_buttons) {
        // An entry of a command the table does not know is labelled as a separator.
        const ToolbarCommandRow* row = FindToolbarCommand(entry.command);
        // Only the label comes from the table; the picture index is the entry's own.
        m_positions->addItem(ButtonRowItem(row != nullptr ? *row : kToolbarCommands[0],
                                           entry.IsSeparator() ? -1 : entry.image));
    }
    m_positions->setCurrentRow(select);
}

void CToolbarDialogPage::Changed(int select)
{
    FillPositions(select);
    // The user sees the result on the toolbar while the sheet is open.
    m_toolbar.ApplyButtons(m_buttons);
}

void CToolbarDialogPage::Insert()
{
    const ToolbarCommandRow* row = SelectedCommand();
    const int at = m_positions->currentRow();
    // An empty positions list has current row -1, so Insert does nothing there, while Append still
    // works.
    if (row == nullptr || at < 0)
        return;
    // The new entry goes before the selected one: with B selected in A B C (at = 1), X gives A X B
    // C, and row 2 is B again.
    m_buttons.insert(m_buttons.begin() + at, ButtonEntry{row->command, row->image});
    // The selection stays on the entry that was selected, now one further down.
    Changed(at + 1);
}

void CToolbarDialogPage::Append()
{
    const ToolbarCommandRow* row = SelectedCommand();
    if (row == nullptr)
        return;
    m_buttons.push_back({row->command, row->image});
    Changed(int(m_buttons.size()) - 1);
}

void CToolbarDialogPage::Delete()
{
    const int at = m_positions->currentRow();
    if (at < 0 || at >= int(m_buttons.size()))
        return;
    m_buttons.erase(m_buttons.begin() + at);
    // The entry that moved up is selected next. Deleting the last of three (at = 2) selects row 1;
    // deleting the only entry gives -1, no selection.
    Changed(std::min(at, int(m_buttons.size()) - 1));
}

void CToolbarDialogPage::SetDefault()
{
    // Goes through Changed like the other edits, so Cancel still brings back m_opened.
    m_buttons = DefaultButtonList();
    Changed(int(m_buttons.size()) - 1);
}
