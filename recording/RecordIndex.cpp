// The recording index files and keys; see RecordIndex.h.
#include "recording/RecordIndex.h"

#include "recording/FileCalls.h"
#include "recording/LittleEndian.h"
#include "shell/ExceptionTools.h"
#include "shell/FaultInjection.h"
#include "shell/Profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

const QString kSection = QStringLiteral("RecordFiles");
constexpr int kCorruptFile = 1392; // the system's "file or directory is corrupt"
constexpr int kCommentSize = CRecordFile::CommentRecordSize;
constexpr int kLimitSize = 8 + 16 * ChannelCount; // 1608
constexpr int kMapSize = 4 + 4 * ChannelCount;    // 404
constexpr int kOldLayoutFileSize = 88804;
constexpr int kLayoutFileHeader = 4; // the count (older file) or the version word
// MDIDataDoc.bin: the version and a reserved word, then ten slots, each the time it was last
// used, the data file's name and its layout block.
constexpr int kSlotTableHeader = 8;
constexpr int kSlotNameOffset = 4; // after the last-used time
constexpr int kSlotNameSize = 260;
constexpr int kSlotLayoutsOffset = kSlotNameOffset + kSlotNameSize;
constexpr int kSlotSize = kSlotLayoutsOffset + CLayoutBlock::BlockSize; // 23952
constexpr int kSlotCount = 10;
constexpr int kSlotTableSize = kSlotTableHeader + kSlotSize * kSlotCount; // 239528

[[noreturn]] void ThrowDamaged(const QString& path)
{
    throw CFileException(CFileException::genericException, path, kCorruptFile);
}

// Reads the file, or at most `limit` bytes of it; false when it cannot be opened.
bool ReadWhole(const QString& path, QByteArray& out, qint64 limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out = limit < 0 ? file.readAll() : file.read(limit);
    return true;
}

void WriteComment(le::Writer& w, const CommentRecord& c)
{
    w.Text(c.text, CommentTextMax + 1);
    w.I32(c.time);
    w.I16(c.icon);
    w.I16(c.position);
}

CommentRecord ReadComment(le::Reader& r)
{
    CommentRecord c;
    std::memset(&c, 0, sizeof c);
    if (const char* text = r.Bytes(82))
        BoundedCopy(c.text, text, CommentTextMax + 1);
    c.time = r.I32();
    c.icon = r.I16();
    c.position = r.I16();
    return c;
}

QString FileKey(const char* name, int i)
{
    return QString::fromLatin1(name) + QString::number(i);
}

} // namespace

RecordFilesKeys ReadRecordFilesKeys()
{
    const CProfile& p = Settings();
    const int universalNow = GetCurrentProgramTime() + StandardTimeBias();
    RecordFilesKeys keys;
    keys.startTime = p.GetInt(kSection, QStringLiteral("StartTime"), universalNow);
    keys.minInterval = p.GetInt(kSection, QStringLiteral("MinInterval"), 600);
    keys.currentInterval = p.GetInt(kSection, QStringLiteral("CurrentInterval"), 600);
    return keys;
}

namespace {

const QString kDigestKey = QStringLiteral("RecordDataDigest");

// Names the content of RecordData.bin that the keys were written with.
QString Digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString RecordDataPath(const QString& dataDirectory)
{
    return dataDirectory + QStringLiteral("/RecordData.bin");
}

QByteArray TemporaryPath(const QString& path)
{
    return path.toLocal8Bit() + ".new";
}

// Writes `bytes` into the temporary file beside `path`, synced. False when it cannot be
// created; a failed write raises a CFileException and removes it again.
bool WriteTemporary(const QString& path, const QByteArray& bytes)
{
    const QByteArray temporary = TemporaryPath(path);
    CFileCalls& calls = FileCalls();
    const int fd = calls.Open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    int error = WriteFully(fd, bytes.constData(), std::size_t(bytes.size()), 0);
    if (error == 0 && calls.FSync(fd) != 0)
        error = errno;
    calls.Close(fd);
    if (error != 0) {
        calls.Unlink(temporary.constData());
        throw CFileException(CFileException::CauseFromErrno(error), path, error);
    }
    return true;
}

// Renames the temporary file over `path`; a failure raises a CFileException. The temporary
// file stays: RecordData.bin's may be the one its keys already name.
void CommitTemporary(const QString& path)
{
    const QByteArray temporary = TemporaryPath(path);
    if (FileCalls().Rename(temporary.constData(), path.toLocal8Bit().constData()) != 0) {
        const int error = errno;
        throw CFileException(CFileException::CauseFromErrno(error), path, error);
    }
}

void WriteRecordFiles(const RecordFilesKeys& keys, const std::vector<RecordFileEntry>& files,
                      const QString& digest)
{
    CProfile& p = Settings();
    p.WriteInt(kSection, QStringLiteral("StartTime"), keys.startTime);
    p.WriteInt(kSection, QStringLiteral("MinInterval"), keys.minInterval);
    p.WriteInt(kSection, QStringLiteral("CurrentInterval"), keys.currentInterval);
    p.WriteInt(kSection, QStringLiteral("FileNum"), int(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const RecordFileEntry& f = files[i];
        p.WriteString(kSection, FileKey("FileName", int(i)), f.name);
        p.WriteInt(kSection, FileKey("FileStartTime", int(i)), f.start);
        p.WriteInt(kSection, FileKey("FileInterval", int(i)), f.interval);
        p.WriteInt(kSection, FileKey("FilePointNum", int(i)), f.sampleCount);
    }
    p.WriteString(kSection, kDigestKey, digest);
    QString error;
    if (!p.Flush(&error))
        throw CFileException(CFileException::genericException, p.Path());
}

QByteArray RecordDataBytes(const std::vector<CommentRecord>& comments, const CLimitHistory& limits,
                           const std::vector<RecordFileEntry>& files)
{
    QByteArray out;
    le::Writer w(out);
    w.I32(1);
    w.I32(int(comments.size()));
    for (const CommentRecord& c : comments)
        WriteComment(w, c);
    w.I32(limits.Count());
    for (int i = 0; i < limits.Count(); ++i) {
        w.I32(limits.Time(i));
        w.I32(0);
        for (int ch = 0; ch < ChannelCount; ++ch) {
            w.F64(limits.Pair(ch, i).lower);
            w.F64(limits.Pair(ch, i).upper);
        }
    }
    w.I32(int(files.size()));
    for (const RecordFileEntry& f : files) {
        w.I32(f.channelCount);
        for (std::int32_t column : f.channelMap)
            w.I32(column);
    }
    return out;
}

// The content of RecordData.bin that belongs to the keys: the new content of a save whose
// keys reached the disk before it was renamed into place, otherwise the file itself. Nothing is
// changed on disk: a program that only reads the recording may do this while another one
// records.
bool ReadCurrentRecordData(const QString& path, QByteArray& bytes)
{
    const QString digest = Settings().GetString(kSection, kDigestKey);
    if (!digest.isEmpty() && ReadWhole(QString::fromLocal8Bit(TemporaryPath(path)), bytes) &&
        Digest(bytes) == digest)
        return true;
    return ReadWhole(path, bytes);
}

} // namespace

void WriteRecordIndex(const QString& dataDirectory, const RecordFilesKeys& keys,
                      const std::vector<CommentRecord>& comments, const CLimitHistory& limits,
                      const std::vector<RecordFileEntry>& files)
{
    const QString path = RecordDataPath(dataDirectory);
    const QByteArray bytes = RecordDataBytes(comments, limits, files);
    if (!WriteTemporary(path, bytes)) {
        const int error = errno;
        throw CFileException(CFileException::CauseFromErrno(error), path, error);
    }
    // Should the keys not reach the disk now, the new content stays beside the old one: it
    // counts only if a later flush writes the keys that name it.
    KillPoint("index-written");
    WriteRecordFiles(keys, files, Digest(bytes));
    KillPoint("index-keys-flushed");
    CommitTemporary(path);
    KillPoint("index-renamed");
}

bool ReplaceFile(const QString& path, const QByteArray& bytes)
{
    if (!WriteTemporary(path, bytes))
        return false;
    CommitTemporary(path);
    return true;
}

bool ReadRecordData(const QString& dataDirectory, RecordData& data)
{
    const QString path = RecordDataPath(dataDirectory);
    QByteArray bytes;
    if (!ReadCurrentRecordData(path, bytes))
        return false;
    le::Reader r(bytes);
    const int version = r.I32();
    if (r.Short() || version > 1)
        ThrowDamaged(path);
    // Each count is checked against the bytes that are left before anything is allocated.
    const int comments = r.I32();
    if (r.Short() || comments < 0 || std::int64_t(comments) * kCommentSize > r.Remaining())
        ThrowDamaged(path);
    data.comments.clear();
    data.comments.reserve(std::size_t(comments));
    for (int i = 0; i < comments; ++i)
        data.comments.push_back(ReadComment(r));
    const int limits = r.I32();
    if (r.Short() || limits < 0 || std::int64_t(limits) * kLimitSize > r.Remaining())
        ThrowDamaged(path);
    data.limits.Clear();
    for (int i = 0; i < limits; ++i) {
        const ProgramTime time = r.I32();
        r.I32();
        LimitRow row;
        for (LimitPair& pair : row) {
            pair.lower = r.F64();
            pair.upper = r.F64();
        }
        data.limits.Append(time, row);
    }
    const int files = r.I32();
    if (r.Short() || files < 0 || std::int64_t(files) * kMapSize > r.Remaining())
        ThrowDamaged(path);
    data.files.assign(std::size_t(files), {});
    for (auto& [channelCount, map] : data.files) {
        channelCount = r.I32();
        for (std::int32_t& column : map)
            column = r.I32();
    }
    if (r.Short())
        ThrowDamaged(path);
    return true;
}

int CLayoutBlock::Count() const
{
    return le::GetI32(m_bytes.constData());
}

void CLayoutBlock::SetCount(int count)
{
    le::PutI32(m_bytes.data(), count);
}

void ReadRecordingLayouts(const QString& path, CLayoutBlock& block)
{
    block.Clear();
    QByteArray bytes;
    if (!ReadWhole(path, bytes, kOldLayoutFileSize))
        return;
    if (bytes.size() >= kOldLayoutFileSize) {
        // The older layout: a count, then the eight layouts directly.
        const int count = std::clamp(le::GetI32(bytes.constData()), 0, CLayoutBlock::MaxLayouts);
        block.SetCount(count);
        std::memcpy(block.Layout(0), bytes.constData() + kLayoutFileHeader,
                    CLayoutBlock::LayoutSize * CLayoutBlock::MaxLayouts);
        return;
    }
    if (bytes.size() < kLayoutFileHeader + CLayoutBlock::BlockSize ||
        le::GetI32(bytes.constData()) != 1)
        return;
    block.Assign(bytes.constData() + kLayoutFileHeader);
    if (block.Count() < 0 || block.Count() > CLayoutBlock::MaxLayouts)
        block.Clear();
}

bool WriteRecordingLayouts(const QString& path, const CLayoutBlock& block)
{
    QByteArray out;
    le::Writer w(out);
    w.I32(1);
    out += block.Bytes();
    return ReplaceFile(path, out);
}

namespace {

// Slot i of the table of MDIDataDoc.bin.
const char* Slot(const QByteArray& table, int i)
{
    return table.constData() + kSlotTableHeader + kSlotSize * i;
}

QByteArray SlotName(const char* slot)
{
    return QByteArray(slot + kSlotNameOffset,
                      int(::strnlen(slot + kSlotNameOffset, kSlotNameSize)));
}

} // namespace

void ReadDocumentLayouts(const QString& path, const QString& fileName, CLayoutBlock& block)
{
    block.Clear();
    QByteArray table;
    if (!ReadWhole(path, table, kSlotTableSize) || table.size() < kSlotTableSize ||
        le::GetI32(table.constData()) != 1)
        return;
    const QByteArray name = fileName.toLocal8Bit();
    for (int i = 0; i < kSlotCount; ++i) {
        const char* slot = Slot(table, i);
        if (SlotName(slot) == name) {
            block.Assign(slot + kSlotLayoutsOffset);
            if (block.Count() < 0 || block.Count() > CLayoutBlock::MaxLayouts)
                block.Clear();
            return;
        }
    }
}

bool WriteDocumentLayouts(const QString& path, const QString& fileName, const CLayoutBlock& block,
                          std::time_t now)
{
    QByteArray table(kSlotTableSize, '\0');
    le::PutI32(table.data(), 1);
    QByteArray stored;
    if (ReadWhole(path, stored, kSlotTableSize) && stored.size() >= 4 &&
        le::GetI32(stored.constData()) == 1)
        std::memcpy(table.data(), stored.constData(), std::size_t(stored.size()));
    const QByteArray name = fileName.toLocal8Bit();
    int chosen = -1;
    for (int i = 0; i < kSlotCount && chosen < 0; ++i)
        if (SlotName(Slot(table, i)) == name)
            chosen = i;
    if (chosen < 0) {
        // The slot used longest ago; an unused slot (time 0) first.
        chosen = 0;
        for (int i = 1; i < kSlotCount; ++i)
            if (le::GetI32(Slot(table, i)) < le::GetI32(Slot(table, chosen)))
                chosen = i;
    }
    char* slot = table.data() + kSlotTableHeader + kSlotSize * chosen;
    le::PutI32(slot, std::int32_t(now));
    std::memset(slot + kSlotNameOffset, 0, kSlotNameSize);
    std::memcpy(slot + kSlotNameOffset, name.constData(),
                std::min<std::size_t>(name.size(), kSlotNameSize - 1));
    std::memcpy(slot + kSlotLayoutsOffset, block.Bytes().constData(), CLayoutBlock::BlockSize);
    return ReplaceFile(path, table);
}

namespace {

// Whether the data file of `entry` (when it can be read at all) holds the columns its map
// describes.
bool HoldsItsColumns(const RecordFileEntry& entry)
{
    if (!QFileInfo(entry.name).isFile())
        return true;
    CRecordFile file;
    try {
        file.OpenForReading(entry.name);
    } catch (const CException&) {
        return true; // unreadable: drawn as a gap, like any file that cannot be opened
    }
    return file.GetChannelCount() == entry.channelCount;
}

// The data files of the recording's name pattern in the directory that are not `listed` (full
// paths) and open as data files, in the order of their start; channel maps are left empty.
std::vector<RecordFileEntry> DataFilesBeside(const QString& dataDirectory,
                                             const QStringList& listed)
{
    static const QRegularExpression pattern(QStringLiteral("^Sylmo\\d{8}[a-z]{2}\\.fwa$"));
    std::vector<RecordFileEntry> found;
    for (const QFileInfo& info : QDir(dataDirectory).entryInfoList(QDir::Files, QDir::Name)) {
        if (!pattern.match(info.fileName()).hasMatch() ||
            listed.contains(dataDirectory + u'/' + info.fileName()))
            continue;
        CRecordFile file;
        try {
            file.OpenForReading(info.filePath());
        } catch (const CException&) {
            continue; // not a data file of this recording; left alone
        }
        if (file.GetInterval() < 1)
            continue;
        RecordFileEntry entry;
        entry.name = dataDirectory + u'/' + info.fileName();
        entry.channelCount = file.GetChannelCount();
        entry.channelMap.fill(-1);
        entry.start = file.GetStartTime();
        entry.interval = file.GetInterval();
        entry.sampleCount = file.GetSampleCount();
        found.push_back(std::move(entry));
    }
    std::stable_sort(
        found.begin(), found.end(),
        [](const RecordFileEntry& a, const RecordFileEntry& b) { return a.start < b.start; });
    return found;
}

// Settings that lost the recording's file list (overwritten, or written by an old version)
// beside an index that still maps its files: the list is made again from the data files on
// disk, paired in the order of their start with the index's maps while their channel counts
// agree; the rest go into `dropped`.
std::vector<RecordFileEntry>
RebuildFromDataFiles(const RecordData& data, const QString& dataDirectory, QStringList& dropped)
{
    std::vector<RecordFileEntry> files;
    for (RecordFileEntry& entry : DataFilesBeside(dataDirectory, {})) {
        const std::size_t i = files.size();
        if (i < data.files.size() && data.files[i].first == entry.channelCount &&
            dropped.isEmpty()) {
            entry.channelMap = data.files[i].second;
            files.push_back(std::move(entry));
        } else {
            dropped << entry.name;
        }
    }
    return files;
}

} // namespace

std::vector<RecordFileEntry>
ReadRecordFileEntries(const RecordData& data, const QString& dataDirectory, QStringList& dropped)
{
    const CProfile& p = Settings();
    const int universalNow = GetCurrentProgramTime() + StandardTimeBias();
    const int startTime = p.GetInt(kSection, QStringLiteral("StartTime"), universalNow);
    const int named = std::max(p.GetInt(kSection, QStringLiteral("FileNum"), 0), 0);
    const int mapped = int(data.files.size());
    if (named == 0 && mapped > 0)
        return RebuildFromDataFiles(data, dataDirectory, dropped);
    const bool agree = named == mapped;
    std::vector<RecordFileEntry> files;
    for (int i = 0; i < std::max(named, mapped); ++i) {
        QString stored = p.GetString(kSection, FileKey("FileName", i));
        stored = stored.mid(std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\')) + 1);
        RecordFileEntry f;
        f.name = dataDirectory + u'/' + stored;
        f.start = p.GetInt(kSection, FileKey("FileStartTime", i), startTime);
        f.interval = p.GetInt(kSection, FileKey("FileInterval", i), 600);
        f.sampleCount = p.GetInt(kSection, FileKey("FilePointNum", i), 1);
        if (f.interval < 1 || f.sampleCount < 0)
            ThrowDamaged(RecordDataPath(dataDirectory));
        if (i < mapped) {
            f.channelCount = data.files[std::size_t(i)].first;
            f.channelMap = data.files[std::size_t(i)].second;
        }
        // Two stores that disagree are paired file by file for as long as the data files
        // confirm it; the rest cannot be trusted to describe each other.
        const bool taken =
            agree || (i < named && i < mapped && int(files.size()) == i && HoldsItsColumns(f));
        if (taken)
            files.push_back(std::move(f));
        else if (i < named)
            dropped << f.name;
    }
    return files;
}

QStringList AdoptNewerDataFiles(std::vector<RecordFileEntry>& files, const QString& dataDirectory,
                                const QStringList& left)
{
    QStringList adopted;
    if (files.empty())
        return adopted;
    QStringList listed = left;
    for (const RecordFileEntry& f : files)
        listed << f.name;
    const RecordFileEntry& last = files.back();
    const ProgramTime lastSample = last.LastSampleTime();
    const int channelCount = last.channelCount;
    const ChannelMap map = last.channelMap;
    for (RecordFileEntry& entry : DataFilesBeside(dataDirectory, listed)) {
        if (entry.start < lastSample || entry.channelCount != channelCount)
            continue;
        entry.channelMap = map;
        adopted << entry.name;
        files.push_back(std::move(entry));
    }
    return adopted;
}
