// The Recorded Files dialog; see RecordedFilesDialog.h.
#include "recording/ui/RecordedFilesDialog.h"

#include "ResourceIds.h"
#include "recording/LoggerDoc.h"
#include "shell/Messages.h"
#include "shell/ProgramTime.h"
#include "shell/ui/DialogLayout.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

// Lists a document's data files and collects the indices of those the user takes out, leaving the
// document itself alone. Each row carries its file's index, the selection decides whether the
// remove button is enabled, and a click notes the index and deletes the row.
// RunRecordedFilesDialog hands the indices over only after OK; on Cancel they go with the dialog.
CRecordedFilesDialog::CRecordedFilesDialog(QWidget* parent) : QDialog(parent)
{
    QWidget* form = LoadDialogLayout(IddRecordedFiles, this);
    if (form == nullptr)
        return;
    m_list = Control<QTreeWidget>(form, IdcRecordedFilesList);
    m_removeButton = Control<QPushButton>(form, IdcRecordedFilesRemoveButton);
    if (m_list != nullptr) {
        m_list->setHeaderLabels({LoadString(IdsFileColumn), LoadString(IdsFrom), LoadString(IdsTo),
                                 LoadString(IdsIntervalColumn)});
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (m_removeButton != nullptr)
                m_removeButton->setEnabled(RemovableSelection() >= 0);
        });
    }
    if (m_removeButton != nullptr) {
        // Nothing is selected yet; from here on only the list's selection signal enables the
        // button.
        m_removeButton->setEnabled(false);
        connect(m_removeButton, &QPushButton::clicked, this, &CRecordedFilesDialog::RemoveSelected);
    }
    if (auto* ok = Control<QPushButton>(form, IdcOk))
        connect(ok, &QPushButton::clicked, this, &CRecordedFilesDialog::accept);
    if (auto* cancel = Control<QPushButton>(form, IdcCancel))
        connect(cancel, &QPushButton::clicked, this, &CRecordedFilesDialog::reject);
}

void CRecordedFilesDialog::SetDocument(const CLoggerDoc& doc)
{
    m_removed.clear();
    // An empty document gives -1, but then there are no rows to compare with it.
    m_lastFile = doc.GetFileCount() - 1;
    if (m_list == nullptr)
        return;
    m_list->clear();
    for (int i = 0; i < doc.GetFileCount(); ++i) {
        const RecordFileEntry& file = doc.GetFile(i);
        auto* row = new QTreeWidgetItem(
            m_list, {QFileInfo(file.name).fileName(), FormatTime(file.start),
                     FormatTime(file.LastSampleTime()), FormatDuration(file.interval)});
        // The row's position is no substitute for this index: once file 1 is removed, file 2
        // stands at position 1 but still carries 2.
        row->setData(0, Qt::UserRole, i);
    }
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
}

std::vector<int> CRecordedFilesDialog::GetRemovedFiles() const
{
    // Files are noted in the order of the clicks, so removing 4 and then 1 gives 1, 4. The indices
    // refer to the file list as it was at SetDocument.
    std::vector<int> removed = m_removed;
    std::sort(removed.begin(), removed.end());
    return removed;
}

// Needs m_list. That holds for both callers, since the list's own signal is what enables the
// button.
int CRecordedFilesDialog::RemovableSelection() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int file = selected.front()->data(0, Qt::UserRole).toInt();
    // The last file may be the one being recorded.
    return file == m_lastFile ? -1 : file;
}

void CRecordedFilesDialog::RemoveSelected()
{
    const int file = RemovableSelection();
    if (file < 0)
        return;
    m_removed.push_back(file);
    // Deleting an item takes its row out of the tree, so the same file cannot be noted twice. The
    // index was read beforehand because the item is gone afterwards.
    delete m_list->selectedItems().front();
}

bool RunRecordedFilesDialog(const CLoggerDoc& doc, std::vector<int>& removed, QWidget* parent)
{
    CRecordedFilesDialog dialog(parent);
    dialog.SetDocument(doc);
    // On Cancel the caller's vector stays as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    removed = dialog.GetRemovedFiles();
    return true;
}
