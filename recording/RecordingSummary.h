// The summary of a whole recording, beside the summaries of its data files: for every data file
// the extremes and the last value of each column over all its rows, and the size and
// modification time of the file they were made from. A graph zoomed out so far that a pixel
// column holds whole files, and Auto over the whole recording, read this one file instead of
// opening and mapping every data file and its own summary.
//
// Like the files' summaries it is a cache that never outranks the data and never makes anything
// fail: it is kept in "Summaries/Recording.whole" in the data directory; an entry is used only
// while its data file has the size and modification time it was made from and was made well
// after that time (looked at once per file and run), a changed file's entry is made again, and a
// damaged or foreign file is ignored as a whole. It is written to a temporary file that is then
// renamed over the old one, so a kill leaves the old summary or the new one.
#pragma once

#include "recording/SampleSummary.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

class CRecordingSummary
{
public:
    // Reads the summary kept in `dataDirectory`, when there is one that can be read.
    void Load(const QString& dataDirectory);
    // The entry of the data file `path`, when it holds `rows` rows of `columns` columns and the
    // file has not changed since the entry was made; none otherwise (a changed file's entry is
    // forgotten).
    const WholeFileExtremes* Find(const QString& path, std::int64_t rows, int columns);
    void Set(const QString& path, WholeFileExtremes whole);
    // A data file that came (back) into the recording: its entry is checked against the file
    // again before it is used.
    void Recheck(const QString& path);
    // Writes the entries of the data files `paths` (those of the recording now) when an entry
    // was set since the summary was read. Nothing when the folder cannot be written.
    void Store(const QStringList& paths);

    // The entries as stored, by data file name; false for a file that is not a recording's
    // summary or is damaged anywhere (then `entries` is left empty).
    static bool Parse(const QByteArray& bytes, QHash<QString, WholeFileExtremes>& entries);
    static QByteArray Serialise(const QStringList& names,
                                const QHash<QString, WholeFileExtremes>& entries);

private:
    QString m_path;
    QHash<QString, WholeFileExtremes> m_entries; // by data file name
    QHash<QString, bool> m_checked;              // names whose data file was looked at this run
    bool m_changed = false;
};
