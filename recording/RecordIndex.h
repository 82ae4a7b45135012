// The recording index: what makes a recording survive a restart besides its data files. The
// list of files in the settings section "RecordFiles"; RecordData.bin with the comments, the
// limit history and the channel maps of the files; MDIData.bin with the recording's window
// layouts; MDIDataDoc.bin with ten layout slots for documents opened from single data files.
// Every file here is replaced as a whole (written beside it, then renamed over it), so a
// crash leaves either the old or the new version, never a half-written one.
#pragma once

#include "channels/ChannelRecord.h"
#include "recording/LimitHistory.h"
#include "recording/RecordFile.h"
#include "recording/SampleSummary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

using ChannelMap = std::array<std::int32_t, ChannelCount>;

// One data file of a recording: its entry in "RecordFiles", its channel map from
// RecordData.bin, and the document's state of it.
struct RecordFileEntry
{
    QString name;                      // full path
    std::unique_ptr<CRecordFile> file; // open data file, or none
    int channelCount = 0;
    // The column of each channel in the file's sample rows, -1 when the file has no values.
    ChannelMap channelMap{};
    ProgramTime start = 0;
    int interval = 600;
    int sampleCount = 1;
    bool modified = false; // comments or limits changed: the file must be rewritten
    bool failed = false;   // opening failed once; not tried again
    QString failure;       // why, in one line naming the file
    // The block extremes of the file's rows, read or made when a zoomed-out graph first needs
    // them.
    std::unique_ptr<CSampleSummary> summary;
    // When the file's rows were last read (the document's count of reads): the files read
    // longest ago are the first to be unmapped.
    std::uint64_t lastRead = 0;
    // Whether its entry in the recording's summary was asked of the background builder: while
    // the answer is out, the file is drawn from its samples (the builder may be writing the
    // file's own summary); once answered, from the entry or else from its own summary.
    enum class WholeEntry : std::uint8_t
    {
        NotAsked,
        Asked,
        Answered,
    };
    WholeEntry wholeEntry = WholeEntry::NotAsked;

    ProgramTime SpanEnd() const { return start + sampleCount * interval; }
    ProgramTime LastSampleTime() const { return start + std::max(sampleCount - 1, 0) * interval; }
};

// The keys of section "RecordFiles".
struct RecordFilesKeys
{
    ProgramTime startTime = 0;
    int minInterval = 600;
    int currentInterval = 600;
};

// Reads StartTime, MinInterval and CurrentInterval (StartTime defaults to the universal now).
RecordFilesKeys ReadRecordFilesKeys();

// The contents of RecordData.bin.
struct RecordData
{
    std::vector<CommentRecord> comments;
    CLimitHistory limits; // records as stored; the caller puts the initial one first
    std::vector<std::pair<int, ChannelMap>> files; // channel count and channel map per file
};

// Writes RecordData.bin and the "RecordFiles" keys as one pair, so that the file list of the
// keys and the channel maps of RecordData.bin always describe the same files: the new
// RecordData.bin goes beside the old one first, then the keys (which name the new content by
// its digest) reach the disk, then the new content is renamed into place. Keys of files beyond
// the list stay as they are. Any failure raises a CFileException; when it comes before the keys
// were flushed, neither store has changed.
void WriteRecordIndex(const QString& dataDirectory, const RecordFilesKeys& keys,
                      const std::vector<CommentRecord>& comments, const CLimitHistory& limits,
                      const std::vector<RecordFileEntry>& files);
// Reads RecordData.bin of `dataDirectory` into `data`: false when the file cannot be opened. A
// save that was interrupted after its keys were flushed is completed first. A damaged file
// (short, wrong version, negative counts) raises a CFileException of the generic cause with the
// system error 1392 and the path.
bool ReadRecordData(const QString& dataDirectory, RecordData& data);

// The layout block of a document: count W (0..8), a reserved word and eight 2960-byte view
// layouts, exactly as stored.
class CLayoutBlock
{
public:
    static constexpr int HeaderSize = 8; // the count and the reserved word
    static constexpr int LayoutSize = 2960;
    static constexpr int MaxLayouts = 8;
    static constexpr int BlockSize = HeaderSize + LayoutSize * MaxLayouts; // 23688

    CLayoutBlock() : m_bytes(BlockSize, '\0') {}
    int Count() const;
    void SetCount(int count);
    const char* Layout(int i) const { return m_bytes.constData() + HeaderSize + LayoutSize * i; }
    char* Layout(int i) { return m_bytes.data() + HeaderSize + LayoutSize * i; }
    const QByteArray& Bytes() const { return m_bytes; }
    void Assign(const char* block) { m_bytes = QByteArray(block, BlockSize); }
    void Clear() { m_bytes.fill('\0'); }

private:
    QByteArray m_bytes;
};

// MDIData.bin. Reading fills the block (count 0 when the file is missing, short or of another
// version); writing reports false when the file cannot be created.
void ReadRecordingLayouts(const QString& path, CLayoutBlock& block);
bool WriteRecordingLayouts(const QString& path, const CLayoutBlock& block);

// MDIDataDoc.bin: `fileName` is the data file's name with extension, without directory.
void ReadDocumentLayouts(const QString& path, const QString& fileName, CLayoutBlock& block);
bool WriteDocumentLayouts(const QString& path, const QString& fileName, const CLayoutBlock& block,
                          std::time_t now);

// Replaces `path` by `bytes` (temporary file beside it, synced, renamed over it). False when the
// temporary file cannot be created; a failed write or rename raises a CFileException.
bool ReplaceFile(const QString& path, const QByteArray& bytes);

// The file list of "RecordFiles" for the files of `data`: names re-rooted in `dataDirectory`
// (a recording moved with its data directory keeps working), start, interval and sample count
// from the keys, channel count and map from RecordData.bin. An interval below one second is a
// damaged index (the CFileException of ReadRecordData). When the keys and RecordData.bin
// count different files (an index written before they were kept as a pair), the files both
// name are taken, up to the first whose data file holds another number of channels than its
// map; the names of the others go into `dropped`.
std::vector<RecordFileEntry>
ReadRecordFileEntries(const RecordData& data, const QString& dataDirectory, QStringList& dropped);
// A program ended between making the next data file of a rollover and writing the index that
// names it leaves that file beside the list: data files of the recording's name pattern that
// start at or after the last listed file's last sample and hold its number of channels are
// appended to `files` in the order of their start (with its channel map), except the `left`
// ones (files the index left out on purpose). Returns their names.
QStringList AdoptNewerDataFiles(std::vector<RecordFileEntry>& files, const QString& dataDirectory,
                                const QStringList& left);
