// Settings files with Windows profile semantics; see Profile.h.
#include "shell/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <memory>

namespace {

// How long a flush waits for another program's flush of the same file, and when a lock left by
// a program that ended without releasing it counts as stale.
constexpr int kLockWaitMs = 5000;
constexpr int kStaleLockMs = 30000;
// Read and write for the owner and nothing for others; used once KeepOwnerOnly has been called.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

CProfile::CProfile(const QString& path) : m_path(path)
{
    // No path is a profile in memory only (as after a settings file is deselected).
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that is missing or cannot be opened gives an empty profile, and the first flush
    // creates it.
    if (file.open(QIODevice::ReadOnly))
        Parse(file.readAll());
}

CProfile::~CProfile()
{
    // Pending changes are written at the latest here, for instance when SelectSettingsFile
    // replaces the profile.
    Flush();
}

void CProfile::Parse(const QByteArray& content)
{
    // Points into m_sections, which may reallocate when a section is added; that happens only in
    // SectionFor below, whose result replaces the pointer at once.
    Section* current = nullptr;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                continue;
            // A section name that occurs again continues the earlier section, whatever its case.
            current = &SectionFor(line.mid(1, close - 1).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Entries before the first section header, and lines with an empty key, are passed over.
        if (current == nullptr || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Only the first equals sign separates, so a=b=c gives key a with value b=c.
        const QString value = line.mid(equals + 1).trimmed();
        // The first occurrence wins, as with the Windows call.
        if (current->Find(key) == nullptr)
            current->Append(key, value);
    }
    // What was just read matches the file, so there is nothing to write.
    m_dirty = false;
}

const CProfile::Section* CProfile::FindSection(const QString& name) const
{
    for (const Section& section : m_sections)
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

// Creates the section when it is missing. The reference holds until another section is added, as
// that may move the vector's contents.
CProfile::Section& CProfile::SectionFor(const QString& name)
{
    for (Section& section : m_sections)
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return section;
    m_sections.push_back({name, {}, {}});
    return m_sections.back();
}

const CProfile::Entry* CProfile::FindEntry(const QString& section, const QString& key) const
{
    const Section* found = FindSection(section);
    return found != nullptr ? found->Find(key) : nullptr;
}

CProfile::Entry* CProfile::Section::Find(const QString& key)
{
    // The index maps the case-folded key to its position in entries, which keeps the order of the
    // file and the spelling of the key.
    const auto it = index.constFind(key.toCaseFolded());
    return it != index.cend() ? &entries[it.value()] : nullptr;
}

const CProfile::Entry* CProfile::Section::Find(const QString& key) const
{
    const auto it = index.constFind(key.toCaseFolded());
    return it != index.cend() ? &entries[it.value()] : nullptr;
}

void CProfile::Section::Append(const QString& key, const QString& value)
{
    index.insert(key.toCaseFolded(), entries.size());
    entries.push_back({key, value});
}

void CProfile::Section::Erase(std::size_t position)
{
    entries.erase(entries.begin() + std::ptrdiff_t(position));
    // Entries behind the erased one have moved down by one position, so the whole index is
    // rebuilt.
    index.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        index.insert(entries[i].key.toCaseFolded(), i);
}

// Reads an optional sign and then digits up to the first other character: " -12abc" gives -12,
// while "abc" or a lone sign gives the default.
int CProfile::ParseProfileInt(const QString& text, int defaultValue)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return defaultValue;
    // Accumulate modulo 2^32 like the Windows call does for oversized numbers.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i].unicode() - u'0');
    if (negative)
        value = 0u - value;
    // The 32-bit pattern is taken as a signed number: 4294967295 becomes -1, and 4294967296 has
    // already wrapped to 0.
    return static_cast<int>(value);
}

int CProfile::GetInt(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* entry = FindEntry(section, key);
    // The default serves both for a missing key and for a value that does not start with a number.
    return entry ? ParseProfileInt(entry->value, defaultValue) : defaultValue;
}

QString CProfile::GetString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    const Entry* entry = FindEntry(section, key);
    return entry ? entry->value : defaultValue;
}

bool CProfile::HasKey(const QString& section, const QString& key) const
{
    return FindEntry(section, key) != nullptr;
}

QStringList CProfile::Keys(const QString& section) const
{
    QStringList keys;
    if (const Section* found = FindSection(section))
        for (const Entry& entry : found->entries)
            keys.append(entry.key);
    return keys;
}

void CProfile::WriteInt(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void CProfile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Line breaks would split the entry; a settings value is one line.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const Entry* entry = FindEntry(section, key);
    // Writing the value already held records no change. That spares a flush, and it also keeps
    // Flush from replaying this value over one another program has stored since.
    if (entry != nullptr && entry->value == clean)
        return;
    const Change change{Change::Set, section, key, clean};
    // The change takes effect in this object at once and is also logged, because Flush replays the
    // log on the file's newer contents.
    Apply(change);
    m_changes.push_back(change);
    m_dirty = true;
}

void CProfile::RemoveKey(const QString& section, const QString& key)
{
    if (!HasKey(section, key))
        return;
    const Change change{Change::RemoveKey, section, key, {}};
    Apply(change);
    m_changes.push_back(change);
    m_dirty = true;
}

// Serves the profile itself and, during Flush, the freshly read copy, so it neither logs the
// change nor sets m_dirty.
void CProfile::Apply(const Change& change)
{
    switch (change.kind) {
    case Change::Set: {
        Section& target = SectionFor(change.section);
        if (Entry* entry = target.Find(change.key))
            entry->value = change.value;
        else
            target.Append(change.key, change.value);
        return;
    }
    case Change::RemoveKey:
        for (Section& target : m_sections) {
            if (target.name.compare(change.section, Qt::CaseInsensitive) != 0)
                continue;
            // Find returns a pointer into entries; its distance from the start is the position
            // Erase needs.
            if (const Entry* entry = target.Find(change.key))
                target.Erase(std::size_t(entry - target.entries.data()));
            return;
        }
        return;
    }
}

QByteArray CProfile::Serialise() const
{
    QByteArray out;
    for (const Section& section : m_sections) {
        // A section whose last key was removed disappears from the file together with its header.
        if (section.entries.empty())
            continue;
        out += '[' + section.name.toUtf8() + "]\n";
        for (const Entry& entry : section.entries)
            out += entry.key.toUtf8() + '=' + entry.value.toUtf8() + '\n';
        out += '\n';
    }
    return out;
}

void CProfile::KeepOwnerOnly()
{
    // Remembered because each flush writes a new file, which must be given the same permissions
    // again.
    m_ownerOnly = true;
    if (!m_path.isEmpty() && QFile::exists(m_path))
        QFile::setPermissions(m_path, kOwnerOnly);
}

bool CProfile::Flush(QString* error)
{
    // Having nothing to write, or no file to write to, counts as success.
    if (!m_dirty || m_path.isEmpty())
        return true;
    // The folder has to exist before the lock file and the new settings file can be created in it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // One program at a time reads, merges and writes the file.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    // After the wait the write goes on without it: settings are never left unwritten.
    (void)lock.tryLock(kLockWaitMs);
    // What other programs wrote since this one read the file stays: this one's changes are
    // replayed on the file as it is now.
    QFile current(m_path);
    if (current.open(QIODevice::ReadOnly)) {
        // This copy has no path, so its own destructor writes nothing. If the file held a=1,
        // another program added b=2 and this one set a=3, the merged result is a=3 and b=2. When
        // the file cannot be opened, the sections in memory are written instead.
        CProfile merged;
        merged.Parse(current.readAll());
        current.close();
        for (const Change& change : m_changes)
            merged.Apply(change);
        m_sections = std::move(merged.m_sections);
    }
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed write
    // leaves the previous settings intact.
    QSaveFile file(m_path);
    // The permissions are set on the new file before anything is written into it.
    if (!file.open(QIODevice::WriteOnly) || (m_ownerOnly && !file.setPermissions(kOwnerOnly)) ||
        file.write(Serialise()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        // m_changes and m_dirty are left as they are, so a later flush tries the same changes
        // again.
        return false;
    }
    // The log is emptied once its changes are in the file; replaying them later would undo what
    // other programs write in the meantime.
    m_changes.clear();
    m_dirty = false;
    return true;
}

namespace {
// Starts with a profile in memory only, so Settings() works before a file is selected, although
// values written then are not saved.
std::unique_ptr<CProfile>& CurrentSettings()
{
    static std::unique_ptr<CProfile> settings = std::make_unique<CProfile>();
    return settings;
}
} // namespace

CProfile& Settings()
{
    return *CurrentSettings();
}

void SelectSettingsFile(const QString& path)
{
    // The new profile is built first; destroying the old one then flushes it. References obtained
    // from Settings() before this call are no longer valid.
    CurrentSettings() = std::make_unique<CProfile>(path);
}
