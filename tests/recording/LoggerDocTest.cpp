// The recording document: file capacity, rollover, resume, gaps, segment access, extremes,
// comments, file names, removing and importing files.
#include "FailingCalls.h"
#include "RecordingFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/resource.h>

using namespace fixtures;

namespace {

// An interval in seconds and the number of samples one data file then takes.
struct CapacityCase
{
    int interval;
    int points;
};

class PointsPerFile : public RecordingFixture, public ::testing::WithParamInterface<CapacityCase>
{
};

// Interval times points gives the span of a file: 5 s x 720 is an hour, 30 s x 480 four hours, 120
// s x 720 a day and 300 s x 2016 a week.
TEST_P(PointsPerFile, CoversAnHourFourHoursADayOrAWeek)
{
    // The interval has to be in the settings before the document is opened, because opening is
    // what picks it up here.
    Settings().WriteInt(QStringLiteral("RecordFiles"), QStringLiteral("CurrentInterval"),
                        GetParam().interval);
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->PointsPerFile(), GetParam().points);
}

// The last case is an interval of 0, which gets the capacity of 1 s and so must not end in a
// division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, PointsPerFile,
                         ::testing::Values(CapacityCase{1, 3600}, CapacityCase{5, 720},
                                           CapacityCase{10, 1440}, CapacityCase{30, 480},
                                           CapacityCase{60, 1440}, CapacityCase{120, 720},
                                           CapacityCase{300, 2016}, CapacityCase{3600, 168},
                                           CapacityCase{86400, 7}, CapacityCase{0, 3600}));

TEST_F(RecordingFixture, RolloverRepeatsTheLastSampleAsTheFirstOfTheNextFile)
{
    config.SetRecordingInterval(1);
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    // The values run from 0 to 3600. The first file is full with 0 to 3599; the sample 3600 opens
    // the second one, which receives 3599 again ahead of it and so holds two.
    Append(*doc, 3601);
    ASSERT_EQ(doc->GetFileCount(), 2);
    const RecordFileEntry& first = doc->GetFile(0);
    const RecordFileEntry& second = doc->GetFile(1);
    EXPECT_EQ(first.sampleCount, 3600);
    EXPECT_EQ(second.sampleCount, 2);
    // Both files contain this instant, so no gap opens between them. Code that adds up sample
    // counts over files counts the shared sample twice.
    EXPECT_EQ(second.start, first.LastSampleTime());
    EXPECT_EQ(QFileInfo(first.name).fileName(), QStringLiteral("Sylmo20100719aa.fwa"));
    EXPECT_EQ(QFileInfo(second.name).fileName(), QStringLiteral("Sylmo20100719ab.fwa"));

    std::vector<DataSegment> segments;
    ASSERT_TRUE(doc->GetSegments(second.start, second.start + 1, segments));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].rows, 2);
    // Rows lie one after another with two columns each, channel 0 and channel 2, where channel 2
    // carries the negated value. Index 2 is therefore channel 0 of the second row.
    EXPECT_EQ(segments[0].first[0], 3599.0f);
    EXPECT_EQ(segments[0].first[1], -3599.0f);
    EXPECT_EQ(segments[0].first[2], 3600.0f);

    // The finished file is complete on disk, and the index names both files.
    CRecordFile finished;
    finished.OpenForReading(first.name);
    EXPECT_EQ(finished.GetSampleCount(), 3600);
    EXPECT_EQ(finished.MapSamples(-1)[2 * 3599], 3599.0f);
    EXPECT_EQ(finished.GetLimitRecordCount(), 2); // the initial one and the file's own
    EXPECT_EQ(Settings().GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 0), 2);
    EXPECT_EQ(Settings().GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FilePointNum0"), 0),
              3600);
}

TEST_F(RecordingFixture, ARecordingResumesAfterTheProgramEndedWithoutSaving)
{
    ProgramTime start;
    {
        auto doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        start = doc->GetStartTime();
        Append(*doc, 100);
        // The document goes away without Close, as when the process is killed.
    }
    auto doc = OpenRecording(true);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetFileCount(), 1);
    EXPECT_EQ(doc->GetFile(0).sampleCount, 100);
    // The third argument is the first value, so 100 to 109 continue the series. They go into the
    // same file: the last of 110 samples lies 109 intervals of 60 s after the start.
    Append(*doc, 10, 100);
    EXPECT_EQ(doc->GetEndTime(), start + 109 * 60);
    doc->Close(true);

    auto again = OpenRecording(true);
    EXPECT_EQ(again->GetFile(0).sampleCount, 110);
    std::vector<DataSegment> segments;
    ASSERT_TRUE(again->GetSegments(start, again->GetEndTime(), segments));
    // One segment of 110 rows shows that the resumed samples joined the old ones without a gap or
    // a second file, and the loop that none was lost or repeated at the seam.
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].rows, 110);
    for (int k = 0; k < 110; ++k)
        ASSERT_EQ(segments[0].first[2 * k], float(k));
}

// The minimum interval is the smallest interval of the recording's files,
// in the settings as soon as the first file is named there, and after the program was killed.
TEST_F(RecordingFixture, TheMinimumIntervalIsThatOfTheFilesAfterAKill)
{
    config.SetRecordingInterval(1);
    {
        auto doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 5);
        // Read while the document is still open, so the key must have been written during
        // recording and not by Close.
        EXPECT_EQ(ReadRecordFilesKeys().minInterval, 1);
        EXPECT_EQ(doc->GetMinInterval(), 1);
        // The document goes away without Close, as when the process is killed.
    }
    auto doc = OpenRecording(true);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetMinInterval(), 1);
    doc->Close(true);
    EXPECT_EQ(ReadRecordFilesKeys().minInterval, 1);
}

TEST_F(RecordingFixture, TheMappingReachesTheDiskOnceAMinute)
{
    // Declared before the document, so it outlives it and is still there for calls made while the
    // document is destroyed.
    FailingCalls calls;
    config.SetRecordingInterval(1);
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    // At one sample a second, 59 samples cause no sync, 61 cause one and 181 cause three. Samples
    // newer than the last sync are not yet forced to the disk.
    Append(*doc, 59);
    EXPECT_EQ(calls.syncs, 0);
    Append(*doc, 2);
    EXPECT_EQ(calls.syncs, 1);
    Append(*doc, 120);
    EXPECT_EQ(calls.syncs, 3);
}

class GapFixture : public RecordingFixture
{
protected:
    // Two files of 10 samples at 60 s, an hour apart.
    void SetUp() override
    {
        // The first file holds 0 to 9 from kDay to kDay + 540, the second 100 to 109. Stopping
        // ends a file, and the next start begins another instead of extending it.
        doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 10);
        doc->StopRecording();
        clock.Advance(3600);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 10, 100);
        doc->StopRecording();
    }
    std::unique_ptr<CLoggerDoc> doc;
};

TEST_F(GapFixture, SegmentsInAGapBetweenAndAtSampleTimes)
{
    std::vector<DataSegment> segments;
    const ProgramTime firstEnd = doc->GetFile(0).LastSampleTime();
    // A range that lies wholly in the gap is a success with no segments. False is kept for ranges
    // outside the recording or with the end before the start, as checked further down.
    ASSERT_TRUE(doc->GetSegments(firstEnd + 61, doc->GetFile(1).start - 1, segments));
    EXPECT_TRUE(segments.empty());

    ASSERT_TRUE(doc->GetSegments(kDay + 120, kDay + 120, segments));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].rows, 1);
    EXPECT_EQ(segments[0].time, kDay + 120);
    EXPECT_EQ(segments[0].first[0], 2.0f);

    // 150 falls between the samples at 120 and 180, so both neighbours are returned, which is what
    // a line drawn through that moment needs. A range that hits a sample exactly, as above, yields
    // just that row.
    ASSERT_TRUE(doc->GetSegments(kDay + 150, kDay + 150, segments));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].rows, 2);
    EXPECT_EQ(segments[0].first[2], 3.0f);

    EXPECT_FALSE(doc->GetSegments(kDay - 100, kDay - 1, segments));
    EXPECT_FALSE(doc->GetSegments(kDay + 100, kDay + 50, segments));

    ASSERT_TRUE(doc->GetSegments(kDay, doc->GetEndTime(), segments));
    ASSERT_EQ(segments.size(), 2u);
    // With ten rows of two columns the index is 18, channel 0 of the last row.
    EXPECT_EQ(segments[1].first[segments[1].rows * 2 - 2], 109.0f);
    // Partial overlap is enough: the first file ends at kDay + 540, yet the range up to kDay + 700
    // counts as covered.
    EXPECT_TRUE(doc->IsTimeCovered(kDay + 500, kDay + 700));
    EXPECT_FALSE(doc->IsTimeCovered(firstEnd + 1, doc->GetFile(1).start - 1));
}

TEST_F(GapFixture, ExtremesAndPointData)
{
    double min, max;
    ASSERT_TRUE(doc->GetMinMax(0, kDay, doc->GetEndTime(), min, max));
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 109.0);
    ASSERT_TRUE(doc->GetMinMax(2, kDay, doc->GetEndTime(), min, max));
    EXPECT_EQ(min, -109.0);
    EXPECT_EQ(max, 0.0);
    // A channel the files do not hold: range maximum as min, range minimum as max.
    SwitchOn(config, 7, 0, "Later");
    ASSERT_TRUE(doc->GetMinMax(7, kDay, doc->GetEndTime(), min, max));
    EXPECT_EQ(min, 1e6);
    EXPECT_EQ(max, -1e6);
    config.SetMeasuringRange(0, -50, 100, 0.1);
    ASSERT_TRUE(doc->GetMinMax(0, kDay, doc->GetEndTime(), min, max));
    EXPECT_EQ(max, 100.0); // clamped to the measuring range

    PointData point;
    ASSERT_TRUE(doc->GetPointData(kDay + 180, point));
    EXPECT_EQ(point.valid, 1);
    EXPECT_EQ(point.value[0], 3.0f);
    EXPECT_EQ(point.value[2], -3.0f);
    // Channel 7 was switched on after the files were written, so they have no column for it and
    // the value is NoValue while the point itself is valid.
    EXPECT_EQ(point.value[7], float(NoValue));
    EXPECT_EQ(point.upper[0], 30.0);
    EXPECT_EQ(point.lower[2], 10.0);
    EXPECT_EQ(point.comment.time, -1);
    // A time in the gap succeeds with `valid` 0, whereas a time after the end of the recording
    // fails. Callers have to check both the result and `valid`.
    ASSERT_TRUE(doc->GetPointData(doc->GetFile(0).LastSampleTime() + 600, point));
    EXPECT_EQ(point.valid, 0);
    EXPECT_FALSE(doc->GetPointData(doc->GetEndTime() + 1, point));
}

CommentRecord Comment(ProgramTime t, const char* text)
{
    CommentRecord c;
    // Zeroes the whole record first, so the fields not set here and the rest of the text buffer
    // have defined contents.
    std::memset(&c, 0, sizeof c);
    std::strcpy(c.text, text);
    c.time = t;
    return c;
}

TEST_F(GapFixture, CommentsStaySortedAndReachTheirFile)
{
    doc->AddComment(Comment(kDay + 120, "B"));
    doc->AddComment(Comment(kDay + 60, "A"));
    // A comment with the time of an existing one is placed in front of it. The order becomes A,
    // "first at 120", B, and lookup, change and deletion by time all act on the front one.
    doc->AddComment(Comment(kDay + 120, "first at 120"));
    ASSERT_EQ(doc->GetCommentCount(), 3);
    CommentRecord c;
    ASSERT_TRUE(doc->GetComment(kDay + 120, c));
    EXPECT_STREQ(c.text, "first at 120");
    doc->ChangeComment(Comment(kDay + 120, "changed"));
    doc->GetCommentAt(1, c);
    EXPECT_STREQ(c.text, "changed");
    doc->GetCommentAt(2, c);
    EXPECT_STREQ(c.text, "B");
    EXPECT_EQ(doc->GetNextCommentTime(kDay + 60), kDay + 120);
    // The search is strictly later, so the second comment at the same 120 is not reported; -1
    // means there is none. Stepping by time alone therefore passes over comments that share a
    // time.
    EXPECT_EQ(doc->GetNextCommentTime(kDay + 120), -1);
    EXPECT_EQ(doc->GetPrevCommentTime(kDay + 120), kDay + 60);
    int first;
    EXPECT_EQ(doc->CountComments(kDay + 61, kDay + 500, first), 2);
    // `first` receives the index of the first comment in the range, here 1, because A at 60 lies
    // just before it.
    EXPECT_EQ(first, 1);
    doc->DeleteComment(kDay + 120);
    doc->GetCommentAt(1, c);
    EXPECT_STREQ(c.text, "B");
    // A comment belongs to the file whose time span contains it. All of these fall into the first
    // file, so the second stays unmodified.
    EXPECT_TRUE(doc->GetFile(0).modified);
    EXPECT_FALSE(doc->GetFile(1).modified);
    EXPECT_FALSE(doc->GetComment(kDay + 1, c));
    EXPECT_EQ(c.time, -1);

    // Closing rewrites the changed file with its comments.
    const QString name = doc->GetFile(0).name;
    doc->Close(false);
    CRecordFile file;
    file.OpenForReading(name);
    const auto comments = file.ReadComments();
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_STREQ(comments[1].text, "B");
}

TEST_F(GapFixture, RemovedFilesStayOnDiskAndComeBackByImport)
{
    const QString name = doc->GetFile(0).name;
    // Drops the file from the recording only. The name was copied beforehand because the entry it
    // came from is gone afterwards, and the recording now starts with the former second file.
    doc->RemoveFile(0);
    EXPECT_EQ(doc->GetFileCount(), 1);
    EXPECT_EQ(doc->GetStartTime(), doc->GetFile(0).start);
    EXPECT_TRUE(QFile::exists(name));

    // Both arrays are indexed by the column in the imported file. `assignment` names the channel a
    // column goes to, with -1 for none, and `imported` marks the columns to take: column 0 goes to
    // channel 0, column 1 to channel 2.
    std::int32_t assignment[ChannelCount];
    std::uint8_t imported[ChannelCount] = {};
    std::fill(std::begin(assignment), std::end(assignment), -1);
    imported[0] = imported[1] = 1;
    assignment[0] = 0;
    assignment[1] = 2;
    ASSERT_TRUE(doc->ImportFile(name, assignment, imported));
    ASSERT_EQ(doc->GetFileCount(), 2);
    EXPECT_EQ(doc->GetStartTime(), kDay);
    // The map runs the other way, from channel to column: channel 2 is read from column 1.
    EXPECT_EQ(doc->GetFile(0).channelMap[2], 1);
    PointData point;
    ASSERT_TRUE(doc->GetPointData(kDay + 60, point));
    EXPECT_EQ(point.value[2], -1.0f);
}

TEST_F(RecordingFixture, AllNamesOfADayTaken)
{
    auto doc = OpenRecording(false);
    // Two letters from aa to zz give 26 x 26 = 676 names for a day. The contents do not matter
    // here; the existence of a file is enough to take its name.
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b)
            WriteBytes(Path(QStringLiteral("Sylmo20100719%1%2.fwa").arg(a).arg(b)), "x");
    QString name;
    // An hour later is still the same day and finds no free name; a day later the date in the name
    // changes and the letters are free again. Starting a recording then fails without leaving an
    // entry behind.
    EXPECT_FALSE(doc->MakeFileName(name, kDay + 3600));
    EXPECT_TRUE(doc->MakeFileName(name, kDay + 86400));
    EXPECT_FALSE(doc->StartRecording());
    EXPECT_EQ(doc->GetFileCount(), 0);
}

TEST_F(RecordingFixture, IndexFilesMissingOrDamaged)
{
    {
        auto doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 5);
        doc->StopRecording();
        doc->Close(false);
    }
    const QString recordData = Path(QStringLiteral("RecordData.bin"));
    const QByteArray good = ReadBytes(recordData);

    // A file count one off the profile's still opens, with the file both name.
    Settings().WriteInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 2);
    auto disagreeing = OpenRecording(false);
    ASSERT_TRUE(disagreeing);
    EXPECT_EQ(disagreeing->GetFileCount(), 1);
    // The document is released before the count is put back, so the damaged index files below are
    // the one thing that differs from a good recording.
    disagreeing.reset();
    Settings().WriteInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 1);

    // The cases follow the layout of the file: three int32 values at 0, 4 and 8 for version,
    // comment count and limit count, with the records starting at byte 12. A cut at 12 + 1000
    // therefore keeps the whole header but ends within the data.
    struct Damage
    {
        const char* name;
        int offset; // int32 overwritten; -1: cut at `value`
        std::int32_t value;
    };
    const Damage damages[] = {
        {"empty", -1, 0},
        {"version 2", 0, 2},
        {"negative comments", 4, -1},
        {"huge comments", 4, 1 << 28},
        {"cut limits", -1, 12 + 1000},
        {"huge limits", 8, 1 << 29},
        {"cut map", -1, int(good.size()) - 1},
    };
    for (const Damage& d : damages) {
        // Each case starts from an intact copy, so damages do not add up. The copy shares its
        // memory with `good` until it is changed, and data() separates the two before the write.
        QByteArray bytes = good;
        if (d.offset < 0)
            bytes.truncate(d.value);
        else
            le::PutI32(bytes.data() + d.offset, d.value);
        WriteBytes(recordData, bytes);
        EXPECT_FALSE(OpenRecording(false)) << d.name;
    }

    // Missing: the recording opens empty.
    QFile::remove(recordData);
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetFileCount(), 0);
    // The profile still names one file at this point, but without the index none is taken over.
    // The limit history is not empty even so: it holds its initial entry.
    EXPECT_EQ(doc->GetLimitHistory().Count(), 1);
}

TEST_F(RecordingFixture, ARecordingMovedWithItsDataDirectoryStillOpens)
{
    {
        auto doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 3);
        doc->StopRecording();
        doc->Close(false);
    }
    const QString stored =
        Settings().GetString(QStringLiteral("RecordFiles"), QStringLiteral("FileName0"));
    // The directory is foreign and written with backslashes, which are ordinary characters in a
    // path on this platform. Opening must still find the bare file name and look for it in the
    // current data directory, so that the entry ends up with the stored path again.
    Settings().WriteString(QStringLiteral("RecordFiles"), QStringLiteral("FileName0"),
                           QStringLiteral("C:\\Old\\Place\\") + QFileInfo(stored).fileName());
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetFile(0).name, stored);
    std::vector<DataSegment> segments;
    ASSERT_TRUE(doc->GetSegments(kDay, doc->GetEndTime(), segments));
    EXPECT_EQ(segments.at(0).rows, 3);
}

} // namespace

// A recording of `count` data files of two samples each (file i holds i and i + 1), with gaps
// between them, opened afresh from its index.
class ShortFiles : public RecordingFixture
{
protected:
    // Reopening at the end matters: the returned document has read its files from the index and
    // starts without the state left over from recording them.
    std::unique_ptr<CLoggerDoc> Recorded(int count)
    {
        auto doc = OpenRecording(false);
        for (int i = 0; doc != nullptr && i < count; ++i) {
            EXPECT_TRUE(doc->StartRecording());
            Append(*doc, 2, i);
            doc->StopRecording();
            // Ten minutes without samples keep neighbouring files apart, so each one yields a
            // segment of its own.
            clock.Advance(600);
        }
        if (doc != nullptr)
            doc->Close(false);
        doc = OpenRecording(false);
        EXPECT_NE(doc, nullptr);
        return doc;
    }
};

// A long recording has more data files than a process may hold open: drawing all of them keeps
// their samples mapped without a descriptor each, and a file read again later still reads.
TEST_F(ShortFiles, MoreFilesThanOpenDescriptorsAreAllDrawn)
{
    // Nearly twice the 64 descriptors allowed below, so holding one open per file cannot succeed.
    constexpr int kFiles = 120;
    const auto doc = Recorded(kFiles);
    ASSERT_EQ(doc->GetFileCount(), kFiles);

    rlimit before = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit tight = before;
    // Lowers only the soft limit. The hard limit keeps its value, which is what allows the process
    // to raise the soft one again afterwards.
    tight.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<DataSegment> segments;
    // Results are kept in variables and checked once the limit is restored. A failing ASSERT
    // returns from the test at once and would leave the tight limit in place for the tests that
    // follow.
    const bool read = doc->GetSegments(doc->GetStartTime(), doc->GetEndTime(), segments);
    CRecordFile again;
    again.OpenForReading(doc->GetFile(3).name);
    again.MapSamples(-1);
    // Comments are read after the samples have been mapped, so this covers a file that is needed
    // again once its mapping exists.
    const std::vector<CommentRecord> comments = again.ReadComments();
    ::setrlimit(RLIMIT_NOFILE, &before);

    ASSERT_TRUE(read);
    ASSERT_EQ(segments.size(), std::size_t(kFiles));
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(segments[std::size_t(i)].first[0], float(i)) << i;
    EXPECT_TRUE(comments.empty());
}

// Read one after another, as scrolling through a long recording reads them, the data files stay
// mapped only up to a bound: those read longest ago are unmapped and read again when needed.
TEST_F(ShortFiles, MappedFilesStayBoundedAndTheLeastRecentlyReadGoFirst)
{
    // The first 17 reads map files 0 to 16, one beyond the bound; the read of file 17 then has to
    // give up file 0. With 24 files more than are kept, the early ones are long gone at the end.
    constexpr int kKept = 16;
    constexpr int kFiles = kKept + 24;
    const auto doc = Recorded(kFiles);
    ASSERT_EQ(doc->GetFileCount(), kFiles);
    doc->KeepMappedFiles(kKept);

    std::vector<DataSegment> segments;
    // Reads exactly the span of one file. If nothing comes back it returns NoValue, so the
    // comparison with the expected number fails instead of reading from an empty vector.
    const auto read = [&](int i) {
        const RecordFileEntry& e = doc->GetFile(i);
        EXPECT_TRUE(doc->GetSegments(e.start, e.LastSampleTime(), segments));
        EXPECT_EQ(segments.size(), 1u);
        return segments.empty() ? float(NoValue) : segments.front().first[0];
    };
    int most = 0;
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(read(i), float(i));
        most = std::max(most, doc->GetMappedFileCount());
    }
    // The bound, and the file just read beyond it until the next read.
    EXPECT_EQ(most, kKept + 1);
    // File 0 was unmapped long ago and reads again; the latest files stayed mapped meanwhile.
    EXPECT_EQ(doc->GetFile(0).file, nullptr);
    // Reading file 0 again maps it anew and may push out another file, but that must be an old
    // one: the last file was read just before and has to stay mapped.
    EXPECT_EQ(read(0), 0.0f);
    EXPECT_NE(doc->GetFile(kFiles - 1).file, nullptr);
}
