// The Comment dialog (5035): the text and icon of a comment of a recording, and the mark that
// deletes it. It edits a copy; the caller stores the result.
#pragma once

#include "recording/RecordFile.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;

class CCommentDialog : public QDialog
{
public:
    // A comment with time -1 is a new one: empty text, the first icon, nothing to delete.
    CCommentDialog(const CommentRecord& comment, QWidget* parent);

    QString Text() const;
    // 0 none, 1..4 the icons.
    int Icon() const;
    bool IsDeleteMarked() const { return m_deleteMarked; }

private:
    void MarkForDeletion();
    void UserChanged();

    QLineEdit* m_text = nullptr;
    QButtonGroup* m_icons = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_existing = false;
    bool m_deleteMarked = false;
};

// Runs the dialog on `comment`. On OK the text and icon are written into it, `deleteMarked`
// says whether the user deleted the comment, and the result is true.
bool RunCommentDialog(CommentRecord& comment, bool& deleteMarked, QWidget* parent);
