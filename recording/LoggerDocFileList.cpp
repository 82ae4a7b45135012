// The recording document's list of data files: removing a file and importing one.
#include "recording/LoggerDoc.h"

#include "shell/ExceptionTools.h"

#include <algorithm>

namespace {

// Takes files out of the recording and brings new ones in, keeping what depends on the list in
// step: comments, limit rows, the start time and the shortest interval. Both directions rely on
// m_files being ordered by start time. Removal looks up the file's share of limits and comments
// while its index still holds, and import reads the limits, times and comments it needs before it
// changes shared state. Hints then announce what changed.
constexpr const char* kSource = "LoggerDoc";

} // namespace

void CLoggerDoc::RemoveFile(int i)
{
    if (i < 0 || i >= GetFileCount())
        return;
    // Both ranges are looked up by file index, so they must be known before anything is erased
    // below.
    int firstLimit, limitCount, firstComment, commentCount;
    LimitsOfFile(i, firstLimit, limitCount);
    CommentsOfFile(i, firstComment, commentCount);
    RecordFileEntry& e = m_files[std::size_t(i)];
    // Unsaved changes are written first. A save that throws is logged and the removal goes on.
    if (e.modified && EnsureFileOpen(i)) {
        try {
            SaveEntry(i);
        } catch (const CException& error) {
            LogException(error, BuildTimeStamp(), kSource, __LINE__);
        }
    }
    if (i == GetFileCount() - 1)
        m_rows = {}; // a removed current file is no longer appended to
    e.file.reset();
    m_comments.erase(m_comments.begin() + firstComment,
                     m_comments.begin() + firstComment + commentCount);
    m_comments.shrink_to_fit();
    m_limits.Erase(firstLimit, limitCount);
    m_files.erase(m_files.begin() + i);
    // The removed file may have had the shortest interval, so the minimum is searched again: with
    // intervals 10, 2 and 5, removing the second gives 5. The front entry is the earliest. When no
    // file is left, both members keep their former values.
    if (!m_files.empty()) {
        m_startTime = m_files.front().start;
        m_minInterval = m_files.front().interval;
        for (const RecordFileEntry& f : m_files)
            m_minInterval = std::min(m_minInterval, f.interval);
    }
    Hint(HintMinIntervalChanged);
    Hint(HintFilesChanged);
}

bool CLoggerDoc::ImportFile(const QString& path, const std::int32_t* assignment,
                            const std::uint8_t* imported)
{
    if (!m_recording)
        return false;
    try {
        RecordFileEntry entry;
        auto file = std::make_unique<CRecordFile>();
        file->OpenForReading(path);
        entry.name = path;
        entry.channelCount = file->GetChannelCount();
        entry.interval = file->GetInterval();
        entry.sampleCount = file->GetSampleCount();
        entry.start = file->GetStartTime();
        entry.channelMap.fill(-1);
        // The file stores only the imported channels, side by side, so column counts these and not
        // i. With imported 1, 0, 1 and assignment 2, 0, 0, channel 2 reads column 0 and channel 0
        // reads column 1. A column whose assignment is out of range is still counted, or the later
        // ones would shift.
        for (int i = 0, column = 0; i < ChannelCount; ++i) {
            if (imported[i] == 0)
                continue;
            if (assignment[i] >= 0 && assignment[i] < ChannelCount)
                entry.channelMap[std::size_t(assignment[i])] = column;
            ++column;
        }
        const QByteArray limits = file->ReadLimitRecords();
        std::vector<CommentRecord> comments = file->ReadComments();
        SortByTime(comments);
        const int n = entry.channelCount;
        const int limitCount = file->GetLimitRecordCount();
        // Every time is known before the recording changes: a file refused half way must leave
        // it as it was.
        std::vector<ProgramTime> limitTimes;
        for (int i = 0; i < limitCount; ++i)
            limitTimes.push_back(file->GetRecordTime(CRecordFile::LimitRecordIndex(limits, n, i)));
        entry.file = std::move(file);

        // The first file that starts later marks the place; a file with an equal start time goes
        // behind those already there.
        auto at = std::find_if(m_files.begin(), m_files.end(),
                               [&](const RecordFileEntry& f) { return f.start > entry.start; });
        const bool last = at == m_files.end();
        // The file being recorded must stay the last one: appended rows go to the last file.
        if (last && m_rows)
            ThrowFlow(kSource, __LINE__);
        // Start, interval and index are copied out now, because the insertion moves entry away and
        // invalidates the iterator.
        const ProgramTime start = entry.start;
        const int interval = entry.interval;
        const auto index = std::size_t(at - m_files.begin());
        // A file of this name may have been part of the recording before, with other rows.
        m_wholeFiles.Recheck(path);
        m_files.insert(at, std::move(entry));
        const ChannelMap& map = m_files[index].channelMap;

        for (int i = 0; i < limitCount; ++i) {
            const ProgramTime t = limitTimes[std::size_t(i)];
            // Channels that are switched off or have no column in this file keep the values of
            // RangeRow.
            LimitRow row = RangeRow();
            for (int ch = 0; ch < ChannelCount; ++ch) {
                const int c = map[std::size_t(ch)];
                if (GetRecord(ch).on != 0 && c >= 0 && c < n)
                    row[std::size_t(ch)] = {CRecordFile::LimitRecordLower(limits, n, i, c),
                                            CRecordFile::LimitRecordUpper(limits, n, i, c)};
            }
            m_limits.Insert(m_limits.InsertPosition(t), t, row);
        }
        if (!comments.empty()) {
            CommentRecord key = comments.front();
            // The search needs m_comments in time order, which the sort after the insertion
            // restores for the next import.
            const auto before =
                std::upper_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
            m_comments.insert(before, comments.begin(), comments.end());
            // Imported comments may interleave with existing ones; lookups need the order.
            SortByTime(m_comments);
        }
        const bool only = m_files.size() == 1;
        if (only || interval < m_minInterval) {
            m_minInterval = interval;
            Hint(HintMinIntervalChanged);
        }
        if (only || start < m_startTime) {
            m_startTime = start;
            Hint(HintFilesChanged);
        }
        if (only || last)
            Hint(HintDataImported);
        return true;
    } catch (const CException& e) {
        LogException(e, BuildTimeStamp(), kSource, __LINE__);
        throw;
    }
}
