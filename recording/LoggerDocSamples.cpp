// The recording document's samples: its files' data segments for a time span, the extremes of a
// channel, the values and limits at one moment, and the bounded set of data files kept mapped.
#include "recording/LoggerDoc.h"

#include "channels/Units.h"
#include "recording/ColumnExtremes.h"
#include "recording/RunInParallel.h"
#include "recording/SummaryBuilder.h"
#include "shell/ExceptionTools.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <limits>

namespace {

// Turns a time span into data segments, one for each file that has something to show, and answers
// the extremes and point queries from them. A file wholly inside the span may be replaced by its
// stored extremes; otherwise its rows are mapped. Missing extremes are made on the spot, or by the
// background builder once there is one, whose results are accepted later. The read counter stamps
// files as they are mapped, so that the ones read longest ago are dropped first.
constexpr const char* kSource = "LoggerDoc";

// Whole-number division that rounds up when a remainder is left (a >= 0, b > 0).
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

// How many files are mapped at once to make their entries in the recording's summary.
constexpr std::size_t kFilesSummarisedAtOnce = 64;

// Auto over a span takes every file that lies wholly in it from the recording's summary.
constexpr ColumnWidth kEveryFileWhole{std::numeric_limits<std::int64_t>::max(), 1};

} // namespace

// An index out of range gives false and leaves the output arguments untouched.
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

// Without files the end equals the start time, so the recording has no length.
ProgramTime CLoggerDoc::GetEndTime() const
{
    return m_files.empty() ? m_startTime : m_files.back().LastSampleTime();
}

// True with no segments means that the span falls in a gap; false means that it lies outside the
// recording or that reading failed. Segments point into the entries' channel maps and summaries,
// so use them before the file list changes or another call drops files.
bool CLoggerDoc::GetSegments(ProgramTime from, ProgramTime to, std::vector<DataSegment>& segments,
                             ColumnWidth columns)
{
    segments.clear();
    if (from > GetEndTime() || to < m_startTime || to < from)
        return false;
    from = std::max(from, m_startTime);
    to = std::min(to, GetEndTime());
    try {
        int last = -1, first = -1;
        // Searching back from the newest file finds the last one that starts by the end of the
        // span and the last one that starts by its beginning. With starts 0, 100 and 200, the span
        // 120 to 250 gives first 1 and last 2.
        for (int i = GetFileCount() - 1; i >= 0 && (last < 0 || first < 0); --i) {
            if (last < 0 && m_files[std::size_t(i)].start <= to)
                last = i;
            if (first < 0 && m_files[std::size_t(i)].start <= from)
                first = i;
        }
        if (!m_recording) {
            // A document that is not a recording shows its one file, whatever the times say.
            first = last = m_files.empty() ? -1 : 0;
        } else if (first >= 0 && m_files[std::size_t(first)].SpanEnd() < from) {
            // The span begins in the gap behind this file, so the next one is the first that can
            // matter. If that passes last, the whole span is a gap.
            ++first;
        }
        if (first < 0 || last < 0 || first > last)
            return true;
        // Files are dropped before this call maps its own, so those it maps stay available for the
        // segments. A wide span may therefore exceed the number kept until the next call.
        UnmapFilesReadLongAgo();
        ++m_reads;
        // What this drawing asks of the builder is made as one batch.
        const auto begin = qScopeGuard([this] {
            if (m_builder)
                m_builder->Begin();
        });
        if (m_builder)
            LoadWholeFiles();
        else
            SummariseWholeFiles(first, last, columns);
        for (int f = first; f <= last; ++f) {
            RecordFileEntry& e = m_files[std::size_t(f)];
            // A file only partly in the span must be read by rows, since its stored extremes could
            // come from samples outside it.
            const bool inSpan = e.start >= from && e.LastSampleTime() <= to;
            const WholeFileExtremes* whole = inSpan ? WholeFileOf(f, columns) : nullptr;
            if (whole != nullptr) {
                segments.push_back({MappedSamples(), e.start, e.sampleCount, e.interval,
                                    whole->columns, e.channelMap.data(), nullptr, 0,
                                    whole->values.data()});
                continue;
            }
            if (!ReadRows(f)) {
                // A recording goes on around a file that is missing or damaged: its time is
                // a gap. A file document has nothing else to show.
                if (m_recording)
                    continue;
                throw CFileException(CFileException::genericException, e.name, 1392);
            }
            const MappedSamples rows = e.file->MapSamples(-1);
            const int n = e.file->GetChannelCount();
            const std::int64_t k = RowsHeld(e);
            // The first row is rounded down and the last one up, so the samples on either side of
            // the span are included. With start 0 and interval 10, the span 25 to 41 gives rows 2
            // to 5, at times 20 to 50.
            std::int64_t k0 =
                f == first ? std::max<std::int64_t>(0, (from - e.start) / e.interval) : 0;
            std::int64_t k1 =
                f == last ? std::min(CeilDiv(to - e.start, e.interval), k - 1) : k - 1;
            if (!m_recording) {
                k0 = std::clamp<std::int64_t>(k0, 0, std::max<std::int64_t>(k - 1, 0));
                k1 = std::clamp<std::int64_t>(k1, 0, std::max<std::int64_t>(k - 1, 0));
                if (k1 < k0 || k == 0)
                    ThrowFlow(kSource, __LINE__);
            }
            // The span may lie wholly behind the rows held, which leaves nothing to add for this
            // file.
            if (k1 < k0 || k0 >= k)
                continue;
            // A segment goes out without a summary while the builder still owes this file's entry.
            // The test may also queue the request, which is why it follows ReadRows: it needs the
            // open file.
            CSampleSummary* summary =
                inSpan && AwaitsBuilder(f, columns) ? nullptr : e.summary.get();
            segments.push_back({rows + k0 * n, ProgramTime(e.start + k0 * e.interval),
                                int(k1 - k0 + 1), e.interval, n, e.channelMap.data(), summary, k0});
        }
        return true;
    } catch (const CException& e) {
        LogException(e, BuildTimeStamp(), kSource, __LINE__);
        // A failure half way must not hand out the segments gathered so far.
        segments.clear();
        return false;
    }
}

// After true, the file is open and mapped and its summary exists, which the callers rely on. The
// rows are set again on each call because their number can have changed since the last one. The
// stamp protects the file from being dropped early.
bool CLoggerDoc::ReadRows(int i)
{
    if (!EnsureFileOpen(i) || !MapForReading(i))
        return false;
    RecordFileEntry& e = m_files[std::size_t(i)];
    if (!e.summary)
        e.summary = std::make_unique<CSampleSummary>();
    e.summary->SetRows(e.name, e.file->MapSamples(-1), e.file->GetChannelCount(), RowsHeld(e),
                       m_recording);
    e.lastRead = m_reads;
    return true;
}

std::int64_t CLoggerDoc::RowsHeld(const RecordFileEntry& e)
{
    // Rows the mapping really holds, whatever the index says.
    return std::min(e.sampleCount, e.file->GetMappedCapacity());
}

bool CLoggerDoc::IsBeingRecorded(int i) const
{
    return m_rows && i == GetFileCount() - 1;
}

int CLoggerDoc::GetMappedFileCount() const
{
    return int(std::count_if(m_files.begin(), m_files.end(), [](const RecordFileEntry& e) {
        return e.file && e.file->IsMapped();
    }));
}

// Modified files and the one being recorded are neither counted nor dropped, so the number mapped
// can be higher than m_mappedFilesKept.
void CLoggerDoc::UnmapFilesReadLongAgo()
{
    const auto unmappable = [this](int i) {
        const RecordFileEntry& e = m_files[std::size_t(i)];
        return e.file && e.file->IsMapped() && !e.modified && !IsBeingRecorded(i);
    };
    int count = 0;
    for (int i = 0; i < GetFileCount(); ++i)
        count += unmappable(i) ? 1 : 0;
    if (count <= m_mappedFilesKept)
        return;
    std::vector<std::pair<std::uint64_t, int>> mapped;
    mapped.reserve(std::size_t(count));
    for (int i = 0; i < GetFileCount(); ++i)
        if (unmappable(i))
            mapped.emplace_back(m_files[std::size_t(i)].lastRead, i);
    // With 10 candidates and 8 to keep, end lies 2 behind the beginning, and nth_element moves the
    // 2 oldest stamps in front of it without sorting the rest. Equal stamps are decided by the
    // lower index.
    const auto end = mapped.begin() + (count - m_mappedFilesKept);
    std::nth_element(mapped.begin(), end, mapped.end());
    for (auto at = mapped.begin(); at != end; ++at) {
        RecordFileEntry& e = m_files[std::size_t(at->second)];
        // The summary was given the mapped rows, so it goes before the file that holds them.
        e.summary.reset();
        e.file.reset();
    }
}

// The file must fit in one column: with 100 samples per column, a file of 80 qualifies and one of
// 150 does not. The file being recorded is excluded because its extremes can still change.
bool CLoggerDoc::TakenWhole(int i, ColumnWidth columns) const
{
    const RecordFileEntry& e = m_files[std::size_t(i)];
    const std::int64_t perColumn = columns.SamplesPerColumn(e.interval);
    // A column of two or more samples draws a bar from their extremes; a single sample per
    // column is drawn as a line through the rows themselves.
    return m_recording && SampleSummariesInUse() && !IsBeingRecorded(i) && !e.failed &&
           perColumn >= 2 && e.sampleCount <= perColumn;
}

// Null means that the rows must be read, either because the file is not taken whole or because no
// entry matches its name, sample count and channel count.
const WholeFileExtremes* CLoggerDoc::WholeFileOf(int i, ColumnWidth columns)
{
    if (!TakenWhole(i, columns))
        return nullptr;
    const RecordFileEntry& e = m_files[std::size_t(i)];
    return m_wholeFiles.Find(e.name, e.sampleCount, e.channelCount);
}

void CLoggerDoc::SummariseWholeFiles(int first, int last, ColumnWidth columns)
{
    if (columns.timeStep <= 0 || !m_recording || !SampleSummariesInUse())
        return;
    LoadWholeFiles();
    std::vector<int> missing;
    for (int f = first; f <= last; ++f)
        if (TakenWhole(f, columns) && WholeFileOf(f, columns) == nullptr)
            missing.push_back(f);
    // A few files mapped at a time, each summarised on one of the cores, then unmapped again:
    // from now on they are taken whole.
    for (std::size_t begin = 0; begin < missing.size(); begin += kFilesSummarisedAtOnce) {
        // With 150 files missing, the batches hold 64, 64 and 22.
        std::vector<int> files;
        const std::size_t end = std::min(missing.size(), begin + kFilesSummarisedAtOnce);
        for (std::size_t j = begin; j < end; ++j) {
            const int f = missing[j];
            const RecordFileEntry& e = m_files[std::size_t(f)];
            // Only an entry that will be found again is worth making.
            if (ReadRows(f) && RowsHeld(e) == e.sampleCount &&
                e.file->GetChannelCount() == e.channelCount)
                files.push_back(f);
        }
        std::vector<WholeFileExtremes> made(files.size());
        // Chars and not bools: the packed elements of a bool vector share bytes, so threads
        // writing neighbouring ones would race. Each task writes only its own elements of made and
        // done.
        std::vector<char> done(files.size(), 0);
        RunInParallel(files.size(), [&](std::size_t j) {
            // A cache: a file that cannot be summarised (no memory left) is read from its rows.
            try {
                done[j] = m_files[std::size_t(files[j])].summary->WholeFile(made[j]) ? 1 : 0;
            } catch (const std::exception&) {
                done[j] = 0;
            }
        });
        for (std::size_t j = 0; j < files.size(); ++j) {
            RecordFileEntry& e = m_files[std::size_t(files[j])];
            if (done[j] == 0)
                continue;
            m_wholeFiles.Set(e.name, std::move(made[j]));
            // A modified file stays open, since its changes have yet to be saved.
            if (!e.modified) {
                e.summary.reset();
                e.file.reset();
            }
        }
    }
    if (!missing.empty())
        StoreWholeFiles();
}

// The flag lets each path that needs the entries call this first without reading them again.
void CLoggerDoc::LoadWholeFiles()
{
    if (m_wholeFilesLoaded)
        return;
    m_wholeFiles.Load(m_dataDirectory);
    m_wholeFilesLoaded = true;
}

void CLoggerDoc::StoreWholeFiles()
{
    QStringList paths;
    for (const RecordFileEntry& e : m_files)
        paths << e.name;
    m_wholeFiles.Store(paths);
}

// Only the first call has an effect. From then on GetSegments leaves missing entries to the
// builder and no longer makes them itself.
void CLoggerDoc::SummariseInBackground(std::function<void()> ready)
{
    if (!m_recording || m_builder)
        return;
    m_builder = std::make_unique<CSummaryBuilder>(std::move(ready));
    if (!SampleSummariesInUse())
        return;
    // A window opened on a long recording shows its newest samples first: meanwhile the entries
    // it misses are made, so that zooming out finds them.
    LoadWholeFiles();
    for (int i = 0; i < GetFileCount(); ++i) {
        RecordFileEntry& e = m_files[std::size_t(i)];
        if (IsBeingRecorded(i) || e.failed ||
            m_wholeFiles.Find(e.name, e.sampleCount, e.channelCount))
            continue;
        m_builder->Add({e.name, e.sampleCount, e.channelCount});
        // The mark keeps AwaitsBuilder from asking a second time and lets AcceptBuiltSummaries
        // recognise the answer.
        e.wholeEntry = RecordFileEntry::WholeEntry::Asked;
    }
    m_builder->Begin();
}

bool CLoggerDoc::SummariesPending() const
{
    return m_builder && m_builder->Pending();
}

// An entry goes from NotAsked to Asked to Answered. Answered gives false even if nothing could be
// made, so such a file is read from its rows and not requested endlessly.
bool CLoggerDoc::AwaitsBuilder(int i, ColumnWidth columns)
{
    RecordFileEntry& e = m_files[std::size_t(i)];
    using WholeEntry = RecordFileEntry::WholeEntry;
    if (!m_builder || e.wholeEntry == WholeEntry::Answered || !TakenWhole(i, columns))
        return false;
    if (e.wholeEntry == WholeEntry::NotAsked) {
        // Only an entry that will be found again is worth making.
        if (RowsHeld(e) != e.sampleCount || e.file->GetChannelCount() != e.channelCount)
            return false;
        m_builder->Add({e.name, e.sampleCount, e.channelCount});
        e.wholeEntry = WholeEntry::Asked;
    }
    return true;
}

bool CLoggerDoc::TakeBuiltSummaries()
{
    if (!AcceptBuiltSummaries())
        return false;
    Hint(HintEverything);
    return true;
}

bool CLoggerDoc::AcceptBuiltSummaries()
{
    if (!m_builder)
        return false;
    std::vector<CSummaryBuilder::Result> results = m_builder->Take();
    if (results.empty())
        return false;
    // Results carry only a path, and the list may have changed since they were requested, so the
    // present index is looked up by name.
    QHash<QString, int> byName;
    for (int i = 0; i < GetFileCount(); ++i)
        byName.insert(m_files[std::size_t(i)].name, i);
    for (CSummaryBuilder::Result& r : results) {
        const auto at = byName.constFind(r.path);
        // A file that left the recording, or came into it again since it was asked for, may
        // have other rows now.
        if (at == byName.cend() ||
            m_files[std::size_t(*at)].wholeEntry != RecordFileEntry::WholeEntry::Asked)
            continue;
        m_files[std::size_t(*at)].wholeEntry = RecordFileEntry::WholeEntry::Answered;
        if (r.made)
            m_wholeFiles.Set(r.path, std::move(r.whole));
    }
    StoreWholeFiles();
    return true;
}

// A span outside the recording gives the channel's full range and true; false is left for a read
// that failed within it. Results are in display units.
bool CLoggerDoc::GetMinMax(int channel, ProgramTime from, ProgramTime to, double& min, double& max)
{
    const ChannelRecord& record = GetRecord(channel);
    min = record.rangeMin;
    max = record.rangeMax;
    const bool inRange = from <= GetEndTime() && to >= m_startTime && to >= from;
    std::vector<DataSegment> segments;
    if (!GetSegments(from, to, segments, kEveryFileWhole) && inRange)
        return false;
    if (!segments.empty()) {
        // The limits start swapped so that the first extremes replace them: with a range of 0 to
        // 100 and data from 20 to 35, min goes from 100 to 20 and max from 0 to 35.
        min = record.rangeMax;
        max = record.rangeMin;
        for (const DataSegment& s : segments) {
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
    // Clamping comes before the conversion because the range is in the record's own unit. Data
    // from -5 to 120 in a range of 0 to 100 gives 0 to 100.
    min = ToDisplayUnit(record, std::max(min, record.rangeMin));
    max = ToDisplayUnit(record, std::min(max, record.rangeMax));
    return true;
}

// In a gap the result is true with valid 0: the comment is filled in, while values and limits stay
// at NoValue.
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
    // The first row is the sample at or before t, because GetSegments rounds its start down.
    const DataSegment& s = segments.front();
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
        // Files are in time order, so once one starts before the span and does not reach it, the
        // older ones are not searched.
        if (e.start < from)
            return false;
    }
    return false;
}

double CLoggerDoc::GetUpperLimitAt(ProgramTime t, int channel) const
{
    const int i = FindLimitIndex(t);
    // An index equal to the count means that no limit row applies, and the channel's own limit is
    // used.
    return i < m_limits.Count() ? m_limits.Pair(channel, i).upper : GetRecord(channel).upperLimit;
}

double CLoggerDoc::GetLowerLimitAt(ProgramTime t, int channel) const
{
    const int i = FindLimitIndex(t);
    return i < m_limits.Count() ? m_limits.Pair(channel, i).lower : GetRecord(channel).lowerLimit;
}
