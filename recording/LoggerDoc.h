// The recording document: a recording as a sequence of data files with its limit history,
// comments and window layouts. One instance, the recording document, is fed by the live loop
// and survives restarts through the recording index; file documents show one data file that
// was opened on its own and let the user edit and save its comments.
//
// A recording survives a crash at any moment: a data file has a valid header from its first
// moment, the header's sample count follows every appended row in the mapped file, the mapping
// is written to disk at least once a minute, and the recording index names a file as soon as it
// is started. Resuming takes the sample count from the file itself.
//
// Failures inside document operations are logged with the source file "LoggerDoc".
#pragma once

#include "channels/ChanConf.h"
#include "recording/CopyState.h"
#include "recording/RecordFile.h"
#include "recording/RecordIndex.h"
#include "recording/RecordingSummary.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// What the document tells the windows around it. The main window implements it; sylmo-cli
// answers on the console.
class IDocumentHost
{
public:
    virtual ~IDocumentHost() = default;
    virtual void UpdateAllViews(int hint) = 0;
    // Shows a numbered status text; 0 shows the idle text.
    virtual void SetStatusText(unsigned textId) = 0;
    // The problem dialog with this message and the error log.
    virtual void ShowProblem(const QString& message) = 0;
    // A message that informs and needs no answer; the program goes on while it is shown.
    virtual void ShowInformation(const QString& text) = 0;
};

// One data file's part of a range, pointing into the file's mapping: the value of channel ch
// in row r is first[r * stride + channelMap[ch]] when 0 <= channelMap[ch] < stride.
struct DataSegment
{
    MappedSamples first;
    ProgramTime time; // of the first row
    int rows;
    int interval;
    int stride;
    const std::int32_t* channelMap;
    // The file's block extremes and the index of the first row in the file, for readers of
    // long ranges (ReadColumnExtremes, GetMinMax); none for a segment made by hand.
    CSampleSummary* summary = nullptr;
    std::int64_t firstRow = 0;
    // A whole file taken from the recording's summary, without its rows (`first` is empty):
    // per column its least and greatest value and its last value (least > greatest: none).
    // Only readers that asked for whole files (GetSegments with a ColumnWidth) get one.
    const float* whole = nullptr;
};

// The width of a pixel column of a zoomed-out graph: `timeStep` seconds per division of
// `divisionWidth` pixels. A reader that draws one bar per column of a file's samples (or takes
// the extremes of whole files) passes it to GetSegments, which then gives a file that lies in
// one column as a whole from the recording's summary instead of mapping its rows.
struct ColumnWidth
{
    std::int64_t timeStep = 0; // 0: no columns, every file is read from its rows
    int divisionWidth = 1;

    // How many samples at `interval` one column holds.
    std::int64_t SamplesPerColumn(int interval) const
    {
        return interval > 0 && divisionWidth > 0 ? timeStep / interval / divisionWidth : 0;
    }
};

struct PointData
{
    std::int32_t valid;
    float value[ChannelCount];
    double upper[ChannelCount];
    double lower[ChannelCount];
    CommentRecord comment; // time -1 when there is none at that time
};

class CSummaryBuilder;

class CLoggerDoc
{
public:
    enum Hint
    {
        HintEverything = 0,
        HintCommentAdded = 1,
        HintCommentChanged = 2,
        HintCommentDeleted = 3,
        HintConfiguration = 4,
        HintWindowsRestored = 5,
        HintSampleAppended = 6,
        HintFilesChanged = 7,
        HintDataImported = 8,
        HintMinIntervalChanged = 9,
    };

    explicit CLoggerDoc(IDocumentHost* host = nullptr);
    ~CLoggerDoc();
    CLoggerDoc(const CLoggerDoc&) = delete;
    CLoggerDoc& operator=(const CLoggerDoc&) = delete;

    // Opens the recording of `dataDirectory`. Unless pristine, loads the recording index and,
    // when a recording was running (recordingOn), resumes it in its last file. False when the
    // index is damaged (logged); a failed resume shows message 5855 and opens without it.
    bool OpenRecording(const QString& dataDirectory, CChannelConfig& config, bool pristine,
                       bool recordingOn);
    // Opens one data file as a file document with a configuration of its own, built from the
    // file's channel records in `context`; message 5854 and false on failure.
    bool OpenFile(const QString& path, const QString& dataDirectory,
                  const ChannelConfigContext& context);
    // Saves files with changed comments, finishes nothing of a running recording but its
    // header, writes the stores and closes every file. A step that fails does not stop the
    // others; the first failure is raised at the end (logged).
    void Close(bool recordingOn);

    // File documents: Save and Save As. An old-format file is always saved under a new name.
    bool NeedsNewName() const;
    QString ProposedFileName() const;
    // Saves under `path` (message 5856 and false on failure).
    bool SaveFileDocument(const QString& path);
    bool IsModified() const { return m_modified; }
    // A file document closed without saving: its changed comments are not written back.
    void DiscardChanges();

    // Queries.
    IDocumentHost* Host() const { return m_host; }
    const QString& GetDataDirectory() const { return m_dataDirectory; }
    bool IsRecordingDoc() const { return m_recording; }
    ProgramTime GetStartTime() const { return m_startTime; }
    // The smallest interval of the document's files, whenever it is read or written (the
    // stored key only while there is no file).
    int GetMinInterval() const
    {
        int least = m_files.empty() ? m_minInterval : m_files.front().interval;
        for (const RecordFileEntry& f : m_files)
            least = std::min(least, f.interval);
        return least;
    }
    int GetCurrentInterval() const { return m_currentInterval; }
    int GetFileCount() const { return int(m_files.size()); }
    const RecordFileEntry& GetFile(int i) const { return m_files[std::size_t(i)]; }
    bool GetFileInfo(int i, ProgramTime& start, int& interval, int& sampleCount, int& channelCount,
                     QString& name) const;
    int GetUsedChannelCount() const;
    ProgramTime GetEndTime() const;
    const ChannelRecord& GetRecord(int channel) const;
    CChannelConfig& GetChannelConfig() const { return *m_config; }
    ChannelTable GetChannelTable() const;

    // Data access: pointers into the mapped files, valid until the next call of GetSegments
    // (which unmaps the files read longest ago when more than the bound are mapped).
    // With a column width, a file of the recording that lies wholly in [from, to] and in one
    // column is given whole (DataSegment::whole) and its summaries are made first, in parallel.
    bool GetSegments(ProgramTime from, ProgramTime to, std::vector<DataSegment>& segments,
                     ColumnWidth columns = {});
    // The window's way with the recording's summary: the entries missing for the recording's
    // finished files, and any other that a drawing needs and does not find, are made on a
    // thread of their own, and until a file's entry is there the file is drawn from its
    // samples. `ready` is called on that thread when entries were made; the window then calls
    // TakeBuiltSummaries on its own thread. Nothing for a file document.
    void SummariseInBackground(std::function<void()> ready);
    bool SummarisesInBackground() const { return m_builder != nullptr; }
    // Whether entries are still being made or wait to be taken.
    bool SummariesPending() const;
    // Takes the entries made in the background into the recording's summary, writes it and
    // has the views drawn again; false when there were none.
    bool TakeBuiltSummaries();
    bool GetMinMax(int channel, ProgramTime from, ProgramTime to, double& min, double& max);
    bool GetPointData(ProgramTime t, PointData& data);
    bool IsTimeCovered(ProgramTime from, ProgramTime to) const;
    // Why each data file of [from, to] that could not be read was left out (one line each,
    // naming the file); such a file's time shows as a gap.
    QStringList GetUnreadableFiles(ProgramTime from, ProgramTime to) const;

    // Limits.
    const CLimitHistory& GetLimitHistory() const { return m_limits; }
    int FindLimitIndex(ProgramTime t) const { return m_limits.FindLimitIndex(t); }
    double GetUpperLimitAt(ProgramTime t, int channel) const;
    double GetLowerLimitAt(ProgramTime t, int channel) const;
    void AddLimitRecord();

    // Comments, kept sorted by time.
    bool FindComment(ProgramTime t, int& position) const;
    bool GetComment(ProgramTime t, CommentRecord& record) const;
    bool GetCommentAt(int i, CommentRecord& record) const;
    int GetCommentCount() const { return int(m_comments.size()); }
    ProgramTime GetPrevCommentTime(ProgramTime t) const;
    ProgramTime GetNextCommentTime(ProgramTime t) const;
    int CountComments(ProgramTime from, ProgramTime to, int& first) const;
    void AddComment(const CommentRecord& record);
    void ChangeComment(const CommentRecord& record);
    void DeleteComment(ProgramTime t);

    // Recording, driven by the main window or sylmo-cli.
    bool StartRecording();
    void StopRecording();
    // Appends one reading as a sample row; throws when it cannot be stored (logged).
    void AppendPoint(const double* raw, bool updateViews);
    void StartNewFile(ProgramTime t);
    bool CloseCurrentFile();
    int PointsPerFile();
    bool MakeFileName(QString& out, ProgramTime t) const;

    void RemoveFile(int i);
    // Adds a data file of the data directory (made by ConvertInterval) to the recording.
    bool ImportFile(const QString& path, const std::int32_t* assignment,
                    const std::uint8_t* imported);

    // Window layouts (MDIData.bin for the recording, MDIDataDoc.bin for file documents).
    CLayoutBlock& Layouts() { return m_layouts; }
    void SaveLayouts();

    // Writes the recording index: RecordData.bin and the "RecordFiles" keys, as one pair.
    // Nothing for a file document; a failure raises a CFileException.
    void SaveRecordIndex();

    // The clipboard copy of this document: its next start, and its cancel (set by the view).
    CCopyState& CopyState() { return m_copy; }
    const CCopyState& CopyState() const { return m_copy; }

    // How many data files stay mapped for reading between two calls of GetSegments at most. Only
    // a file longer than a pixel column is mapped for drawing, so a plot needs at most about one
    // per pixel column: the bound lies above what the widest screen's plots need at once (fewer
    // would unmap and map them again at every redraw) and still bounds address space however
    // long the recording.
    static constexpr int MappedFilesKept = 4096;
    // Another bound (a test's small one).
    void KeepMappedFiles(int count) { m_mappedFilesKept = count; }
    // The data files mapped for reading now.
    int GetMappedFileCount() const;

private:
    static bool EarlierComment(const CommentRecord& a, const CommentRecord& b);
    void Hint(int hint);
    bool EnsureFileOpen(int i);
    // Maps an open file's samples; a file that cannot be mapped is released and marked failed.
    bool MapForReading(int i);
    // Unmaps the files read longest ago, down to the bound (never the file being recorded or
    // one whose comments must still be written).
    void UnmapFilesReadLongAgo();
    // Opens and maps file i for reading and sets its summary's rows; false when it cannot be
    // read (marked failed).
    bool ReadRows(int i);
    static std::int64_t RowsHeld(const RecordFileEntry& e);
    // The entry of file i in the recording's summary, when the file lies in one column of
    // `columns` and its entry may be trusted.
    const WholeFileExtremes* WholeFileOf(int i, ColumnWidth columns);
    // Makes the missing entries of the recording's summary for files [first, last] that lie in
    // one column, reading the files in parallel.
    void SummariseWholeFiles(int first, int last, ColumnWidth columns);
    bool TakenWhole(int i, ColumnWidth columns) const;
    // Whether file i is the one rows are appended to now.
    bool IsBeingRecorded(int i) const;
    // Whether file i, open and mapped, is drawn from its samples while the background builder
    // makes its entry (asked for here the first time).
    bool AwaitsBuilder(int i, ColumnWidth columns);
    bool AcceptBuiltSummaries();
    void LoadWholeFiles();
    void StoreWholeFiles();
    void LoadRecordIndex();
    void ResumeRecording();
    void WriteRow();
    void RollOver(ProgramTime t);
    void SaveEntry(int i);
    void WriteEntry(int i, ProgramTime start, int interval, int firstLimit, int limitCount,
                    int firstComment, int commentCount);
    // The last time whose comments and limit records belong to file i.
    ProgramTime LastOwnTime(int i) const;
    void LimitsOfFile(int i, int& first, int& count) const;
    void CommentsOfFile(int i, int& first, int& count) const;
    int FindFileAt(ProgramTime t) const;
    void MarkFileAt(ProgramTime t);
    LimitRow RangeRow() const;
    QString LayoutFilePath() const;

    IDocumentHost* m_host;
    CChannelConfig* m_config = nullptr;           // the global one for the recording
    std::unique_ptr<CChannelConfig> m_fileConfig; // a file document's own configuration
    QString m_dataDirectory;
    bool m_recording = false;
    bool m_modified = false;
    ProgramTime m_startTime = 0;
    int m_minInterval = 600;
    int m_currentInterval = 600;
    std::vector<CommentRecord> m_comments;
    CLimitHistory m_limits;
    std::vector<RecordFileEntry> m_files;
    CLayoutBlock m_layouts;
    int m_pointsPerFile = 0;
    CCopyState m_copy;
    CRecordingSummary m_wholeFiles;
    bool m_wholeFilesLoaded = false;
    std::uint64_t m_reads = 0; // GetSegments calls so far: the clock of RecordFileEntry::lastRead
    int m_mappedFilesKept = MappedFilesKept;

    // The file being recorded: its mapped rows and their number, or none.
    MappedSamples m_rows;
    int m_capacity = 0;
    ProgramTime m_lastFlush = 0;
    double m_values[ChannelCount] = {};
    float m_row[ChannelCount] = {}; // the row being appended, by channel

    // Last, so that it stops before anything it reports to goes.
    std::unique_ptr<CSummaryBuilder> m_builder;
};

// The 100 channel records of a configuration with its symbol paths, as data files store it.
ChannelTable MakeChannelTable(const CChannelConfig& config);
