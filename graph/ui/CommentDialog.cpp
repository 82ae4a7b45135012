// The Comment dialog; see CommentDialog.h.
#include "graph/ui/CommentDialog.h"

#include "ResourceIds.h"
#include "channels/Windows1252.h"
#include "shell/ui/BitmapAdvCtrl.h"
#include "shell/ui/DialogLayout.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The radio button of each icon number, and the picture it shows (none for icon 0).
struct IconChoice
{
    int control;
    int picture;
};
// The position in this table is the icon number stored in the comment, so the order must not
// change. Pictures do not follow it: icon 3 shows 5403 and icon 4 shows 5402.
constexpr IconChoice kIconChoices[] = {
    {IdcCommentNoIcon, 0},   {IdcCommentIcon1, 5400}, {IdcCommentIcon2, 5401},
    {IdcCommentIcon3, 5403}, {IdcCommentIcon4, 5402},
};
constexpr int kIconCount = int(std::size(kIconChoices));

} // namespace

CCommentDialog::CCommentDialog(const CommentRecord& comment, QWidget* parent)
    : QDialog(parent), m_existing(comment.time != -1)
{
    QWidget* form = LoadDialogLayout(IddComment, this);
    m_text = Control<QLineEdit>(form, IdcCommentText);
    m_delete = Control<QPushButton>(form, IdcCommentDelete);
    m_icons = new QButtonGroup(this);
    for (int icon = 0; icon < kIconCount; ++icon) {
        auto* button = Control<QRadioButton>(form, kIconChoices[icon].control);
        if (kIconChoices[icon].picture != 0) {
            CAdvBitmap picture;
            picture.LoadFromFile(QStringLiteral(":/icons/%1.svg").arg(kIconChoices[icon].picture));
            button->setIcon(QIcon(picture.Part({}, picture.GetSize())));
        }
        // The icon number becomes the button's id, which lets Icon() read the choice straight from
        // the group.
        m_icons->addButton(button, icon);
    }

    if (m_existing) {
        m_text->setText(FromWindows1252(comment.text));
        // An icon number the program does not know shows as none.
        const int icon = comment.icon >= 0 && comment.icon < kIconCount ? comment.icon : 0;
        m_icons->button(icon)->setChecked(true);
    } else {
        m_icons->button(1)->setChecked(true);
        m_delete->setEnabled(false);
    }

    // Only the user's own edits count as a change: the fields Delete clears do not.
    connect(m_text, &QLineEdit::textEdited, this, &CCommentDialog::UserChanged);
    connect(m_icons, &QButtonGroup::idClicked, this, &CCommentDialog::UserChanged);
    connect(m_delete, &QPushButton::clicked, this, &CCommentDialog::MarkForDeletion);
    connect(Control<QPushButton>(form, IdcOk), &QPushButton::clicked, this, &QDialog::accept);
    connect(Control<QPushButton>(form, IdcCancel), &QPushButton::clicked, this, &QDialog::reject);
}

QString CCommentDialog::Text() const
{
    return m_text->text();
}

int CCommentDialog::Icon() const
{
    // checkedId() is -1 when no button is checked; that counts as no icon.
    return std::max(m_icons->checkedId(), 0);
}

// Only sets the mark and empties the fields; the caller learns of it after OK. Any later edit by
// the user withdraws the mark through UserChanged.
void CCommentDialog::MarkForDeletion()
{
    m_icons->button(0)->setChecked(true);
    m_text->clear();
    m_deleteMarked = true;
    m_delete->setEnabled(false);
}

void CCommentDialog::UserChanged()
{
    // A new comment has nothing to delete, so its Delete button must stay disabled while the user
    // types.
    if (!m_existing)
        return;
    m_deleteMarked = false;
    m_delete->setEnabled(true);
}

// Cancel leaves `comment` and `deleteMarked` untouched. After OK with the mark set, the comment
// also carries the cleared fields, icon 0 and the emptied text, so the caller must check
// `deleteMarked` before storing it as an edit.
bool RunCommentDialog(CommentRecord& comment, bool& deleteMarked, QWidget* parent)
{
    CCommentDialog dialog(comment, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ToWindows1252(dialog.Text(), comment.text);
    comment.icon = static_cast<std::int16_t>(dialog.Icon());
    deleteMarked = dialog.IsDeleteMarked();
    return true;
}
