// The program's file dialog; see PromptFileName.h.
#include "recording/ui/PromptFileName.h"

#include "ResourceIds.h"
#include "shell/Messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

// Builds the filter list, proposes a name and runs the modal dialog. The path argument is both
// proposal and result, and it is written only after the user confirms, so a cancelled call leaves
// it as it was.
bool PromptFileName(QString& path, bool open, const std::vector<FileFilterIds>& filters,
                    unsigned titleId, bool mustExist, QWidget* parent)
{
    QStringList names;
    for (const FileFilterIds& filter : filters)
        names << LoadString(filter.first);
    // "*.*" would hide files without an extension here; every file is meant.
    names << LoadString(IdsAllFilesFilter).replace(QStringLiteral("*.*"), QStringLiteral("*"));
    QFileDialog dialog(parent, LoadString(titleId));
    dialog.setNameFilters(names);
    // A name typed without an extension gets this one.
    if (!filters.empty())
        dialog.setDefaultSuffix(LoadString(filters.front().second));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open && mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A proposal such as data/run1.fwa opens the dialog in data with run1.fwa filled in, while a
    // directory sets only the place. With an empty path Qt chooses the directory.
    if (!path.isEmpty()) {
        const QFileInfo proposed(path);
        if (proposed.isDir()) {
            dialog.setDirectory(proposed.absoluteFilePath());
        } else {
            dialog.setDirectory(proposed.absolutePath());
            dialog.selectFile(proposed.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    return true;
}
