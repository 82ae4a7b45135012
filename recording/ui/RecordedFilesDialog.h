// The Recorded Files dialog: lists the data files of a recording and lets the user pick files
// to remove. It only notes them; the owner removes them after OK.
#pragma once

#include <QDialog>
#include <vector>

class CLoggerDoc;
class QPushButton;
class QTreeWidget;

class CRecordedFilesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CRecordedFilesDialog(QWidget* parent = nullptr);

    void SetDocument(const CLoggerDoc& doc);
    // After OK: the indices of the files the user removed, ascending.
    std::vector<int> GetRemovedFiles() const;

private:
    // The file index of the selected row when that file may be removed, else -1.
    int RemovableSelection() const;
    void RemoveSelected();

    int m_lastFile = -1;
    std::vector<int> m_removed;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_removeButton = nullptr;
};

// Opens the dialog for `doc`; on OK stores the removed file indices (ascending) in `removed`
// and returns true.
bool RunRecordedFilesDialog(const CLoggerDoc& doc, std::vector<int>& removed, QWidget* parent);
