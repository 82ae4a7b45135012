// The recording document: opening, closing and saving, and the recording itself (start,
// append, rollover, stop). The samples and the mapped files are in LoggerDocSamples.cpp, the
// comments in LoggerDocComments.cpp, removing and importing files in LoggerDocFileList.cpp.
#include "recording/LoggerDoc.h"

#include "ResourceIds.h"
#include "channels/Windows1252.h"
#include "recording/FileCalls.h"
#include "recording/FileProblem.h"
#include "recording/Import.h"
#include "recording/SummaryBuilder.h"
#include "shell/ExceptionTools.h"
#include "shell/FaultInjection.h"
#include "shell/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>

namespace {

constexpr const char* kSource = "LoggerDoc";
// The mapped rows of the file being recorded reach the disk at least this often (seconds).
constexpr int kFlushPeriod = 60;

bool Log(const CException& e, int line)
{
    return LogException(e, BuildTimeStamp(), kSource, line);
}

} // namespace

ChannelTable MakeChannelTable(const CChannelConfig& config)
{
    ChannelTable table;
    std::copy(config.Records().begin(), config.Records().end(), table.records);
    ToWindows1252(config.GetSmallSymbolFile(), table.smallSymbolFile);
    ToWindows1252(config.GetLargeSymbolFile(), table.largeSymbolFile);
    return table;
}

CLoggerDoc::CLoggerDoc(IDocumentHost* host) : m_host(host) {}

CLoggerDoc::~CLoggerDoc()
{
    if (m_recording)
        SetRecordingPointsPerFile(0);
}

void CLoggerDoc::Hint(int hint)
{
    if (m_host != nullptr)
        m_host->UpdateAllViews(hint);
}

const ChannelRecord& CLoggerDoc::GetRecord(int channel) const
{
    return m_config->Records()[std::size_t(channel)];
}

ChannelTable CLoggerDoc::GetChannelTable() const
{
    return MakeChannelTable(*m_config);
}

LimitRow CLoggerDoc::RangeRow() const
{
    LimitRow row;
    for (int ch = 0; ch < ChannelCount; ++ch)
        row[std::size_t(ch)] = {GetRecord(ch).rangeMin, GetRecord(ch).rangeMax};
    return row;
}

QString CLoggerDoc::LayoutFilePath() const
{
    return m_dataDirectory +
           (m_recording ? QStringLiteral("/MDIData.bin") : QStringLiteral("/MDIDataDoc.bin"));
}

bool CLoggerDoc::OpenRecording(const QString& dataDirectory, CChannelConfig& config, bool pristine,
                               bool recordingOn)
{
    m_config = &config;
    m_dataDirectory = dataDirectory;
    m_recording = true;
    ReadRecordingLayouts(LayoutFilePath(), m_layouts);
    const RecordFilesKeys keys = ReadRecordFilesKeys();
    m_startTime = keys.startTime;
    m_minInterval = keys.minInterval;
    m_currentInterval = keys.currentInterval;
    PointsPerFile();
    if (pristine)
        return true;
    if (m_host != nullptr)
        m_host->SetStatusText(IdsLoadingDataFile);
    try {
        LoadRecordIndex();
    } catch (const CException& e) {
        Log(e, __LINE__);
        if (m_host != nullptr)
            m_host->SetStatusText(0);
        return false;
    }
    if (recordingOn && !m_files.empty()) {
        if (m_host != nullptr)
            m_host->SetStatusText(IdsCheckingParameterBlock);
        try {
            ResumeRecording();
        } catch (const CException& e) {
            if (!Log(e, __LINE__) && m_host != nullptr)
                m_host->ShowProblem(FormatString(IdsFileCannotOpenDisk, m_files.back().name));
        }
    }
    if (m_host != nullptr)
        m_host->SetStatusText(0);
    return true;
}

void CLoggerDoc::LoadRecordIndex()
{
    m_comments.clear();
    m_limits.Clear();
    m_files.clear();
    m_limits.Append(m_startTime, RangeRow());
    RecordData data;
    if (!ReadRecordData(m_dataDirectory, data))
        return;
    QStringList dropped;
    m_files = ReadRecordFileEntries(data, m_dataDirectory, dropped);
    for (const QString& name : AdoptNewerDataFiles(m_files, m_dataDirectory, dropped))
        AppendToLog(
            "The data file %s, made before the program ended, was added to the recording.\n",
            name.toLocal8Bit().constData());
    m_comments = std::move(data.comments);
    for (int i = 0; i < data.limits.Count(); ++i)
        m_limits.Set(i, data.limits.Time(i), data.limits.Row(i));
    if (!dropped.isEmpty()) {
        // The recording opens with what both stores agree on; the user learns which files
        // are no longer part of it and that they are still there to be imported.
        const QString text =
            FormatString(IdsRecordingIndexDisagrees, m_dataDirectory, dropped.join(u'\n'));
        AppendToLog("%s\n", text.toLocal8Bit().constData());
        if (m_host != nullptr)
            m_host->ShowInformation(text);
    }
}

void CLoggerDoc::ResumeRecording()
{
    RecordFileEntry& entry = m_files.back();
    entry.file.reset();
    entry.failed = false;
    auto file = std::make_unique<CRecordFile>();
    file->OpenForWriting(entry.name, false, entry.start, m_currentInterval, 0);
    m_rows = file->MapSamples(-1);
    // The file itself knows how many rows were appended before the program ended, even when
    // it ended without saving anything.
    entry.start = file->GetStartTime();
    entry.interval = file->GetInterval();
    entry.sampleCount = file->GetSampleCount();
    entry.channelCount = file->GetChannelCount();
    file->BeginAppending();
    m_capacity = file->GetMappedCapacity();
    entry.file = std::move(file);
    entry.modified = true;
    m_lastFlush = GetCurrentProgramTime();
}

bool CLoggerDoc::EnsureFileOpen(int i)
{
    RecordFileEntry& entry = m_files[std::size_t(i)];
    if (entry.file)
        return true;
    if (entry.failed)
        return false;
    auto file = std::make_unique<CRecordFile>();
    try {
        file->OpenForReading(entry.name);
    } catch (const CException& e) {
        // Already logged by the file; not tried again.
        entry.failed = true;
        entry.failure = DescribeFileProblem(entry.name, e);
        return false;
    }
    entry.file = std::move(file);
    return true;
}

bool CLoggerDoc::MapForReading(int i)
{
    RecordFileEntry& entry = m_files[std::size_t(i)];
    try {
        entry.file->MapSamples(-1);
        return true;
    } catch (const CException& e) {
        entry.file.reset();
        entry.failed = true;
        entry.failure = DescribeFileProblem(entry.name, e);
        return false;
    }
}

QStringList CLoggerDoc::GetUnreadableFiles(ProgramTime from, ProgramTime to) const
{
    QStringList failures;
    for (const RecordFileEntry& entry : m_files)
        if (entry.failed && entry.start <= to && entry.SpanEnd() >= from)
            failures << entry.failure;
    return failures;
}

int CLoggerDoc::PointsPerFile()
{
    const int i = std::max(m_currentInterval, 1);
    if (i < 10)
        m_pointsPerFile = 3600 / i;
    else if (i < 60)
        m_pointsPerFile = 14400 / i;
    else if (i < 300)
        m_pointsPerFile = 86400 / i;
    else
        m_pointsPerFile = std::max(604800 / i, 1);
    if (const int tested = PointsPerFileForTests(); tested > 0)
        m_pointsPerFile = std::min(m_pointsPerFile, tested);
    if (m_recording)
        SetRecordingPointsPerFile(m_pointsPerFile);
    return m_pointsPerFile;
}

bool CLoggerDoc::MakeFileName(QString& out, ProgramTime t) const
{
    const CalendarRecord date = ToCalendarRecord(t);
    for (char first = 'a'; first <= 'z'; ++first) {
        for (char second = 'a'; second <= 'z'; ++second) {
            char name[40];
            std::snprintf(name, sizeof name, "Sylmo%04d%02d%02d%c%c.fwa", date.year, date.month,
                          date.day, first, second);
            const QString path = m_dataDirectory + u'/' + QString::fromLatin1(name);
            if (!QFileInfo::exists(path)) {
                out = path;
                return true;
            }
        }
    }
    return false;
}

void CLoggerDoc::AddLimitRecord()
{
    if (m_files.empty())
        return;
    const RecordFileEntry& last = m_files.back();
    const ProgramTime t = last.SpanEnd();
    LimitRow row = RangeRow();
    for (int ch = 0; ch < ChannelCount; ++ch)
        if (GetRecord(ch).on != 0)
            row[std::size_t(ch)] = {GetRecord(ch).lowerLimit, GetRecord(ch).upperLimit};
    m_limits.Insert(m_limits.InsertPosition(t), t, row);
}

void CLoggerDoc::StartNewFile(ProgramTime t)
{
    QString name;
    if (!MakeFileName(name, t))
        ThrowFlow(kSource, __LINE__);
    m_rows = {};
    const bool first = m_files.empty();
    const ProgramTime oldStart = m_startTime;
    if (first)
        m_startTime = t;
    RecordFileEntry entry;
    entry.name = name;
    entry.start = t;
    entry.interval = m_currentInterval;
    entry.sampleCount = 0;
    entry.modified = true;
    entry.channelMap.fill(-1);
    for (int ch = 0; ch < ChannelCount; ++ch)
        if (GetRecord(ch).on != 0)
            entry.channelMap[std::size_t(ch)] = entry.channelCount++;
    m_files.push_back(std::move(entry));
    const int limitsBefore = m_limits.Count();
    try {
        auto file = std::make_unique<CRecordFile>();
        RecordFileEntry& added = m_files.back();
        file->OpenForWriting(name, true, t, m_currentInterval, added.channelCount);
        // The header is on disk before the first sample, and the index names the file.
        file->WriteHead(GetChannelTable());
        const MappedSamples rows = file->MapSamples(PointsPerFile());
        file->BeginAppending();
        m_capacity = file->GetMappedCapacity();
        added.file = std::move(file);
        KillPoint("file-created");
        AddLimitRecord();
        if (m_recording)
            SaveRecordIndex();
        m_rows = rows;
        m_lastFlush = GetCurrentProgramTime();
    } catch (...) {
        // The name was free before this call: whatever of the file was made goes again, so
        // retrying on a full disk leaves no trail of empty files behind.
        FileCalls().Unlink(QFile::encodeName(name).constData());
        m_rows = {};
        m_files.pop_back();
        if (m_limits.Count() > limitsBefore)
            m_limits.Erase(m_limits.InsertPosition(t) - 1, 1);
        m_startTime = oldStart;
        throw;
    }
}

ProgramTime CLoggerDoc::LastOwnTime(int i) const
{
    // Consecutive files share a sample time: what lies at the next file's start (its own limit
    // record, a comment at its first sample) is the next file's, not this one's.
    const RecordFileEntry& e = m_files[std::size_t(i)];
    ProgramTime last = e.SpanEnd();
    if (i + 1 < GetFileCount())
        last = std::min(last, ProgramTime(m_files[std::size_t(i) + 1].start - 1));
    return last;
}

void CLoggerDoc::LimitsOfFile(int i, int& first, int& count) const
{
    m_limits.Span(m_files[std::size_t(i)].start, LastOwnTime(i), first, count);
}

void CLoggerDoc::CommentsOfFile(int i, int& first, int& count) const
{
    count = CountComments(m_files[std::size_t(i)].start, LastOwnTime(i), first);
}

void CLoggerDoc::SaveEntry(int i)
{
    const RecordFileEntry& e = m_files[std::size_t(i)];
    int firstLimit, limitCount, firstComment, commentCount;
    LimitsOfFile(i, firstLimit, limitCount);
    CommentsOfFile(i, firstComment, commentCount);
    WriteEntry(i, e.start, e.interval, firstLimit, limitCount, firstComment, commentCount);
}

void CLoggerDoc::WriteEntry(int i, ProgramTime start, int interval, int firstLimit, int limitCount,
                            int firstComment, int commentCount)
{
    // A data file's channel records describe its own columns for ever, whatever the
    // configuration is today: the file is written again with the records it was made with, and
    // each column keeps the limits of the channel it holds. An old-format file has no records
    // of that kind and takes the configuration that was built from it.
    RecordFileEntry& e = m_files[std::size_t(i)];
    const auto table = std::make_unique<ChannelTable>();
    std::int32_t limitChannels[ChannelCount];
    std::fill(std::begin(limitChannels), std::end(limitChannels), -1);
    const bool own = e.file->ReadStoredTable(*table);
    if (own) {
        const int n = e.file->GetChannelCount();
        for (int ch = 0; ch < ChannelCount; ++ch) {
            const int c = e.channelMap[std::size_t(ch)];
            if (c >= 0 && c < n)
                limitChannels[c] = ch;
        }
    } else {
        *table = GetChannelTable();
    }
    e.file->SaveFile(start, interval, e.sampleCount, *table, m_limits, firstLimit, limitCount,
                     m_comments, firstComment, commentCount, own ? limitChannels : nullptr);
    e.modified = false;
}

bool CLoggerDoc::CloseCurrentFile()
{
    if (m_files.empty())
        return false;
    m_rows = {};
    const int i = GetFileCount() - 1;
    RecordFileEntry& entry = m_files.back();
    try {
        if (!EnsureFileOpen(i))
            throw CFileException(CFileException::genericException, entry.name, 1392);
        SaveEntry(i);
        KillPoint("file-saved");
        entry.file->Close();
        entry.file->OpenForReading(entry.name);
        return true;
    } catch (const CException& e) {
        if (!Log(e, __LINE__))
            entry.file.reset();
        return false;
    }
}

void CLoggerDoc::WriteRow()
{
    RecordFileEntry& entry = m_files.back();
    const int n = entry.file->GetChannelCount();
    const MappedSamples row = m_rows + std::size_t(entry.sampleCount) * std::size_t(n);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const int c = entry.channelMap[std::size_t(ch)];
        if (c >= 0 && c < n)
            row.Set(std::size_t(c), m_row[ch]);
    }
    entry.sampleCount += 1;
    entry.file->SetSampleCount(entry.sampleCount);
}

void CLoggerDoc::RollOver(ProgramTime t)
{
    CloseCurrentFile();
    KillPoint("rollover-closed");
    StartNewFile(t);
    WriteRow();
}

void CLoggerDoc::AppendPoint(const double* raw, bool updateViews)
{
    try {
        // Without a file to append to (a resume or a finish that failed) the recording goes
        // on in a new file from now.
        if (!m_rows)
            StartNewFile(GetCurrentProgramTime());
        RecordFileEntry& current = m_files.back();
        if (current.sampleCount >= m_capacity) {
            // A full file (resumed after the end came during a rollover): its last row opens
            // the next file, as at every rollover.
            const int n = current.file->GetChannelCount();
            const MappedSamples last =
                m_rows + std::size_t(current.sampleCount - 1) * std::size_t(n);
            for (int ch = 0; ch < ChannelCount; ++ch) {
                const int c = current.channelMap[std::size_t(ch)];
                m_row[ch] = c >= 0 && c < n ? last[c] : float(NoValue);
            }
            RollOver(current.LastSampleTime());
        }
        m_config->ComputeChannelValues(raw, m_values);
        for (int ch = 0; ch < ChannelCount; ++ch)
            m_row[ch] = float(m_values[ch]);
        WriteRow();
        RecordFileEntry& written = m_files.back();
        const ProgramTime now = GetCurrentProgramTime();
        if (now - m_lastFlush >= kFlushPeriod || now < m_lastFlush) {
            written.file->Flush();
            m_lastFlush = now;
        }
        if (written.sampleCount >= PointsPerFile())
            RollOver(written.LastSampleTime());
        if (updateViews)
            Hint(HintSampleAppended);
    } catch (const CException& e) {
        Log(e, __LINE__);
        throw;
    }
}

bool CLoggerDoc::StartRecording()
{
    try {
        m_currentInterval = m_config->GetRecordingInterval();
        StartNewFile(GetCurrentProgramTime());
        m_minInterval =
            m_files.size() == 1 ? m_currentInterval : std::min(m_minInterval, m_currentInterval);
        Hint(HintFilesChanged);
        return true;
    } catch (const CException& e) {
        Log(e, __LINE__);
        return false;
    }
}

void CLoggerDoc::StopRecording()
{
    CloseCurrentFile();
    // The finished file's true sample count goes into the index at once, not only at close.
    try {
        SaveRecordIndex();
    } catch (const CException& e) {
        Log(e, __LINE__);
    }
}

void CLoggerDoc::SaveRecordIndex()
{
    if (m_recording)
        WriteRecordIndex(m_dataDirectory, {m_startTime, GetMinInterval(), m_currentInterval},
                         m_comments, m_limits, m_files);
}

void CLoggerDoc::SaveLayouts()
{
    if (m_recording)
        WriteRecordingLayouts(LayoutFilePath(), m_layouts);
    else if (!m_files.empty())
        WriteDocumentLayouts(LayoutFilePath(), QFileInfo(m_files[0].name).fileName(), m_layouts,
                             std::time(nullptr));
}

void CLoggerDoc::Close(bool recordingOn)
{
    // What the builder has made so far is kept; the rest is made next time.
    if (m_builder) {
        m_builder->Stop();
        AcceptBuiltSummaries();
        m_builder.reset();
    }
    // Each step is tried whatever became of the ones before: one file that cannot be written
    // must not keep the others, the layouts or the index from being saved. The first failure
    // is passed on once everything has been tried.
    std::exception_ptr failure;
    const auto attempt = [&](int line, auto&& step) {
        try {
            step();
        } catch (const CException& e) {
            Log(e, line);
            if (!failure)
                failure = std::current_exception();
        }
    };
    m_rows = {};
    for (int i = 0; i < GetFileCount(); ++i) {
        RecordFileEntry& e = m_files[std::size_t(i)];
        // The current file of a running recording is saved in any case: it stays the file that
        // the recording resumes at the next start.
        const bool current = m_recording && recordingOn && i == GetFileCount() - 1;
        if (!current && !e.modified)
            continue;
        attempt(__LINE__, [&] {
            if (!EnsureFileOpen(i)) {
                if (!current)
                    return; // a file that cannot be opened keeps what it holds
                throw CFileException(CFileException::genericException, e.name, 1392);
            }
            SaveEntry(i);
        });
    }
    for (RecordFileEntry& e : m_files)
        e.file.reset();
    attempt(__LINE__, [&] { SaveLayouts(); });
    attempt(__LINE__, [&] { SaveRecordIndex(); });
    if (failure)
        std::rethrow_exception(failure);
}

bool CLoggerDoc::OpenFile(const QString& path, const QString& dataDirectory,
                          const ChannelConfigContext& context)
{
    m_recording = false;
    m_dataDirectory = dataDirectory;
    try {
        ReadDocumentLayouts(LayoutFilePath(), QFileInfo(path).fileName(), m_layouts);
        auto file = std::make_unique<CRecordFile>();
        file->OpenForReading(path);
        RecordFileEntry entry;
        entry.name = path;
        entry.channelCount = file->GetChannelCount();
        entry.interval = file->GetInterval();
        entry.sampleCount = file->GetSampleCount();
        entry.start = file->GetStartTime();
        m_startTime = entry.start;
        m_minInterval = m_currentInterval = entry.interval;
        m_fileConfig = ConfigurationOfFile(*file, context, entry.channelMap);
        m_config = m_fileConfig.get();
        m_limits = LimitHistoryOfFile(*file, *m_config, entry.channelMap);
        m_comments = file->ReadComments();
        SortByTime(m_comments);
        entry.file = std::move(file);
        m_files.clear();
        m_files.push_back(std::move(entry));
        return true;
    } catch (const CException& e) {
        if (!Log(e, __LINE__) && m_host != nullptr)
            m_host->ShowProblem(FormatString(IdsFileCannotOpenData, path));
        m_files.clear();
        return false;
    }
}

bool CLoggerDoc::NeedsNewName() const
{
    return m_files.empty() || m_files[0].name.isEmpty() || !m_files[0].file ||
           m_files[0].file->GetVersion() != DataFileVersion;
}

QString CLoggerDoc::ProposedFileName() const
{
    QString name = m_files.empty() ? QString() : QFileInfo(m_files[0].name).completeBaseName();
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
    if (cut >= 0)
        name.truncate(cut);
    return name + QStringLiteral(".fwa");
}

void CLoggerDoc::DiscardChanges()
{
    if (m_recording)
        return;
    for (RecordFileEntry& entry : m_files)
        entry.modified = false;
    m_modified = false;
}

bool CLoggerDoc::SaveFileDocument(const QString& path)
{
    if (m_recording || m_files.empty())
        return false;
    RecordFileEntry& entry = m_files[0];
    try {
        if (path.compare(entry.name, Qt::CaseInsensitive) != 0) {
            entry.file.reset();
            if (QFile::exists(path) && !QFile::remove(path))
                throw CFileException(CFileException::accessDenied, path);
            if (!QFile::copy(entry.name, path))
                throw CFileException(CFileException::genericException, path);
            auto file = std::make_unique<CRecordFile>();
            file->OpenForWriting(path, false, m_startTime, m_minInterval, entry.channelCount);
            entry.file = std::move(file);
            entry.name = path;
        } else if (!EnsureFileOpen(0)) {
            throw CFileException(CFileException::genericException, path, 1392);
        }
        WriteEntry(0, m_startTime, m_minInterval, 0, m_limits.Count(), 0, GetCommentCount());
        entry.interval = m_minInterval;
        m_modified = false;
        return true;
    } catch (const CException& e) {
        if (!Log(e, __LINE__) && m_host != nullptr)
            m_host->ShowProblem(FormatString(IdsFileCannotSave, path));
        return false;
    }
}
