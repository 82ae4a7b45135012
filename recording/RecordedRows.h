// The rows of the Recorded Data table: for each data file of a document one heading row
// followed by one row per sample. A recording can hold millions of samples, so no row is
// stored: a row is placed by a binary search over the files' heading rows.
#pragma once

#include "shell/ProgramTime.h"

#include <QString>
#include <vector>

class CLoggerDoc;

class CRecordedRows
{
public:
    struct File
    {
        int headingRow;
        ProgramTime start;
        int interval;
        int samples;
        QString name; // file name with extension, without the folder
    };
    // Where a row lies: its file, and its sample in the file (-1 for the heading row).
    struct Place
    {
        int file;
        int sample;
    };

    CRecordedRows() = default;
    // The files of `doc` as they are now.
    explicit CRecordedRows(const CLoggerDoc& doc);

    int RowCount() const { return m_rowCount; }
    int FileCount() const { return int(m_files.size()); }
    const File& GetFile(int i) const { return m_files[std::size_t(i)]; }
    // row in 0 .. RowCount() - 1.
    Place Locate(int row) const;
    // The time of a sample row; a heading row stands for its file's start.
    ProgramTime TimeOfRow(int row) const;
    // The row of time t: in the last file whose start <= t (the first file for an earlier t),
    // the sample at or before t. A time after the file's last sample, in a gap before the next
    // file, gives the file's last sample, never a row of another file; a file without samples
    // gives its heading row. -1 when there are no rows.
    int RowOfTime(ProgramTime t) const;

private:
    std::vector<File> m_files;
    int m_rowCount = 0;
};
