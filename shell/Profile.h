// Settings files with the semantics of Windows profile files: sections and keys are found
// without regard to case, strings come back as written, integers are read as the Windows
// call reads them (optional sign and leading digits; the default when there are none).
// Changes are kept in memory and written atomically by Flush() (temporary file + rename),
// so a crash never leaves a half-written settings file behind. Several programs may keep the
// same file (a refused second recorder, a command-line tool beside the window): Flush writes
// only the keys this object changed, into the file as it is on disk at that moment, so one
// program never takes back what another wrote since it read the file.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class CProfile
{
public:
    CProfile() = default;
    // Reads the file if it exists; an unreadable or garbled file gives an empty profile.
    explicit CProfile(const QString& path);
    ~CProfile();

    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    const QString& Path() const { return m_path; }

    int GetInt(const QString& section, const QString& key, int defaultValue) const;
    QString GetString(const QString& section, const QString& key,
                      const QString& defaultValue = QString()) const;
    bool HasKey(const QString& section, const QString& key) const;
    QStringList Keys(const QString& section) const;

    void WriteInt(const QString& section, const QString& key, int value);
    void WriteString(const QString& section, const QString& key, const QString& value);
    void RemoveKey(const QString& section, const QString& key);

    // Writes the file if anything changed since the last flush. False (with the reason in
    // *error) when the file could not be written; the old file then stays untouched.
    bool Flush(QString* error = nullptr);
    bool IsDirty() const { return m_dirty; }
    // The file holds a secret: from now on it is written readable by its owner alone, and an
    // existing file is made so at once.
    void KeepOwnerOnly();

    // Parses an integer the way the Windows profile call does.
    static int ParseProfileInt(const QString& text, int defaultValue);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    // A section keeps its entries in file order and finds them by key through an index: the
    // recording's file list alone has a handful of keys per data file, tens of thousands for a
    // long recording.
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, std::size_t> index; // case-folded key -> position in entries

        Entry* Find(const QString& key);
        const Entry* Find(const QString& key) const;
        void Append(const QString& key, const QString& value);
        void Erase(std::size_t position);
    };

    const Section* FindSection(const QString& name) const;
    Section& SectionFor(const QString& name);
    const Entry* FindEntry(const QString& section, const QString& key) const;
    void Parse(const QByteArray& content);
    QByteArray Serialise() const;

    // A change made since the last flush, replayed on the file's current content by Flush.
    struct Change
    {
        enum Kind
        {
            Set,
            RemoveKey
        } kind;
        QString section;
        QString key;
        QString value;
    };
    void Apply(const Change& change);

    QString m_path;
    std::vector<Section> m_sections;
    std::vector<Change> m_changes;
    bool m_dirty = false;
    bool m_ownerOnly = false;
};

// The settings file of this instance (Sylmo_<device>_<station>.INI), selected at start-up.
// Every part of the program reads and writes its keys through it.
CProfile& Settings();
// Replaces the settings file in use, for example when start-up has chosen it; the previous
// one is flushed first.
void SelectSettingsFile(const QString& path);
