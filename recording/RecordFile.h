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
#include "recording/ProgramTime.h"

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
    float operator[](std::size_t i) const { return le::GetF32(m_first + 4 * i); }
    void Set(std::size_t i, float value) const { le::PutF32(m_first + 4 * i, value); }
    MappedSamples operator+(std::size_t i) const { return MappedSamples(m_first + 4 * i); }

private:
    char* m_first = nullptr;
};

// The 3050-byte channel block of a version-101 file.
inline constexpr int OldChannelBlockSize = 3050;

class CRecordFile
{
public:
    static constexpr int HeaderOffset = 4;
    static constexpr int HeaderSize = 224;
    static constexpr int PictureFieldSize = 261;
    static constexpr int CommentRecordSize = 90;
    static constexpr int OldHeaderSize = 220;
    static constexpr int OldSampleOffset = 3274;
    static constexpr int OldLimitRecordSize = 132;
    // A version-200 file may store at most the 100 channels of a configuration; a version-101
    // file at most the 23 channels of its old channel block.
    static constexpr int MaxOldChannels = 23;

    CRecordFile() = default;
    ~CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;

    void OpenForReading(const QString& path);
    // create: a new empty version-200 file with these header fields (nothing written yet);
    // otherwise the existing file, read-write, with its header.
    void OpenForWriting(const QString& path, bool create, ProgramTime startTime, int interval,
                        int channelCount);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    bool IsReadOnly() const { return m_readOnly; }

    // Byte offset of section 0 (header), 1 (after the header), 2 (samples), 3 (limit records)
    // or 4 (comments), from the current header fields.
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
    // Raw (Windows-1252) description text.
    QByteArray GetDescription() const { return m_description; }
    const QString& GetPath() const { return m_path; }

    // Version 200: the channel table and true (stored records in column order, their function
    // arguments cleared, the others switched off). Version 101: false and the raw old channel
    // block in `oldBlock`.
    bool ReadChannelTable(ChannelTable& table, QByteArray& oldBlock);
    // The P limit records in the version-200 form: int32 sample index, N upper, N lower floats.
    QByteArray ReadLimitRecords();
    std::vector<CommentRecord> ReadComments();

    // Writes everything but the samples, truncates the file at the end of the comments and
    // leaves it open read-write and unmapped.
    void SaveFile(ProgramTime startTime, int interval, int sampleCount, const ChannelTable& table,
                  const CLimitHistory& limits, int firstLimit, int limitCount,
                  const std::vector<CommentRecord>& comments, int firstComment, int commentCount);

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
        StoreCount(12, sampleCount);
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
    void ReadExactly(void* buffer, std::int64_t size, std::int64_t offset);
    void WriteExactly(const void* buffer, std::int64_t size, std::int64_t offset);
    void StoreCount(int headerOffset, std::int32_t value);
    [[noreturn]] void ThrowUnknownFormat(int line) const;
    [[noreturn]] void ThrowFileError(int error) const;
    void WriteHeadBytes(const ChannelTable& table);

    int m_fd = -1;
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

// Points per file of the running recording, used by MapSamples(-1); 1000 when no recording
// document exists. The recording document keeps it current (0: no recording document).
int RecordingPointsPerFile();
void SetRecordingPointsPerFile(int points);
