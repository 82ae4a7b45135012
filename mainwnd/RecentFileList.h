// The list of recently opened data files that the File menu offers: at most four paths, the
// newest first, kept in the settings file (section "Recent File List", keys File1..File4).
#pragma once

#include <QString>
#include <QStringList>

class CProfile;

// Whether two paths name the same file, through links and ".." when it exists.
bool SameFile(const QString& a, const QString& b);

class CRecentFileList
{
public:
    static constexpr int Size = 4;

    // Reads the list; empty and repeated entries of a hand-edited file are left out.
    void Load(const CProfile& profile);
    void Save(CProfile& profile) const;

    // Puts `path` first; an entry of the same file moves up instead of appearing twice.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Paths() const { return m_paths; }
    // The menu text of entry i: "&1 " and the path, shortened in the middle when long.
    QString MenuText(int i) const;

private:
    QStringList m_paths;
};
