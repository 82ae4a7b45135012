// The block extremes of one data file: for every stored column, the least and the greatest value
// of each block of BlockRows rows. A graph zoomed out over months reads a whole block from here
// instead of its BlockRows samples, so a redraw costs in proportion to pixels and files, not to
// samples. The summary is a cache and never outranks the data: it is kept in
// "Summaries/<data file name>.sum" beside the data file, taken only while the data file has the
// size and modification time it was made from and its first and last blocks still agree with the
// rows, and made again from the rows otherwise. Rows after the last whole block (a file being
// recorded) are always read from the data.
#pragma once

#include "recording/RecordFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// What a data file's summary says about the file as a whole: for each column the least and the
// greatest value and the value of the last row that holds one (least > greatest: no value at
// all), over `rows` rows, and the size and modification time of the data file it was made from.
struct WholeFileExtremes
{
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970, as the file system keeps it
    std::int64_t made = 0;     // when the extremes were taken, on the same clock
    std::int64_t rows = 0;
    int columns = 0;
    std::vector<float> values; // 3 per column: least, greatest, last
};

// The size and modification time of a data file, which a summary is made from; false when the
// file cannot be looked at.
bool DataFileStamp(const QString& path, std::int64_t& size, std::int64_t& modified);
// Whether something written at `written` was written clearly after a change at `modified`: a
// file system keeps modification times in coarse steps, so a summary made shortly after a change
// could hide a later change of the same time stamp.
bool WrittenWellAfter(std::int64_t written, std::int64_t modified);
// Now, on the clock of file modification times.
std::int64_t FileClockNow();
// A name beside `path` for a file that is written and then renamed over it, unique to this
// writer: two threads or two programs summarising the same file do not write into each other's.
QByteArray TemporaryNameFor(const QString& path);

// Whether summaries are used at all; off, every extreme comes from scanning the samples (the
// plain scan that tests and benchmarks compare against).
void UseSampleSummaries(bool on);
bool SampleSummariesInUse();

class CSampleSummary
{
public:
    // Level 0 holds the extremes of each block of BlockRows rows, level 1 those of each group
    // of GroupBlocks blocks; a column's blocks lie side by side, so that reading one channel
    // runs through memory in order.
    static constexpr int BlockRows = 16;
    static constexpr int GroupBlocks = 16;

    CSampleSummary() = default;
    ~CSampleSummary();
    CSampleSummary(const CSampleSummary&) = delete;
    CSampleSummary& operator=(const CSampleSummary&) = delete;

    // Where the rows are now: the data file's path, its mapped rows (`columns` floats each) and
    // how many rows hold samples. Cheap; the summary is read or made on first use. Only a
    // recording's own files keep theirs beside them (`kept`); a data file opened on its own,
    // perhaps from a stick or a shared folder, gets no folder written next to it.
    void SetRows(const QString& dataPath, MappedSamples rows, int columns, std::int64_t rowCount,
                 bool kept);

    // The extremes of `column` over the rows [begin, end) of the file: whole groups and blocks
    // from the summary, the rest from the rows. Samples without a value are left out; false
    // when no sample in the range has one.
    bool Extremes(int column, std::int64_t begin, std::int64_t end, float& min, float& max);

    // The extremes and last values of every column over all the rows, read or made as for
    // Extremes; false when the data file cannot be looked at.
    bool WholeFile(WholeFileExtremes& whole);

    // The number of whole blocks summarised (after a first use).
    std::int64_t Blocks() const { return m_blocks; }

private:
    void Attach();
    bool LoadStored();
    bool Agrees(std::int64_t block, std::int64_t group) const;
    // The extremes of all whole blocks of each column, kept apart from the levels: a graph
    // zoomed out over months asks for nothing else, once for every file and channel.
    void SumUpWholeFile();
    void Build();
    void Store() const;
    void Release();
    void Reset();
    // Folds the pairs [first, last) of a table (min, max interleaved) into low and high.
    // Folds the levels' entries for blocks [firstBlock, endBlock) of a column.
    void FoldLevels(int column, std::int64_t firstBlock, std::int64_t endBlock, float& low,
                    float& high) const;
    static void Fold(const float* table, std::int64_t first, std::int64_t last, float& low,
                     float& high);

    QString m_dataPath;
    MappedSamples m_rows;
    int m_columns = 0;
    std::int64_t m_rowCount = 0;

    bool m_kept = false;
    bool m_attached = false;
    std::int64_t m_blocks = 0; // level 0 entries per column
    std::int64_t m_groups = 0; // level 1 entries per column
    // Each column's pairs of the two levels: into the stored file's mapping, or into m_own.
    std::vector<const float*> m_level0;
    std::vector<const float*> m_level1;
    std::vector<std::vector<float>> m_own0;
    std::vector<std::vector<float>> m_own1;
    std::vector<float> m_whole; // per column: least, greatest of blocks 0 .. m_blocks - 1
    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
};

// The plain scan: extremes of `column` over rows [begin, end) of rows `stride` floats wide.
bool ScanExtremes(MappedSamples rows, int stride, int column, std::int64_t begin, std::int64_t end,
                  float& min, float& max);
