// The rows of the Recorded Data table; see RecordedRows.h.
#include "recording/RecordedRows.h"

#include "recording/LoggerDoc.h"

#include <QFileInfo>
#include <algorithm>

// Lays the recording's files end to end as table rows, one heading row per file followed by its
// samples, and converts between row numbers and times by binary search. The layout is copied once
// here, so later changes in the document do not show.
CRecordedRows::CRecordedRows(const CLoggerDoc& doc)
{
    m_files.reserve(std::size_t(doc.GetFileCount()));
    for (int i = 0; i < doc.GetFileCount(); ++i) {
        const RecordFileEntry& entry = doc.GetFile(i);
        const int samples = std::max(entry.sampleCount, 0);
        m_files.push_back(
            {m_rowCount, entry.start, entry.interval, samples, QFileInfo(entry.name).fileName()});
        m_rowCount += 1 + samples;
    }
}

// Needs a row of at least 0 and one file. With 3 and 2 samples the headings are rows 0 and 4: row
// 4 gives sample -1, row 5 sample 0.
CRecordedRows::Place CRecordedRows::Locate(int row) const
{
    // The last file whose heading row is at or before the row.
    const auto after = std::upper_bound(m_files.begin(), m_files.end(), row,
                                        [](int r, const File& f) { return r < f.headingRow; });
    const int file = int(after - m_files.begin()) - 1;
    return {file, row - m_files[std::size_t(file)].headingRow - 1};
}

ProgramTime CRecordedRows::TimeOfRow(int row) const
{
    const Place place = Locate(row);
    const File& file = m_files[std::size_t(place.file)];
    // A heading row takes its file's start time.
    return ProgramTime(std::int64_t(file.start) +
                       std::int64_t(std::max(place.sample, 0)) * file.interval);
}

int CRecordedRows::RowOfTime(ProgramTime t) const
{
    if (m_files.empty())
        return -1;
    // The search relies on files ordered by start.
    const auto after =
        std::upper_bound(m_files.begin(), m_files.end(), t,
                         [](ProgramTime time, const File& f) { return time < f.start; });
    const File& file = after == m_files.begin() ? m_files.front() : *(after - 1);
    if (file.samples == 0)
        return file.headingRow;
    const std::int64_t sample = (std::int64_t(t) - file.start) / file.interval;
    // Times before the first file or in a gap after a file land on the nearest sample of the
    // chosen file.
    return file.headingRow + 1 + int(std::clamp<std::int64_t>(sample, 0, file.samples - 1));
}
