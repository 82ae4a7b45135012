// The recording index files and keys; see RecordIndex.h.
#include "recording/RecordIndex.h"

#include "recording/FileCalls.h"
#include "recording/LittleEndian.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"

#include <QFile>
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
constexpr int kSlotNameSize = 260;
constexpr int kSlotSize = 4 + kSlotNameSize + CLayoutBlock::BlockSize; // 23952
constexpr int kSlotCount = 10;
constexpr int kSlotTableSize = 8 + kSlotSize * kSlotCount; // 239528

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

int ReadFileNum()
{
    return Settings().GetInt(kSection, QStringLiteral("FileNum"), 0);
}

void WriteRecordFiles(const RecordFilesKeys& keys, const std::vector<RecordFileEntry>& files)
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
    QString error;
    if (!p.Flush(&error))
        throw CFileException(CFileException::genericException, p.Path());
}

bool ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = path.toLocal8Bit();
    const QByteArray temporary = target + ".new";
    CFileCalls& calls = FileCalls();
    const int fd = calls.Open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    int error = WriteFully(fd, bytes.constData(), std::size_t(bytes.size()), 0);
    if (error == 0 && calls.FSync(fd) != 0)
        error = errno;
    calls.Close(fd);
    if (error == 0 && calls.Rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        calls.Unlink(temporary.constData());
        throw CFileException(CFileException::CauseFromErrno(error), path, error);
    }
    return true;
}

bool WriteRecordData(const QString& path, const std::vector<CommentRecord>& comments,
                     const CLimitHistory& limits, const std::vector<RecordFileEntry>& files)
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
    return ReplaceFile(path, out);
}

bool ReadRecordData(const QString& path, int fileNum, RecordData& data)
{
    QByteArray bytes;
    if (!ReadWhole(path, bytes))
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
    if (r.Short() || files < 0 || files != fileNum ||
        std::int64_t(files) * kMapSize > r.Remaining())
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
        std::memcpy(block.Layout(0), bytes.constData() + 4,
                    CLayoutBlock::LayoutSize * CLayoutBlock::MaxLayouts);
        return;
    }
    if (bytes.size() < 4 + CLayoutBlock::BlockSize || le::GetI32(bytes.constData()) != 1)
        return;
    block.Assign(bytes.constData() + 4);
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

QByteArray SlotName(const char* slot)
{
    return QByteArray(slot + 4, int(::strnlen(slot + 4, kSlotNameSize)));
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
        const char* slot = table.constData() + 8 + kSlotSize * i;
        if (SlotName(slot) == name) {
            block.Assign(slot + 4 + kSlotNameSize);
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
        if (SlotName(table.constData() + 8 + kSlotSize * i) == name)
            chosen = i;
    if (chosen < 0) {
        // The slot used longest ago; an unused slot (time 0) first.
        chosen = 0;
        for (int i = 1; i < kSlotCount; ++i)
            if (le::GetI32(table.constData() + 8 + kSlotSize * i) <
                le::GetI32(table.constData() + 8 + kSlotSize * chosen))
                chosen = i;
    }
    char* slot = table.data() + 8 + kSlotSize * chosen;
    le::PutI32(slot, std::int32_t(now));
    std::memset(slot + 4, 0, kSlotNameSize);
    std::memcpy(slot + 4, name.constData(), std::min<std::size_t>(name.size(), kSlotNameSize - 1));
    std::memcpy(slot + 4 + kSlotNameSize, block.Bytes().constData(), CLayoutBlock::BlockSize);
    return ReplaceFile(path, table);
}

std::vector<RecordFileEntry> ReadRecordFileEntries(const RecordData& data,
                                                   const QString& dataDirectory,
                                                   const QString& recordDataPath)
{
    const CProfile& p = Settings();
    const int universalNow = GetCurrentProgramTime() + StandardTimeBias();
    const int startTime = p.GetInt(kSection, QStringLiteral("StartTime"), universalNow);
    std::vector<RecordFileEntry> files(data.files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        RecordFileEntry& f = files[i];
        QString stored = p.GetString(kSection, FileKey("FileName", int(i)));
        stored = stored.mid(std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\')) + 1);
        f.name = dataDirectory + u'/' + stored;
        f.start = p.GetInt(kSection, FileKey("FileStartTime", int(i)), startTime);
        f.interval = p.GetInt(kSection, FileKey("FileInterval", int(i)), 600);
        f.sampleCount = p.GetInt(kSection, FileKey("FilePointNum", int(i)), 1);
        if (f.interval < 1 || f.sampleCount < 0)
            ThrowDamaged(recordDataPath);
        f.channelCount = data.files[i].first;
        f.channelMap = data.files[i].second;
    }
    return files;
}
