// The program's file dialog for data files and other documents: a filter list built from
// pairs of string ids (description, extension) followed by "All files", the first extension
// as the default, a title from the string table.
#pragma once

#include <QString>
#include <utility>
#include <vector>

class QWidget;

// A description such as 5889 "Data file (*.fwa)" and its extension such as 5890 "fwa".
using FileFilterIds = std::pair<unsigned, unsigned>;

// Opens the dialog with `path` proposed. An open dialog needs an existing file when
// `mustExist` is set; a save dialog asks before overwriting. True and the chosen path in
// `path` when the user confirmed.
bool PromptFileName(QString& path, bool open, const std::vector<FileFilterIds>& filters,
                    unsigned titleId, bool mustExist, QWidget* parent);
