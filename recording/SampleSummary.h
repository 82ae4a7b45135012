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

#include <QString>
#include <cstdint>
#include <vector>

// Whether summaries are used at all; off, every extreme comes from scanning the samples (the
// plain scan that tests and benchmarks compare against).
void UseSampleSummaries(bool on);
bool SampleSummariesInUse();

class CSampleSummary
{
public:
    static constexpr int BlockRows = 64;

    CSampleSummary() = default;
    ~CSampleSummary();
    CSampleSummary(const CSampleSummary&) = delete;
    CSampleSummary& operator=(const CSampleSummary&) = delete;

    // Where the rows are now: the data file's path, its mapped rows (`columns` floats each) and
    // how many rows hold samples. Cheap; the summary is read or made on first use.
    void SetRows(const QString& dataPath, MappedSamples rows, int columns, std::int64_t rowCount);

    // The extremes of `column` over the rows [begin, end) of the file: whole blocks from the
    // summary, the rest from the rows. Samples without a value are left out; false when no
    // sample in the range has one.
    bool Extremes(int column, std::int64_t begin, std::int64_t end, float& min, float& max);

    // The number of whole blocks summarised (after a first use).
    std::int64_t Blocks() const { return m_blocks; }

private:
    void Attach();
    bool LoadStored();
    void Build(std::int64_t fromBlock);
    void Store() const;
    void Release();
    // The summary's extremes of block b, column c.
    float BlockMin(std::int64_t b, int c) const { return m_table[(b * m_columns + c) * 2]; }
    float BlockMax(std::int64_t b, int c) const { return m_table[(b * m_columns + c) * 2 + 1]; }

    QString m_dataPath;
    MappedSamples m_rows;
    int m_columns = 0;
    std::int64_t m_rowCount = 0;

    bool m_attached = false;
    std::int64_t m_blocks = 0;
    // The table in use: the stored file's mapping, or m_own.
    const float* m_table = nullptr;
    std::vector<float> m_own;
    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
};

// The plain scan: extremes of `column` over rows [begin, end) of rows `stride` floats wide.
bool ScanExtremes(MappedSamples rows, int stride, int column, std::int64_t begin, std::int64_t end,
                  float& min, float& max);
