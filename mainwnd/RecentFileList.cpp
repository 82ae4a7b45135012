// The recently opened data files; see RecentFileList.h.
#include "mainwnd/RecentFileList.h"

#include "shell/Profile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("Recent File List");
// Longer paths are shortened so that the File menu keeps a sensible width.
constexpr qsizetype kMenuPathLength = 60;

QString Key(int i)
{
    return QStringLiteral("File%1").arg(i + 1);
}

} // namespace

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString canonicalA = first.canonicalFilePath();
    const QString canonicalB = second.canonicalFilePath();
    // The canonical path is empty for a file that does not exist, so a missing file is compared by
    // its absolute path instead.
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return first.absoluteFilePath() == second.absoluteFilePath();
}

void CRecentFileList::Load(const CProfile& profile)
{
    m_paths.clear();
    for (int i = 0; i < Size; ++i) {
        const QString path = profile.GetString(kSection, Key(i)).trimmed();
        if (path.isEmpty())
            continue;
        // The first of several entries for one file is kept, which is the newest.
        bool known = false;
        for (const QString& entry : m_paths)
            known = known || SameFile(entry, path);
        if (!known)
            m_paths.append(path);
    }
}

void CRecentFileList::Save(CProfile& profile) const
{
    // Unused keys are removed, or entries of an earlier, longer list would return at the next
    // Load.
    for (int i = 0; i < Size; ++i) {
        if (i < m_paths.size())
            profile.WriteString(kSection, Key(i), m_paths[i]);
        else
            profile.RemoveKey(kSection, Key(i));
    }
}

void CRecentFileList::Add(const QString& path)
{
    Remove(path);
    // Stored as an absolute path, so the entry still holds when the working directory changes.
    m_paths.prepend(QFileInfo(path).absoluteFilePath());
    while (m_paths.size() > Size)
        m_paths.removeLast();
}

void CRecentFileList::Remove(const QString& path)
{
    // Runs backwards because removeAt moves the later entries down.
    for (qsizetype i = m_paths.size() - 1; i >= 0; --i)
        if (SameFile(m_paths[i], path))
            m_paths.removeAt(i);
}

QString CRecentFileList::MenuText(int i) const
{
    QString path = QDir::toNativeSeparators(m_paths.value(i));
    if (path.size() > kMenuPathLength) {
        // Keeps 28 characters at each end, 59 with the dots. Ampersands are doubled only
        // afterwards, so the cut cannot split a pair.
        const qsizetype keep = (kMenuPathLength - 3) / 2;
        path = path.left(keep) + QStringLiteral("...") + path.right(keep);
    }
    // An ampersand in a path is shown, not taken as a mnemonic.
    path.replace(u'&', QStringLiteral("&&"));
    // The number is filled in before the path, so a "%1" within the path is not taken for a
    // placeholder.
    return QStringLiteral("&%1 %2").arg(i + 1).arg(path);
}
