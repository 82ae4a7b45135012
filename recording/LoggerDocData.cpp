// The recording document's data access (segments, extremes, point data), its limit history,
// comments, removal of files and imports.
#include "recording/LoggerDoc.h"

#include "channels/Units.h"
#include "recording/ColumnExtremes.h"
#include "shell/ExceptionTools.h"

#include <algorithm>
#include <cstring>

namespace {

// Hands out pointers into the mapped data files for a time range, and keeps the lists of files,
// limits and comments in step when a file is removed or imported. GetSegments cuts a range into at
// most one segment per file; GetMinMax and GetPointData read their values through it. Searches
// over m_files run from the newest file back and rely on the list being sorted by start time,
// which ImportFile preserves by inserting in place. GetSegments logs a CException and returns
// false, while ImportFile logs it and throws it on.
constexpr const char* kSource = "LoggerDoc";

bool EarlierComment(const CommentRecord& a, const CommentRecord& b)
{
    return a.time < b.time;
}

// Whole-number division that rounds up when a remainder is left (a >= 0, b > 0).
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    // 25 / 10 leaves a remainder and gives 3; 20 / 10 gives 2.
    return a / b + (a % b != 0 ? 1 : 0);
}

} // namespace

bool CLoggerDoc::GetFileInfo(int i, ProgramTime& start, int& interval, int& sampleCount,
                             int& channelCount, QString& name) const
{
    if (i < 0 || i >= GetFileCount())
        return false;
    const RecordFileEntry& e = m_files[std::size_t(i)];
    start = e.start;
    interval = e.interval;
    sampleCount = e.sampleCount;
    channelCount = e.channelCount;
    name = e.name;
    return true;
}

int CLoggerDoc::GetUsedChannelCount() const
{
    int n = 0;
    for (int ch = 0; ch < ChannelCount; ++ch)
        n += GetRecord(ch).on != 0;
    return n;
}

// The last entry is the newest file because the list is sorted by start. Without files the end
// equals the start time.
ProgramTime CLoggerDoc::GetEndTime() const
{
    return m_files.empty() ? m_startTime : m_files.back().LastSampleTime();
}

// True with an empty list means that the range is valid but holds no rows, such as a gap between
// files; false means a range outside the document or a failure. Callers must tell the two apart.
bool CLoggerDoc::GetSegments(ProgramTime from, ProgramTime to, std::vector<DataSegment>& segments)
{
    segments.clear();
    if (from > GetEndTime() || to < m_startTime || to < from)
        return false;
    from = std::max(from, m_startTime);
    to = std::min(to, GetEndTime());
    try {
        int last = -1, first = -1;
        // Finds the newest file starting by `to` and the newest starting by `from`. With starts 0,
        // 100 and 200, the range 120 to 210 gives first = 1 and last = 2.
        for (int i = GetFileCount() - 1; i >= 0 && (last < 0 || first < 0); --i) {
            if (last < 0 && m_files[std::size_t(i)].start <= to)
                last = i;
            if (first < 0 && m_files[std::size_t(i)].start <= from)
                first = i;
        }
        // A file document shows its single file whatever the search found. In a recording, a
        // `from` in the gap behind a file moves on to the next one, which can push first past last
        // and leaves the list empty.
        if (!m_recording) {
            first = last = m_files.empty() ? -1 : 0;
        } else if (first >= 0 && m_files[std::size_t(first)].SpanEnd() < from) {
            ++first;
        }
        if (first < 0 || last < 0 || first > last)
            return true;
        for (int f = first; f <= last; ++f) {
            RecordFileEntry& e = m_files[std::size_t(f)];
            if (!EnsureFileOpen(f) || !MapForReading(f)) {
                // A recording goes on around a file that is missing or damaged: its time is
                // a gap. A file document has nothing else to show.
                if (m_recording)
                    continue;
                throw CFileException(CFileException::genericException, e.name, 1392);
            }
            const MappedSamples rows = e.file->MapSamples(-1);
            const int n = e.file->GetChannelCount();
            // Rows the mapping really holds, whatever the index says.
            const std::int64_t k = std::min(e.sampleCount, e.file->GetMappedCapacity());
            // Only the first and last file are cut; those between give all their rows. The start
            // rounds down and the end rounds up, so the rows enclose the range: with start 1000
            // and interval 10, 1025 to 1045 gives k0 = 2 (time 1020) and k1 = 5 (time 1050), if
            // the file has that many rows. The lower bound of 0 matters when `from` lies in the
            // gap before this file.
            std::int64_t k0 =
                f == first ? std::max<std::int64_t>(0, (from - e.start) / e.interval) : 0;
            std::int64_t k1 =
                f == last ? std::min(CeilDiv(to - e.start, e.interval), k - 1) : k - 1;
            // A file document pulls both ends onto existing rows, so a range behind its last
            // sample still yields that sample. A file without rows has nothing to pull them to and
            // ends in the catch below.
            if (!m_recording) {
                k0 = std::clamp<std::int64_t>(k0, 0, std::max<std::int64_t>(k - 1, 0));
                k1 = std::clamp<std::int64_t>(k1, 0, std::max<std::int64_t>(k - 1, 0));
                if (k1 < k0 || k == 0)
                    ThrowFlow(kSource, __LINE__);
            }
            // In a recording, a range that starts behind the rows this file really holds adds no
            // segment.
            if (k1 < k0 || k0 >= k)
                continue;
            // The entry owns the summary and later calls use it again; segments carry only a plain
            // pointer to it, so they must not outlive the entry.
            if (!e.summary)
                e.summary = std::make_unique<CSampleSummary>();
            e.summary->SetRows(e.name, rows, n, k, m_recording);
            // Rows lie one after another with n values each, so row k0 starts k0 * n values in: k0
            // = 2 and n = 8 skip 16 values. With k1 = 5 the segment has 5 - 2 + 1 = 4 rows.
            segments.push_back({rows + k0 * n, ProgramTime(e.start + k0 * e.interval),
                                int(k1 - k0 + 1), e.interval, n, e.channelMap.data(),
                                e.summary.get(), k0});
        }
        return true;
    } catch (const CException& e) {
        LogException(e, BuildTimeStamp(), kSource, __LINE__);
        segments.clear();
        return false;
    }
}

// Without any segment the result is the channel's configured range, also for a time range outside
// the document. False is left for a valid range whose files could not be read.
bool CLoggerDoc::GetMinMax(int channel, ProgramTime from, ProgramTime to, double& min, double& max)
{
    const ChannelRecord& record = GetRecord(channel);
    min = record.rangeMin;
    max = record.rangeMax;
    const bool inRange = from <= GetEndTime() && to >= m_startTime && to >= from;
    std::vector<DataSegment> segments;
    if (!GetSegments(from, to, segments) && inRange)
        return false;
    if (!segments.empty()) {
        // The limits start swapped so that the first value found replaces them. If no segment has
        // a value for this channel they stay swapped, with min above max.
        min = record.rangeMax;
        max = record.rangeMin;
        for (const DataSegment& s : segments) {
            // A column outside the row means that this file does not hold the channel; using it as
            // an offset would read another row's values.
            const int c = s.channelMap[channel];
            if (c < 0 || c >= s.stride)
                continue;
            float low = 0;
            float high = 0;
            if (!SegmentExtremes(s, c, 0, s.rows, low, high))
                continue;
            min = std::min(min, double(low));
            max = std::max(max, double(high));
        }
    }
    // The clamp comes before the conversion because the range is in the unit of the stored values.
    // With a range of 0 to 100, extremes of -5 and 42 become 0 and 42.
    min = ToDisplayUnit(record, std::max(min, record.rangeMin));
    max = ToDisplayUnit(record, std::min(max, record.rangeMax));
    return true;
}

// Asks for the range t to t and reads the first row of the segment, which is the sample at or
// before t. In a gap it returns true with valid = 0 and every value NoValue, but the comment at t
// is still filled in. When it returns false, `data` is untouched.
bool CLoggerDoc::GetPointData(ProgramTime t, PointData& data)
{
    if (t < m_startTime || t > GetEndTime())
        return false;
    std::vector<DataSegment> segments;
    if (!GetSegments(t, t, segments))
        return false;
    data.valid = 0;
    std::fill(std::begin(data.value), std::end(data.value), float(NoValue));
    std::fill(std::begin(data.upper), std::end(data.upper), NoValue);
    std::fill(std::begin(data.lower), std::end(data.lower), NoValue);
    GetComment(t, data.comment);
    if (segments.empty())
        return true;
    const DataSegment& s = segments.front();
    // Limits are looked up only for channels the file holds; the others keep NoValue in all three
    // arrays.
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const int c = s.channelMap[ch];
        if (c < 0 || c >= s.stride)
            continue;
        data.value[ch] = s.first[c];
        data.upper[ch] = GetUpperLimitAt(t, ch);
        data.lower[ch] = GetLowerLimitAt(t, ch);
    }
    data.valid = 1;
    return true;
}

bool CLoggerDoc::IsTimeCovered(ProgramTime from, ProgramTime to) const
{
    for (int i = GetFileCount() - 1; i >= 0; --i) {
        const RecordFileEntry& e = m_files[std::size_t(i)];
        if (e.start <= to && e.LastSampleTime() >= from)
            return true;
        // Files follow each other in time, so once one that starts before `from` fails to reach
        // it, older ones cannot reach it either.
        if (e.start < from)
            return false;
    }
    return false;
}

// An index not below Count() means that no limit record applies, and the channel record's own
// limit is used.
double CLoggerDoc::GetUpperLimitAt(ProgramTime t, int channel) const
{
    const int i = FindLimitIndex(t);
    return i < m_limits.Count() ? m_limits.Pair(channel, i).upper : GetRecord(channel).upperLimit;
}

double CLoggerDoc::GetLowerLimitAt(ProgramTime t, int channel) const
{
    const int i = FindLimitIndex(t);
    return i < m_limits.Count() ? m_limits.Pair(channel, i).lower : GetRecord(channel).lowerLimit;
}

bool CLoggerDoc::FindComment(ProgramTime t, int& position) const
{
    CommentRecord key{};
    key.time = t;
    const auto at = std::lower_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
    position = int(at - m_comments.begin());
    return at != m_comments.end() && at->time == t;
}

bool CLoggerDoc::GetComment(ProgramTime t, CommentRecord& record) const
{
    int position;
    if (FindComment(t, position)) {
        record = m_comments[std::size_t(position)];
        return true;
    }
    // The record is cleared even on a miss, so a caller that ignores the result finds time -1
    // instead of old contents.
    std::memset(&record, 0, sizeof record);
    record.time = -1;
    return false;
}

bool CLoggerDoc::GetCommentAt(int i, CommentRecord& record) const
{
    if (i < 0 || i >= GetCommentCount())
        return false;
    record = m_comments[std::size_t(i)];
    return true;
}

// Strictly earlier, whether or not t has a comment itself: with comments at 10 and 20, both t = 20
// and t = 15 give 10, and t = 10 gives -1.
ProgramTime CLoggerDoc::GetPrevCommentTime(ProgramTime t) const
{
    int position;
    FindComment(t, position);
    return position > 0 ? m_comments[std::size_t(position - 1)].time : -1;
}

// upper_bound skips comments at t itself, so stepping on from a comment's own time always
// advances.
ProgramTime CLoggerDoc::GetNextCommentTime(ProgramTime t) const
{
    CommentRecord key{};
    key.time = t;
    const auto after = std::upper_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
    return after != m_comments.end() ? after->time : -1;
}

// `first` is set even when the count is 0. A `to` before `from` also gives 0, because the second
// search starts where the first ended.
int CLoggerDoc::CountComments(ProgramTime from, ProgramTime to, int& first) const
{
    CommentRecord key{};
    key.time = from;
    const auto begin = std::lower_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
    key.time = to;
    const auto end = std::upper_bound(begin, m_comments.end(), key, EarlierComment);
    first = int(begin - m_comments.begin());
    return int(end - begin);
}

int CLoggerDoc::FindFileAt(ProgramTime t) const
{
    for (int i = GetFileCount() - 1; i >= 0; --i) {
        const RecordFileEntry& e = m_files[std::size_t(i)];
        if (e.start <= t)
            return (t - e.start) / e.interval < e.sampleCount ? i : -1;
    }
    return -1;
}

// The flag on the file makes RemoveFile save it before letting it go. A time in a gap flags no
// file. m_modified is set here for file documents only.
void CLoggerDoc::MarkFileAt(ProgramTime t)
{
    const int i = FindFileAt(t);
    if (i >= 0)
        m_files[std::size_t(i)].modified = true;
    if (!m_recording)
        m_modified = true;
}

void CLoggerDoc::AddComment(const CommentRecord& record)
{
    int position;
    FindComment(record.time, position);
    m_comments.insert(m_comments.begin() + position, record);
    MarkFileAt(record.time);
    Hint(HintCommentAdded);
}

// The time is the key, so a comment cannot be moved this way; a time without a comment changes
// nothing and sends no hint.
void CLoggerDoc::ChangeComment(const CommentRecord& record)
{
    int position;
    if (!FindComment(record.time, position))
        return;
    m_comments[std::size_t(position)] = record;
    MarkFileAt(record.time);
    Hint(HintCommentChanged);
}

void CLoggerDoc::DeleteComment(ProgramTime t)
{
    int position;
    if (!FindComment(t, position))
        return;
    m_comments.erase(m_comments.begin() + position);
    m_comments.shrink_to_fit();
    MarkFileAt(t);
    Hint(HintCommentDeleted);
}

// Changed comments are saved into the file while they are still in m_comments; a failed save is
// logged and the removal goes on. The limit and comment ranges are taken first, as they are found
// through the file's index, which is void once the entry is erased.
void CLoggerDoc::RemoveFile(int i)
{
    if (i < 0 || i >= GetFileCount())
        return;
    int firstLimit, limitCount, firstComment, commentCount;
    LimitsOfFile(i, firstLimit, limitCount);
    CommentsOfFile(i, firstComment, commentCount);
    RecordFileEntry& e = m_files[std::size_t(i)];
    if (e.modified && EnsureFileOpen(i)) {
        try {
            SaveEntry(i);
        } catch (const CException& error) {
            LogException(error, BuildTimeStamp(), kSource, __LINE__);
        }
    }
    if (i == GetFileCount() - 1)
        m_rows = {}; // a removed current file is no longer appended to
    // Comes after m_rows is cleared, since that points into the mapping of the file being
    // recorded.
    e.file.reset();
    m_comments.erase(m_comments.begin() + firstComment,
                     m_comments.begin() + firstComment + commentCount);
    m_comments.shrink_to_fit();
    m_limits.Erase(firstLimit, limitCount);
    m_files.erase(m_files.begin() + i);
    // The interval is worked out afresh because the removed file may have held the smallest one.
    // With no file left, the start time and interval keep their old values.
    if (!m_files.empty()) {
        m_startTime = m_files.front().start;
        m_minInterval = m_files.front().interval;
        for (const RecordFileEntry& f : m_files)
            m_minInterval = std::min(m_minInterval, f.interval);
    }
    Hint(HintMinIntervalChanged);
    Hint(HintFilesChanged);
}

// `imported` tells which source channels have a column in the file, and `assignment` gives the
// recording channel each one goes to. False means a file document; a failure is thrown, so callers
// must handle both.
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
        // Columns are counted over the imported channels alone: with imported 1, 0, 1 and
        // assignments 4 and 7 for the first and third, channel 4 reads column 0 and channel 7
        // column 1. A column with an invalid assignment is still counted, or all later ones would
        // shift.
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

        // Inserting before the first file that starts later keeps the list sorted; a file with an
        // equal start goes behind the existing one.
        auto at = std::find_if(m_files.begin(), m_files.end(),
                               [&](const RecordFileEntry& f) { return f.start > entry.start; });
        const bool last = at == m_files.end();
        // The file being recorded must stay the last one: appended rows go to the last file.
        if (last && m_rows)
            ThrowFlow(kSource, __LINE__);
        // Copied now because the entry is moved into the list below.
        const ProgramTime start = entry.start;
        const int interval = entry.interval;
        const auto index = std::size_t(at - m_files.begin());
        m_files.insert(at, std::move(entry));
        const ChannelMap& map = m_files[index].channelMap;

        for (int i = 0; i < limitCount; ++i) {
            const ProgramTime t = limitTimes[std::size_t(i)];
            // Starts from RangeRow so that channels that are off or not in this file still have a
            // pair in the record.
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
            // The block goes in whole at the place of its first comment: 20 and 40 added to 10 and
            // 30 give 10, 20, 40, 30 until the sort.
            CommentRecord key = comments.front();
            const auto before =
                std::upper_bound(m_comments.begin(), m_comments.end(), key, EarlierComment);
            m_comments.insert(before, comments.begin(), comments.end());
            // Imported comments may interleave with existing ones; lookups need the order.
            SortByTime(m_comments);
        }
        // For the only file, the stored start and interval may be left over from removed files, so
        // they are replaced without comparing.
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
