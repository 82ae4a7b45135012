// Where the user manual is: an HTML file in the program directory named by the program's
// internal name and a language id ("Sylmo_0409.html"), chosen with a fallback list of
// languages so that a user of any language gets a manual when one is installed.
#pragma once

#include <QString>
#include <QStringList>

// The help file names tried for `languageId`, in order: the id, its primary language with the
// default sub-language (primary | 0x400), the primary language alone, 0x0409, 0x0009, 0x0407
// and 0x0007.
QStringList HelpFileNames(unsigned languageId);

// The full path of the first of those names that is a file in `programDirectory`; otherwise
// the first file there (in name order) matching "Sylmo_????.html"; empty when there is none.
QString FindHelpFile(const QString& programDirectory, unsigned languageId);
