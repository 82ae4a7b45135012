// One data file of a recording; see RecordFile.h.
#include "recording/RecordFile.h"

#include "ResourceIds.h"
#include "recording/FileCalls.h"
#include "recording/LittleEndian.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// Opens one data file, checks its header and then serves the samples through a mapping and
// everything else through positioned reads and writes. ReadHeader, or OpenForWriting for a new
// file, fills the header members, and GetSectionOffset derives each section's place from them, so
// they must be right before anything is read, mapped or saved. A recording goes through
// OpenForWriting, WriteHead, MapSamples and BeginAppending, then counts its rows in the mapped
// header. SaveFile drops the mapping and rewrites everything around the sample rows. The reading,
// mapping and writing operations run inside Guarded, which does the logging.
constexpr const char* kSource = "RecordFile";
constexpr int kChannelRecordSize = static_cast<int>(sizeof(ChannelRecord));

// Runs one operation of the file under the common failure rule: log with this source file,
// pass the exception on, and for the opening operations close the file again.
template <typename Work> auto Guarded(CRecordFile& file, int line, bool closeOnFailure, Work&& work)
{
    try {
        return work();
    } catch (const CException& e) {
        // A true result keeps the file open even for an opening operation; a false one lets
        // closeOnFailure take effect.
        const bool cancelled = LogException(e, BuildTimeStamp(), kSource, line);
        if (closeOnFailure && !cancelled)
            file.Close();
        // Rethrows the original object, so callers can still catch the derived exception type.
        throw;
    } catch (const std::bad_alloc&) {
        // A failed allocation is turned into CMemoryException, the same type MapSamples throws
        // when the mapping cannot be made.
        const CMemoryException memory;
        LogException(memory, BuildTimeStamp(), kSource, line);
        if (closeOnFailure)
            file.Close();
        throw memory;
    }
}

// Uses the same test as the record loop in WriteHeadBytes, any nonzero switch, so the number
// returned here is the number of records written there.
int StoredChannels(const ChannelTable& table)
{
    int n = 0;
    for (const ChannelRecord& record : table.records)
        n += record.on != 0;
    return n;
}

// Zero or less means that no recording sets the size, and RecordingPointsPerFile then answers with
// the default of 1000.
int g_recordingPointsPerFile = 0;

} // namespace

int RecordingPointsPerFile()
{
    return g_recordingPointsPerFile > 0 ? g_recordingPointsPerFile : DefaultPointsPerFile;
}

void SetRecordingPointsPerFile(int points)
{
    g_recordingPointsPerFile = points;
}

void SortByTime(std::vector<CommentRecord>& comments)
{
    std::stable_sort(
        comments.begin(), comments.end(),
        [](const CommentRecord& a, const CommentRecord& b) { return a.time < b.time; });
}

CRecordFile::~CRecordFile()
{
    Close();
}

void CRecordFile::ThrowUnknownFormat(int line) const
{
    ThrowFlow(kSource, line, LoadString(IdsDataFileUnknownFormat));
}

void CRecordFile::ThrowFileError(int error) const
{
    throw CFileException(CFileException::CauseFromErrno(error), m_path, error);
}

void CRecordFile::Open(const QString& path, int flags, bool readOnly)
{
    // An object may be opened again: the earlier descriptor and mapping are released first, or
    // they would leak.
    Close();
    m_path = path;
    // A pipe or a device given as a data file would block the program for ever at the open or
    // the first read: only a regular file is taken.
    m_fd = FileCalls().Open(path.toLocal8Bit().constData(), flags | O_NONBLOCK, 0644);
    if (m_fd < 0) {
        // Only a reader gets the exception without text for a missing file; when writing, the same
        // error is reported as a file error.
        if (readOnly && errno == ENOENT)
            ThrowFlow(kSource, __LINE__);
        ThrowFileError(errno);
    }
    struct stat info;
    // The check is made on the open descriptor, so it concerns the very file that was opened and
    // not whatever the path names a moment later. On failure the descriptor stays in m_fd for the
    // opening operation to close.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
        ThrowFlow(kSource, __LINE__, LoadString(IdsNoRegularFile));
    m_readOnly = readOnly;
}

void CRecordFile::OpenForReading(const QString& path)
{
    // The inner call has already closed the file when Guarded logs the failure. The second Close
    // finds no descriptor and no mapping and does nothing.
    Guarded(*this, __LINE__, true, [&] { OpenForReadingQuietly(path); });
}

void CRecordFile::OpenForReadingQuietly(const QString& path)
{
    try {
        Open(path, O_RDONLY, true);
        ReadHeader();
    } catch (...) {
        Close();
        throw;
    }
}

void CRecordFile::OpenForWriting(const QString& path, bool create, ProgramTime startTime,
                                 int interval, int channelCount)
{
    Guarded(*this, __LINE__, true, [&] {
        Open(path, create ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR, false);
        // For an existing file the header on disk decides; the start time, interval and channel
        // count passed in are ignored.
        if (!create) {
            ReadHeader();
            return;
        }
        // These values live only in the members until WriteHead stores them. The channel count
        // already fixes where the samples will start: two channels give 750 + 2 * 528 = 1806.
        m_version = DataFileVersion;
        m_startTime = startTime;
        m_interval = interval;
        m_channelCount = channelCount;
        m_sampleCount = 0;
        m_commentCount = 0;
        m_limitRecordCount = 0;
        m_description.clear();
    });
}

void CRecordFile::Unmap()
{
    if (m_view != nullptr)
        FileCalls().Unmap(m_view, m_viewSize);
    m_view = nullptr;
    m_viewSize = 0;
    m_mappedRows = 0;
}

// May be called repeatedly, since each part resets what it released. Path, counts and times keep
// their last values; the version becomes 0, which makes StoreCount and ReadStoredTable decline to
// work until the next opening.
void CRecordFile::Close()
{
    Unmap();
    if (m_fd >= 0)
        FileCalls().Close(m_fd);
    m_fd = -1;
    m_detached = false;
    m_version = 0;
}

// Opens by m_path only in the detached state that MapSamples leaves behind. For a closed file it
// returns -1, so the call that uses it has to fail.
int CRecordFile::Descriptor()
{
    if (m_fd < 0 && m_detached) {
        m_fd = FileCalls().Open(m_path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK, 0);
        if (m_fd < 0)
            ThrowFileError(errno);
    }
    return m_fd;
}

void CRecordFile::ReadExactly(void* buffer, std::int64_t size, std::int64_t offset)
{
    char* out = static_cast<char*>(buffer);
    // A read may deliver fewer bytes than asked for, so the loop goes on from where the last one
    // stopped. A size of zero reads nothing and does not even reopen a detached file.
    while (size > 0) {
        const ssize_t got = FileCalls().PRead(Descriptor(), out, std::size_t(size), off_t(offset));
        if (got < 0)
            ThrowFileError(errno);
        // The end of the file came before the promised bytes: the file is too short for its
        // format.
        if (got == 0)
            ThrowUnknownFormat(__LINE__);
        out += got;
        size -= got;
        offset += got;
    }
}

void CRecordFile::WriteExactly(const void* buffer, std::int64_t size, std::int64_t offset)
{
    // Takes m_fd directly, because only read-only files give their descriptor back and SaveFile
    // reopens those before it writes.
    if (const int error = WriteFully(m_fd, buffer, std::size_t(size), off_t(offset)))
        ThrowFileError(error);
}

void CRecordFile::ReadHeader()
{
    char versionBytes[HeaderOffset];
    // The version is read on its own, since the two formats lay out the header behind it
    // differently.
    ReadExactly(versionBytes, HeaderOffset, 0);
    const int version = le::GetI32(versionBytes);
    auto text = [](const char* field) {
        // A description may fill all 200 bytes without a terminating zero, so the search for the
        // end is bounded by the field.
        return QByteArray(field, int(::strnlen(field, DescriptionSize)));
    };
    if (version == DataFileVersion) {
        char header[HeaderSize];
        ReadExactly(header, HeaderSize, HeaderOffset);
        m_startTime = le::GetI32(header + StartTimeField);
        // Milliseconds on disk, whole seconds in memory: 1500 becomes 1, and anything under 1000
        // becomes 0 and is refused below.
        m_interval = le::GetI32(header + IntervalField) / 1000;
        m_channelCount = le::GetI32(header + ChannelCountField);
        m_sampleCount = le::GetI32(header + SampleCountField);
        m_commentCount = le::GetI32(header + CommentCountField);
        m_description = text(header + DescriptionField);
        m_limitRecordCount = le::GetI32(header + LimitRecordCountField);
    } else if (version == OldDataFileVersion) {
        // Two bytes more than the 220-byte header: the channel count stands at the very beginning
        // of the channel block that follows.
        char header[OldChannelCountField + 2];
        ReadExactly(header, sizeof header, HeaderOffset);
        const double start = le::GetF64(header + OldStartTimeField);
        // A start that is no number or lies outside the time scale marks a damaged file.
        if (!std::isfinite(start) || std::fabs(start) > 2.0e9)
            ThrowUnknownFormat(__LINE__);
        const int factor =
            Settings().GetInt(QStringLiteral("Timezone"), QStringLiteral("Factor"), 7);
        // Turns local time into program time by taking off the zone's hours. With a factor of 7, a
        // start of 36000.5 becomes 36000 - 25200 = 10800.
        m_startTime = RoundToInt(std::floor(start)) - factor * 3600;
        m_interval = le::GetI32(header + OldIntervalField) / 1000;
        m_sampleCount = le::GetI32(header + OldSampleCountField);
        m_commentCount = le::GetI16(header + OldCommentCountField);
        m_description = text(header + OldDescriptionField);
        m_limitRecordCount = le::GetI16(header + OldLimitRecordCountField);
        m_channelCount = le::GetI16(header + OldChannelCountField);
    } else {
        ThrowUnknownFormat(__LINE__);
    }
    // Must be set before the size check below, because GetSectionOffset chooses the layout by
    // m_version.
    m_version = version;
    // The counts decide every offset, mapping and read that follows: they must describe a
    // file that fits into the one on disk.
    const int maxChannels = version == DataFileVersion ? ChannelCount : MaxOldChannels;
    if (m_channelCount < 0 || m_channelCount > maxChannels || m_sampleCount < 0 ||
        m_commentCount < 0 || m_limitRecordCount < 0 || m_interval < 1)
        ThrowUnknownFormat(__LINE__);
    const off_t size = FileCalls().FileSize(m_fd);
    if (size < 0)
        ThrowFileError(errno);
    // Only a file that is too short is refused. A longer one is normal, as MapSamples allocates
    // room for rows that are not recorded yet.
    if (GetSectionOffset(CommentSection) + std::int64_t(CommentRecordSize) * m_commentCount > size)
        ThrowUnknownFormat(__LINE__);
    // Every sample time is a program time: a file whose samples reach past the end of that
    // scale (January 2038) cannot be shown truthfully and is refused as such.
    const std::int64_t span = std::int64_t(m_interval) * m_sampleCount;
    // The span is tested alone as well: with a start far below zero, start plus span could still
    // fit although the span itself does not.
    if (!FitsTimeScale(0, span) || !FitsTimeScale(m_startTime, span))
        ThrowFlow(kSource, __LINE__, LoadString(IdsTimesBeyond2038));
}

ProgramTime CRecordFile::GetRecordTime(std::int32_t index) const
{
    // Multiplied in 64 bits, since an interval of 60 and an index of 40000000 already give
    // 2400000000, more than 32 bits hold.
    const std::int64_t offset = std::int64_t(m_interval) * index;
    if (!FitsTimeScale(m_startTime, offset))
        ThrowFlow(kSource, __LINE__, LoadString(IdsTimesBeyond2038));
    return ProgramTime(m_startTime + offset);
}

// Each section begins where the one before it ends. A version-200 file with 2 channels, 100
// samples and 3 limit records has its samples at 1806, its limits at 1806 + 800 = 2606 and its
// comments at 2606 + 3 * 20 = 2666. Any change to the counts moves the later sections, so an
// offset of the old layout must be taken before the members change.
std::int64_t CRecordFile::GetSectionOffset(int section) const
{
    const std::int64_t n = m_channelCount;
    const bool old = m_version == OldDataFileVersion;
    switch (section) {
    case HeaderSection:
        return HeaderOffset;
    case ChannelSection:
        return old ? HeaderOffset + OldHeaderSize : HeaderOffset + HeaderSize;
    default:
        break;
    }
    // An old file has a channel block of fixed size, so its samples start at 3274 whatever its
    // channel count.
    const std::int64_t samples =
        old ? OldSampleOffset : ChannelRecordOffset + kChannelRecordSize * n;
    if (section == SampleSection)
        return samples;
    const std::int64_t limits = samples + 4 * n * m_sampleCount;
    if (section == LimitSection)
        return limits;
    const std::int64_t limitSize = old ? OldLimitRecordSize : LimitRecordSize(m_channelCount);
    return limits + limitSize * m_limitRecordCount;
}

MappedSamples CRecordFile::MapSamples(int capacity)
{
    return Guarded(*this, __LINE__, false, [&] {
        const std::int64_t samples = GetSectionOffset(SampleSection);
        // An existing mapping is returned as it is and `capacity` is ignored; the room for rows is
        // settled by the first call.
        if (m_view != nullptr)
            return MappedSamples(m_view + samples);
        const std::int64_t rowSize = 4 * std::int64_t(m_channelCount);
        std::int64_t size;
        int protection;
        if (m_readOnly) {
            size = FileCalls().FileSize(Descriptor());
            if (size < 0)
                ThrowFileError(errno);
            protection = PROT_READ;
        } else {
            // Never fewer rows than the file already holds: with a capacity of -1, 1000 points per
            // file and 1200 samples, 1200 rows are mapped.
            const int rows =
                std::max(capacity < 0 ? RecordingPointsPerFile() : capacity, m_sampleCount);
            size = samples + rowSize * rows;
            const off_t current = FileCalls().FileSize(m_fd);
            if (current < 0)
                ThrowFileError(errno);
            // Allocating the blocks now turns a full disk into a failure here instead of a
            // fault when a later sample is written through the mapping.
            if (current < size) {
                const int error = FileCalls().Allocate(m_fd, 0, off_t(size));
                if (error != 0)
                    ThrowFileError(error);
            }
            protection = PROT_READ | PROT_WRITE;
        }
        // The mapping starts at byte 0 and not at the samples, so StoreCount can reach the header
        // through the same view.
        void* view = FileCalls().Map(std::size_t(size), protection, Descriptor());
        if (view == MAP_FAILED)
            throw CMemoryException();
        m_view = static_cast<char*>(view);
        m_viewSize = std::size_t(size);
        // A mapping stays valid after its descriptor is closed. m_detached keeps IsOpen true and
        // lets Descriptor open the file again for the other sections.
        if (m_readOnly) {
            FileCalls().Close(m_fd);
            m_fd = -1;
            m_detached = true;
        }
        // Without channels a row has no size to divide by, so the sample count stands in. For a
        // read-only file the result also covers the bytes behind the samples: a 2756-byte file
        // with 2 channels and 100 samples gives (2756 - 1806) / 8 = 118, so GetSampleCount and not
        // this tells how many rows are real.
        m_mappedRows = rowSize > 0
                           ? int(std::min<std::int64_t>((size - samples) / rowSize, INT32_MAX))
                           : m_sampleCount;
        return MappedSamples(m_view + samples);
    });
}

bool CRecordFile::ReadChannelTable(ChannelTable& table, QByteArray& oldBlock)
{
    if (m_version == OldDataFileVersion) {
        return Guarded(*this, __LINE__, false, [&] {
            oldBlock.resize(OldChannelBlockSize);
            ReadExactly(oldBlock.data(), OldChannelBlockSize, GetSectionOffset(ChannelSection));
            // The switched-on records name the columns: a block that switches on another number
            // of channels than the header stores would put names over the wrong values.
            int on = 0;
            // All 23 records lie well inside the block, 4 + 23 * 76 = 1752 of 3050 bytes. Only a
            // flag of exactly 1 counts as switched on.
            for (int i = 0; i < MaxOldChannels; ++i)
                on += le::GetI16(oldBlock.constData() + OldChannelBlockHeaderSize +
                                 OldChannelRecordSize * i) == 1;
            if (on != m_channelCount)
                ThrowUnknownFormat(__LINE__);
            return false;
        });
    }
    // Called outside Guarded, because ReadStoredTable has its own and a failure would otherwise be
    // logged twice.
    ReadStoredTable(table);
    // The arguments name channels of the configuration the file was recorded with, which
    // need not be the channels a reader builds from it.
    for (int j = 0; j < m_channelCount; ++j) {
        std::memset(table.records[j].arguments, 0, sizeof table.records[j].arguments);
        table.records[j].formulaRef = 0;
    }
    return true;
}

bool CRecordFile::ReadStoredTable(ChannelTable& table)
{
    return Guarded(*this, __LINE__, false, [&] {
        if (m_version != DataFileVersion)
            return false;
        // Clears all 100 records, so those behind the stored ones end up switched off.
        std::memset(&table, 0, sizeof table);
        char pictures[2 * PictureFieldSize];
        ReadExactly(pictures, sizeof pictures, GetSectionOffset(ChannelSection));
        // The fields in the file are one byte longer than the arrays of the table, so the copy is
        // bounded by the array.
        BoundedCopy(table.smallSymbolFile, pictures, sizeof table.smallSymbolFile);
        BoundedCopy(table.largeSymbolFile, pictures + PictureFieldSize,
                    sizeof table.largeSymbolFile);
        // The bytes go straight into the structures: the memory layout of ChannelRecord is the
        // file format, and changing it would make existing files unreadable. ReadHeader refuses
        // more than 100 channels, which keeps the read inside the table.
        if (m_channelCount > 0)
            ReadExactly(table.records, std::int64_t(kChannelRecordSize) * m_channelCount,
                        ChannelRecordOffset);
        // Every stored record is a column, whatever its switch says: readers number the
        // columns by the switched-on records.
        for (int j = 0; j < m_channelCount; ++j)
            table.records[j].on = 1;
        return true;
    });
}

QByteArray CRecordFile::ReadLimitRecords()
{
    return Guarded(*this, __LINE__, false, [&] {
        const int n = m_channelCount;
        const std::int64_t recordSize = LimitRecordSize(n);
        QByteArray out(qsizetype(recordSize * m_limitRecordCount), '\0');
        if (m_version == DataFileVersion) {
            ReadExactly(out.data(), out.size(), GetSectionOffset(LimitSection));
            return out;
        }
        QByteArray old(qsizetype(OldLimitRecordSize) * m_limitRecordCount, '\0');
        ReadExactly(old.data(), old.size(), GetSectionOffset(LimitSection));
        // Later columns of an old file than its records hold have no limits.
        for (int i = 0; i < m_limitRecordCount; ++i) {
            // The lower limits start after 16 uppers in an old record but after n uppers in the
            // new form. With 3 channels, the lower limit of column 1 moves from byte 4 + 4 * 17 =
            // 72 to byte 4 + 4 * 4 = 20.
            const char* in = old.constData() + qsizetype(OldLimitRecordSize) * i;
            char* record = out.data() + recordSize * i;
            le::PutI32(record, le::GetI32(in));
            for (int c = 0; c < n; ++c) {
                const bool held = c < OldLimitColumns;
                le::PutF32(record + 4 + 4 * c, held ? le::GetF32(in + 4 + 4 * c) : float(NoValue));
                le::PutF32(record + 4 + 4 * (n + c),
                           held ? le::GetF32(in + 4 + 4 * (OldLimitColumns + c)) : float(NoValue));
            }
        }
        return out;
    });
}

std::vector<CommentRecord> CRecordFile::ReadComments()
{
    return Guarded(*this, __LINE__, false, [&] {
        QByteArray raw(qsizetype(CommentRecordSize) * m_commentCount, '\0');
        ReadExactly(raw.data(), raw.size(), GetSectionOffset(CommentSection));
        // The comments come back in file order; nothing is sorted here.
        std::vector<CommentRecord> comments(static_cast<std::size_t>(m_commentCount));
        for (int i = 0; i < m_commentCount; ++i) {
            const char* in = raw.constData() + qsizetype(CommentRecordSize) * i;
            CommentRecord& c = comments[static_cast<std::size_t>(i)];
            std::memset(&c, 0, sizeof c);
            // Text takes the first 82 bytes of the 90-byte record and the three numbers follow
            // unaligned, so the record is decoded field by field and not copied into
            // CommentRecord.
            BoundedCopy(c.text, in, CommentTextMax + 1);
            const std::int32_t stored = le::GetI32(in + CommentTimeField);
            // An old file counts in samples; a far-off count wraps round the 32-bit time scale.
            c.time = m_version == DataFileVersion
                         ? stored
                         : ProgramTime(m_startTime + std::int64_t(m_interval) * stored);
            c.icon = le::GetI16(in + CommentIconField);
            c.position = le::GetI16(in + CommentPositionField);
        }
        return comments;
    });
}

void CRecordFile::WriteHead(const ChannelTable& table)
{
    Guarded(*this, __LINE__, false, [&] { WriteHeadBytes(table); });
}

// Kept apart from WriteHead so that SaveFile, which already runs in Guarded, can use it without a
// second log entry.
void CRecordFile::WriteHeadBytes(const ChannelTable& table)
{
    // Another number of records than m_channelCount would end the head at a different byte than
    // the one where GetSectionOffset places the samples.
    if (StoredChannels(table) != m_channelCount)
        ThrowUnknownFormat(__LINE__);
    QByteArray head;
    head.reserve(int(GetSectionOffset(SampleSection)));
    le::Writer w(head);
    w.I32(DataFileVersion);
    w.I32(m_startTime);
    w.I32(m_interval * 1000);
    w.I32(m_channelCount);
    w.I32(m_sampleCount);
    w.I32(m_commentCount);
    w.Text(m_description.constData(), DescriptionSize);
    w.I32(m_limitRecordCount);
    w.Text(table.smallSymbolFile, PictureFieldSize - 1);
    // Fills the path's 261-byte field after its 260 bytes of text; without it the second path and
    // all channel records would be shifted.
    w.Bytes("", 1);
    w.Text(table.largeSymbolFile, PictureFieldSize - 1);
    w.Bytes("", 1);
    for (const ChannelRecord& record : table.records)
        if (record.on != 0)
            w.Bytes(&record, kChannelRecordSize);
    WriteExactly(head.constData(), head.size(), 0);
}

// Does nothing for a file that is unmapped, read-only or of the old version, whose count fields
// are laid out differently; the count then stays in the member alone. The offset is relative to
// the header, so the sample count at 12 goes to byte 16 of the file.
void CRecordFile::StoreCount(int headerOffset, std::int32_t value)
{
    if (m_view != nullptr && !m_readOnly && m_version == DataFileVersion)
        le::PutI32(m_view + HeaderOffset + headerOffset, value);
}

void CRecordFile::BeginAppending()
{
    Guarded(*this, __LINE__, false, [&] {
        // MapSamples must have been called on a writable file first, because the counts are stored
        // through the mapping.
        if (m_view == nullptr || m_readOnly || m_version != DataFileVersion)
            ThrowUnknownFormat(__LINE__);
        // Appended rows grow over the place of the limit records and comments. With the counts
        // left standing, a later opening would decode sample values as such records.
        m_commentCount = 0;
        m_limitRecordCount = 0;
        StoreCount(SampleCountField, m_sampleCount);
        StoreCount(CommentCountField, 0);
        StoreCount(LimitRecordCountField, 0);
    });
}

void CRecordFile::Flush()
{
    // With no writable mapping there is nothing to bring to the disk, so the call succeeds without
    // doing anything.
    if (m_view == nullptr || m_readOnly)
        return;
    Guarded(*this, __LINE__, false, [&] {
        if (FileCalls().Sync(m_view, m_viewSize) != 0)
            ThrowFileError(errno);
    });
}

// The sample rows must already be in the file; all other sections are written from the arguments.
// `interval` must not be zero, since limit times are divided by it, and the comment range must lie
// inside `comments`, which is indexed unchecked.
void CRecordFile::SaveFile(ProgramTime startTime, int interval, int sampleCount,
                           const ChannelTable& table, const CLimitHistory& limits, int firstLimit,
                           int limitCount, const std::vector<CommentRecord>& comments,
                           int firstComment, int commentCount, const std::int32_t* limitChannels)
{
    Guarded(*this, __LINE__, false, [&] {
        const QString path = m_path;
        if (m_version != DataFileVersion && m_version != OldDataFileVersion)
            ThrowUnknownFormat(__LINE__);
        const int n = StoredChannels(table);
        // The sample rows stay where they are: a table that stores another number of channels
        // than the file would make every row unreadable.
        if (n != m_channelCount && sampleCount > 0)
            ThrowUnknownFormat(__LINE__);
        // The file is cut at the end, and touching a mapping beyond the end of its file faults.
        // Every MappedSamples handed out earlier is invalid from here on; callers have to map
        // again.
        Unmap();
        if (m_readOnly) {
            // The descriptor in use allows reading only. Open also closes the file and resets the
            // version, so the header has to be read again.
            Open(path, O_RDWR, false);
            ReadHeader();
        }
        // Version and sample offset of the file as it is on disk, taken before the assignments
        // below change what GetSectionOffset returns.
        const int oldVersion = m_version;
        const std::int64_t oldSamples = GetSectionOffset(SampleSection);
        m_startTime = startTime;
        m_interval = interval;
        m_sampleCount = sampleCount;
        m_commentCount = commentCount;
        m_limitRecordCount = limitCount;
        m_channelCount = n;
        m_version = DataFileVersion;
        const std::int64_t sampleBytes = 4 * std::int64_t(n) * sampleCount;
        // Old samples start at 3274, new ones at 750 + 528 n: 2334 for 3 channels, 3390 for 5. The
        // two areas can overlap, so the whole block is read before any of it is written.
        if (oldVersion == OldDataFileVersion && sampleBytes > 0) {
            QByteArray block(qsizetype(sampleBytes), '\0');
            ReadExactly(block.data(), sampleBytes, oldSamples);
            WriteExactly(block.constData(), sampleBytes, GetSectionOffset(SampleSection));
        }
        // Has to follow the move of the samples: with 5 channels the head reaches to byte 3390 and
        // would overwrite the old rows from 3274 on.
        WriteHeadBytes(table);

        QByteArray tail;
        le::Writer w(tail);
        const auto limitOf = [&](int j, int i) {
            const int ch = limitChannels == nullptr ? j : limitChannels[j];
            if (ch >= 0 && ch < ChannelCount)
                return limits.Pair(ch, i);
            return LimitPair{table.records[j].rangeMin, table.records[j].rangeMax};
        };
        for (int i = firstLimit; i < firstLimit + limitCount; ++i) {
            // Computed in 64 bits: a limit time of a damaged file may lie further from the
            // start than 32 bits reach; such a record keeps the nearest index the file holds.
            const std::int64_t index = (std::int64_t(limits.Time(i)) - startTime) / interval;
            w.I32(std::int32_t(std::clamp<std::int64_t>(index, INT32_MIN, INT32_MAX)));
            // Two passes over the same columns, since a record holds all upper limits before the
            // first lower one.
            for (int j = 0; j < ChannelCount; ++j)
                if (table.records[j].on != 0)
                    w.F32(float(limitOf(j, i).upper));
            for (int j = 0; j < ChannelCount; ++j)
                if (table.records[j].on != 0)
                    w.F32(float(limitOf(j, i).lower));
        }
        for (int i = firstComment; i < firstComment + commentCount; ++i) {
            const CommentRecord& c = comments[static_cast<std::size_t>(i)];
            w.Text(c.text, CommentTextMax + 1);
            // Written as a program time, so comments of an old file lose their sample count form
            // when it is saved.
            w.I32(c.time);
            w.I16(c.icon);
            w.I16(c.position);
        }
        const std::int64_t limitOffset = GetSectionOffset(LimitSection);
        WriteExactly(tail.constData(), tail.size(), limitOffset);
        // Cuts off what is left of a longer earlier content, such as rows allocated but never
        // recorded.
        if (FileCalls().FTruncate(m_fd, off_t(limitOffset + tail.size())) != 0)
            ThrowFileError(errno);
        // Waits until the data is on the disk, so write errors the system notices only then are
        // still reported to the caller.
        if (FileCalls().FSync(m_fd) != 0)
            ThrowFileError(errno);
    });
}

// `n` must be the channel count the records were read with, as it sets the record size. Neither it
// nor the indexes are checked here or in the two accessors below.
std::int32_t CRecordFile::LimitRecordIndex(const QByteArray& records, int n, int i)
{
    return le::GetI32(records.constData() + qsizetype(LimitRecordSize(n) * i));
}

float CRecordFile::LimitRecordUpper(const QByteArray& records, int n, int i, int column)
{
    return le::GetF32(records.constData() + qsizetype(LimitRecordSize(n) * i) + 4 + 4 * column);
}

float CRecordFile::LimitRecordLower(const QByteArray& records, int n, int i, int column)
{
    // With 3 columns a record has 28 bytes, so the lower limit of column 2 in record 1 lies at 28
    // + 4 + 4 * 5 = 52.
    return le::GetF32(records.constData() + qsizetype(LimitRecordSize(n) * i) + 4 +
                      4 * (n + column));
}
