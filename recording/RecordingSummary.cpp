// The summary of a whole recording; see RecordingSummary.h.
#include "recording/RecordingSummary.h"

#include "channels/ChannelRecord.h"
#include "recording/BlockExtremes.h"
#include "recording/FileCalls.h"
#include "recording/LittleEndian.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <limits>

namespace {

// The stored file: the magic, the number of entries, then per entry the data file's name (its
// length in bytes, then UTF-8), its size, modification time, when the entry was made, its rows
// and columns, and three floats per column (least, greatest, last), all little-endian.
constexpr char kMagic[8] = {'S', 'Y', 'W', 'H', 'O', 'L', 'E', '1'};
constexpr std::int32_t kLongestName = 4096;
// A summary larger than this is not one this program wrote (it is about 100 bytes per file).
constexpr qint64 kLargestSummary = 64 * 1024 * 1024;
constexpr std::int32_t kValuesPerColumn = 3;

// The data file's name in its folder (looked up for every file of a long recording: no file
// system call).
QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// A column's values as this program writes them: either no value at all (least +infinity,
// greatest -infinity) or values that hold one, least <= greatest.
bool SoundColumn(const float* value)
{
    constexpr float none = std::numeric_limits<float>::infinity();
    if (value[0] == none && value[1] == -none)
        return true;
    return HoldsValue(value[0]) && HoldsValue(value[1]) && HoldsValue(value[2]) &&
           value[0] <= value[1];
}

} // namespace

bool CRecordingSummary::Parse(const QByteArray& bytes, QHash<QString, WholeFileExtremes>& entries)
{
    entries.clear();
    le::Reader in(bytes);
    const char* magic = in.Bytes(sizeof kMagic);
    const std::int32_t count = in.I32();
    if (magic == nullptr || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || count < 0)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t length = in.I32();
        const char* name = length > 0 && length <= kLongestName ? in.Bytes(length) : nullptr;
        WholeFileExtremes whole;
        whole.size = in.I64();
        whole.modified = in.I64();
        whole.made = in.I64();
        whole.rows = in.I64();
        whole.columns = in.I32();
        if (name == nullptr || in.Short() || whole.rows <= 0 || whole.columns <= 0 ||
            whole.columns > ChannelCount ||
            in.Remaining() < qsizetype(kValuesPerColumn) * whole.columns * 4) {
            entries.clear();
            return false;
        }
        whole.values.resize(std::size_t(kValuesPerColumn * whole.columns));
        for (float& v : whole.values)
            v = in.F32();
        for (int c = 0; c < whole.columns; ++c) {
            if (!SoundColumn(&whole.values[std::size_t(kValuesPerColumn * c)])) {
                entries.clear();
                return false;
            }
        }
        entries.insert(QString::fromUtf8(name, length), std::move(whole));
    }
    if (in.Remaining() != 0)
        entries.clear();
    return in.Remaining() == 0;
}

QByteArray CRecordingSummary::Serialise(const QStringList& names,
                                        const QHash<QString, WholeFileExtremes>& entries)
{
    QByteArray bytes;
    le::Writer out(bytes);
    out.Bytes(kMagic, sizeof kMagic);
    out.I32(0);
    std::int32_t count = 0;
    for (const QString& name : names) {
        const auto at = entries.constFind(name);
        const QByteArray utf8 = name.toUtf8();
        if (at == entries.constEnd() || utf8.isEmpty() || utf8.size() > kLongestName)
            continue;
        const WholeFileExtremes& whole = *at;
        out.I32(std::int32_t(utf8.size()));
        out.Bytes(utf8.constData(), utf8.size());
        out.I64(whole.size);
        out.I64(whole.modified);
        out.I64(whole.made);
        out.I64(whole.rows);
        out.I32(whole.columns);
        for (const float v : whole.values)
            out.F32(v);
        ++count;
    }
    le::PutI32(bytes.data() + sizeof kMagic, count);
    return bytes;
}

void CRecordingSummary::Load(const QString& dataDirectory)
{
    m_path = dataDirectory + QStringLiteral("/Summaries/Recording.whole");
    m_entries.clear();
    m_checked.clear();
    m_changed = false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestSummary)
        return;
    Parse(file.readAll(), m_entries);
}

const WholeFileExtremes* CRecordingSummary::Find(const QString& path, std::int64_t rows,
                                                 int columns)
{
    const QString name = NameOf(path);
    const auto at = m_entries.find(name);
    if (at == m_entries.end())
        return nullptr;
    if (!m_checked.value(name)) {
        std::int64_t size = 0;
        std::int64_t modified = 0;
        if (!DataFileStamp(path, size, modified) || size != at->size || modified != at->modified ||
            !WrittenWellAfter(at->made, modified)) {
            m_entries.erase(at);
            return nullptr;
        }
        m_checked.insert(name, true);
    }
    return at->rows == rows && at->columns == columns ? &*at : nullptr;
}

void CRecordingSummary::Set(const QString& path, WholeFileExtremes whole)
{
    const QString name = NameOf(path);
    m_entries.insert(name, std::move(whole));
    m_checked.insert(name, true);
    m_changed = true;
}

void CRecordingSummary::Recheck(const QString& path)
{
    m_checked.remove(NameOf(path));
}

void CRecordingSummary::Store(const QStringList& paths)
{
    if (!m_changed || m_path.isEmpty())
        return;
    m_changed = false;
    QStringList names;
    names.reserve(paths.size());
    for (const QString& path : paths)
        names << NameOf(path);
    const QByteArray bytes = Serialise(names, m_entries);
    // A cache: when it cannot be written the entries live in memory for this run.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return;
    const QByteArray temporary = TemporaryNameFor(m_path);
    const int fd =
        FileCalls().Open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool written = WriteFully(fd, bytes.constData(), std::size_t(bytes.size()), 0) == 0;
    FileCalls().Close(fd);
    if (!written ||
        FileCalls().Rename(temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        FileCalls().Unlink(temporary.constData());
}
