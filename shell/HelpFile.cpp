// Finding the user manual; see HelpFile.h.
#include "shell/HelpFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const char* const kInternalName = "Sylmo";
}

QStringList HelpFileNames(unsigned languageId)
{
    const unsigned id = languageId & 0xFFFF;
    // The low ten bits: 0x0C07 gives 0x007, so the names tried are 0C07, 0407, 0007, then the
    // fixed ones. Repeated names do no harm, since the first existing file wins.
    const unsigned primary = id & 0x3FF;
    QStringList names;
    for (unsigned candidate : {id, primary | 0x400u, primary, 0x0409u, 0x0009u, 0x0407u, 0x0007u})
        names.append(QString::asprintf("%s_%04X.html", kInternalName, candidate));
    return names;
}

QString FindHelpFile(const QString& programDirectory, unsigned languageId)
{
    const QDir dir(programDirectory);
    for (const QString& name : HelpFileNames(languageId))
        if (QFileInfo(dir.filePath(name)).isFile())
            return dir.filePath(name);
    // Last resort: any manual with a four-character suffix, sorted by name so the choice is
    // repeatable. Empty when there is none.
    const QStringList matches =
        dir.entryList({QStringLiteral("%1_????.html").arg(QLatin1String(kInternalName))},
                      QDir::Files, QDir::Name);
    return matches.isEmpty() ? QString() : dir.filePath(matches.first());
}
