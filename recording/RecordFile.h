// One data file (.fwa) of a recording: header, the channel records of the stored channels, the
// sample block, limit records and comments. Samples are never copied into memory: readers and
// the recorder work on a mapping of the file. Version 200 is read and written; version 101
// files are read and become version 200 when saved.
//
// Every failure is logged with the source file "RecordFile" and passed on as an exception:
// CFlowException (missing file: no text; unknown format: text 5912), CFileException (the
// system refused), CMemoryException (the mapping could not be made).
#pragma once

#include "channels/ChannelRecord.h"
#include "recording/LimitHistory.h"
#include "recording/LittleEndian.h"
#include "shell/ProgramTime.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// A comment of a recording: text (Windows-1252, at most 81 characters), its program time, the
// icon number 0..4 and where it is drawn, in percent of the plot height from the top.
struct CommentRecord
{
    char text[84];
    ProgramTime time;
    std::int16_t icon;
    std::int16_t position;
};
inline constexpr int CommentTextMax = 81;
// Sorts comments by time; comments of the same time keep their order.
void SortByTime(std::vector<CommentRecord>& comments);

// The channel table of a configuration: 100 channel records and the two symbol bitmap paths
// (small first), as the channel configuration stores them.
struct ChannelTable
{
    ChannelRecord records[ChannelCount];
    char smallSymbolFile[260];
    char largeSymbolFile[260];
};

// Sample values in a data file's mapping, numbered like the floats of an array. The sample rows
// start 750 + 528 N bytes into a file, two bytes past a multiple of four, so a float pointer into
// the mapping would be misaligned: each value is read and written byte by byte instead.
class MappedSamples
{
public:
    MappedSamples() = default;
    explicit MappedSamples(char* first) : m_first(first) {}
    explicit operator bool() const { return m_first != nullptr; }
    const char* Bytes() const { return m_first; }
    float operator[](std::size_t i) const { return le::GetF32(m_first + 4 * i); }
    void Set(std::size_t i, float value) const { le::PutF32(m_first + 4 * i, value); }
    MappedSamples operator+(std::size_t i) const { return MappedSamples(m_first + 4 * i); }

private:
    char* m_first = nullptr;
};

// The format version a data file starts with: the one written, and the older one still read.
inline constexpr std::int32_t DataFileVersion = 200;
inline constexpr std::int32_t OldDataFileVersion = 101;

// The 3050-byte channel block of a version-101 file: 4 bytes (the int16 channel count first),
// then the old channel records.
inline constexpr int OldChannelBlockSize = 3050;
inline constexpr int OldChannelBlockHeaderSize = 4;
// One old channel record: int16 on flag at 0, name and unit text, scaling from offset 60.
inline constexpr int OldChannelRecordSize = 76;
inline constexpr int OldChannelNameField = 2;
inline constexpr int OldChannelNameSize = 46;
inline constexpr int OldChannelUnitField = 48;
inline constexpr int OldChannelUnitSize = 12;

class CRecordFile
{
public:
    // Where the header starts, right after the version.
    static constexpr int HeaderOffset = 4;
    static constexpr int HeaderSize = 224;
    // Each of the two symbol bitmap paths that follow the version-200 header.
    static constexpr int PictureFieldSize = 261;
    // The first stored channel record of a version-200 file.
    static constexpr int ChannelRecordOffset = HeaderOffset + HeaderSize + 2 * PictureFieldSize;
    static constexpr int CommentRecordSize = 90;
    // A limit record of a file with `channels` columns: int32 sample index, the upper limits,
    // then the lower limits, one float per column.
    static constexpr std::int64_t LimitRecordSize(int channels)
    {
        return 4 + 8 * std::int64_t(channels);
    }
    static constexpr int OldHeaderSize = 220;
    // The sample block of a version-101 file, right after its channel block.
    static constexpr int OldSampleOffset = HeaderOffset + OldHeaderSize + OldChannelBlockSize;
    // An old limit record: int32 sample index, 16 upper and 16 lower limits.
    static constexpr int OldLimitColumns = 16;
    static constexpr int OldLimitRecordSize = 4 + 8 * OldLimitColumns;
    // A version-200 file may store at most the 100 channels of a configuration; a version-101
    // file at most the 23 channels of its old channel block.
    static constexpr int MaxOldChannels = 23;

    // Fields of the version-200 header, as offsets from HeaderOffset.
    static constexpr int StartTimeField = 0;          // int32 program time of sample 0
    static constexpr int IntervalField = 4;           // int32 milliseconds
    static constexpr int ChannelCountField = 8;       // int32
    static constexpr int SampleCountField = 12;       // int32
    static constexpr int CommentCountField = 16;      // int32
    static constexpr int DescriptionField = 20;       // text
    static constexpr int DescriptionSize = 200;       // bytes of the description text field
    static constexpr int LimitRecordCountField = 220; // int32
    // Fields of the version-101 header, as offsets from HeaderOffset.
    static constexpr int OldStartTimeField = 0;          // double, local time of sample 0
    static constexpr int OldIntervalField = 8;           // int32 milliseconds
    static constexpr int OldSampleCountField = 12;       // int32
    static constexpr int OldCommentCountField = 16;      // int16
    static constexpr int OldDescriptionField = 18;       // text of DescriptionSize bytes
    static constexpr int OldLimitRecordCountField = 218; // int16
    static constexpr int OldChannelCountField = 220;     // int16, the channel block's first bytes
    // Fields of a comment record.
    static constexpr int CommentTimeField = 82;     // int32 program time (old: sample index)
    static constexpr int CommentIconField = 86;     // int16
    static constexpr int CommentPositionField = 88; // int16

    // The sections of a file, for GetSectionOffset.
    enum Section : int
    {
        HeaderSection = 0,
        ChannelSection = 1, // after the header: picture paths and channel records, or the old block
        SampleSection = 2,
        LimitSection = 3,
        CommentSection = 4,
    };

    CRecordFile() = default;
    ~CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;

    void OpenForReading(const QString& path);
    // The same without an error-log entry when it fails: for the summaries made in the
    // background, since the document reads a file that cannot be opened itself when it is drawn
    // and logs the failure once, then.
    void OpenForReadingQuietly(const QString& path);
    // create: a new empty version-200 file with these header fields (nothing written yet);
    // otherwise the existing file, read-write, with its header.
    void OpenForWriting(const QString& path, bool create, ProgramTime startTime, int interval,
                        int channelCount);
    void Close();
    bool IsOpen() const { return m_fd >= 0 || m_detached; }
    bool IsReadOnly() const { return m_readOnly; }

    // Byte offset of a Section, from the current header fields.
    std::int64_t GetSectionOffset(int section) const;

    // Sample row 0. A writable file is mapped with room for `capacity` rows (a
    // negative capacity: the running recording's points per file) and grown to that size.
    MappedSamples MapSamples(int capacity);
    bool IsMapped() const { return m_view != nullptr; }
    // Rows that fit into the current mapping.
    int GetMappedCapacity() const { return m_mappedRows; }

    int GetVersion() const { return m_version; }
    ProgramTime GetStartTime() const { return m_startTime; }
    int GetInterval() const { return m_interval; }
    int GetChannelCount() const { return m_channelCount; }
    int GetSampleCount() const { return m_sampleCount; }
    int GetCommentCount() const { return m_commentCount; }
    int GetLimitRecordCount() const { return m_limitRecordCount; }
    // The time of sample `index` (of a limit record or an old comment), refused as beyond the
    // time scale when it is no program time. Every sample time of an open file is one.
    ProgramTime GetRecordTime(std::int32_t index) const;
    // Raw (Windows-1252) description text.
    QByteArray GetDescription() const { return m_description; }
    const QString& GetPath() const { return m_path; }

    // Version 200: the channel table and true (stored records in column order, their function
    // arguments cleared, the others switched off). Version 101: false and the raw old channel
    // block in `oldBlock`.
    bool ReadChannelTable(ChannelTable& table, QByteArray& oldBlock);
    // Version 200: the channel table exactly as stored (records in column order, the others
    // switched off) and true, for writing the file again with the records it was made with.
    // Version 101: false.
    bool ReadStoredTable(ChannelTable& table);
    // The P limit records in the version-200 form: int32 sample index, N upper, N lower floats.
    QByteArray ReadLimitRecords();
    std::vector<CommentRecord> ReadComments();

    // Writes everything but the samples, truncates the file at the end of the comments and
    // leaves it open read-write and unmapped. The switched-on records of `table` become the
    // columns in table order. Each column's limits come from the channel of `limits` that has
    // the column's index in the table, or, with `limitChannels`, from the channel that
    // limitChannels[index] names (-1: the column record's own measuring range).
    void SaveFile(ProgramTime startTime, int interval, int sampleCount, const ChannelTable& table,
                  const CLimitHistory& limits, int firstLimit, int limitCount,
                  const std::vector<CommentRecord>& comments, int firstComment, int commentCount,
                  const std::int32_t* limitChannels = nullptr);

    // A file being recorded keeps a valid header from its first moment: WriteHead writes
    // version, header and channel records of a new file; BeginAppending puts the sample count
    // into the mapped header and empties the limit and comment sections that appended rows
    // will overwrite (the document holds those records until the file is finished).
    void WriteHead(const ChannelTable& table);
    void BeginAppending();
    // Counts an appended row in the mapped header, so a crash keeps every row written so far.
    void SetSampleCount(int sampleCount)
    {
        m_sampleCount = sampleCount;
        StoreCount(SampleCountField, sampleCount);
    }
    // Writes the mapped rows and header to the disk.
    void Flush();

    // Little-endian limit record accessors for the form ReadLimitRecords returns.
    static std::int32_t LimitRecordIndex(const QByteArray& records, int n, int i);
    static float LimitRecordUpper(const QByteArray& records, int n, int i, int column);
    static float LimitRecordLower(const QByteArray& records, int n, int i, int column);

private:
    void Open(const QString& path, int flags, bool readOnly);
    void ReadHeader();
    void Unmap();
    // The descriptor, opened again when it was given back.
    int Descriptor();
    void ReadExactly(void* buffer, std::int64_t size, std::int64_t offset);
    void WriteExactly(const void* buffer, std::int64_t size, std::int64_t offset);
    void StoreCount(int headerOffset, std::int32_t value);
    [[noreturn]] void ThrowUnknownFormat(int line) const;
    [[noreturn]] void ThrowFileError(int error) const;
    void WriteHeadBytes(const ChannelTable& table);

    // The descriptor; a read-only file gives it back once its samples are mapped (a recording
    // of a year has thousands of files, more than a process may hold open) and opens it again
    // when something more is read.
    int m_fd = -1;
    bool m_detached = false;
    QString m_path;
    bool m_readOnly = false;
    int m_version = 0;
    ProgramTime m_startTime = 0;
    int m_interval = 0;
    int m_channelCount = 0;
    int m_sampleCount = 0;
    int m_commentCount = 0;
    int m_limitRecordCount = 0;
    QByteArray m_description;
    char* m_view = nullptr;
    std::size_t m_viewSize = 0;
    int m_mappedRows = 0;
};

static_assert(CRecordFile::ChannelRecordOffset == 750);
static_assert(CRecordFile::OldSampleOffset == 3274);
static_assert(CRecordFile::OldLimitRecordSize == 132);

// Points per file of the running recording, used by MapSamples(-1); DefaultPointsPerFile when
// no recording document exists. The recording document keeps it current (0: no recording
// document).
inline constexpr int DefaultPointsPerFile = 1000;
int RecordingPointsPerFile();
void SetRecordingPointsPerFile(int points);
