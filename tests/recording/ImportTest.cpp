// Coarser copies, the import command's flow, old files as file documents, and the window
// layout stores.
#include "FailingCalls.h"
#include "RecordingFixture.h"

#include "recording/Import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

using namespace fixtures;

namespace {

// Writes small data files, runs them through the interval conversion, the import or a file
// document, and reads the results back to compare. This function builds the usual source: row k
// holds k and -k, so a copied value tells which source row it came from. It starts two hours
// before kDay, ahead of what the tests record, and has two values per row, so it needs two names.
// Its comments are stored latest first on purpose. Tests change the interval or comments before
// turning it into bytes.
DataFile Seconds(int count, const std::vector<std::string>& names)
{
    DataFile f;
    f.start = RecordingFixture::kDay - 7200;
    f.intervalMs = 1000;
    f.names = names;
    for (int k = 0; k < count; ++k)
        f.rows.push_back({float(k), float(-k)});
    f.limits = {{0, {30, 40}, {1, 2}}, {12, {31, 41}, {3, 4}}};
    f.comments = {{"late", f.start + 20, 1, 50}, {"early", f.start + 3, 2, 10}};
    return f;
}

// Every stored channel record is a column, even one whose switch a foreign program left off:
// channel 1 keeps the second column and its own name.
TEST_F(RecordingFixture, AStoredChannelSwitchedOffStillHoldsItsColumn)
{
    QByteArray bytes = Version200(Seconds(3, {"First", "Second"}));
    // MakeRecord switches every channel on, so the switch is cleared in the finished bytes.
    le::PutI32(bytes.data() + CRecordFile::ChannelRecordOffset + offsetof(ChannelRecord, on), 0);
    const QString path = Path(QStringLiteral("first-off.fwa"));
    WriteBytes(path, bytes);
    CRecordFile file;
    file.OpenForReading(path);
    ChannelMap map;
    const auto config = ConfigurationOfFile(file, {}, map);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(config->GetChannelName(1), QStringLiteral("Second"));
}

TEST_F(RecordingFixture, ACoarserCopyKeepsEveryKthSampleLimitsAndComments)
{
    WriteBytes(Path(QStringLiteral("src.fwa")), Version200(Seconds(25, {"A", "B"})));
    CRecordFile source;
    source.OpenForReading(Path(QStringLiteral("src.fwa")));
    ConvertInterval(source, Path(QStringLiteral("copy.fwa")), 10);
    CRecordFile copy;
    copy.OpenForReading(Path(QStringLiteral("copy.fwa")));
    EXPECT_EQ(copy.GetInterval(), 10);
    // 25 rows hold two whole steps of 10, so rows 0 and 10 are copied and the rest, row 20
    // included, is left out.
    ASSERT_EQ(copy.GetSampleCount(), 2);
    const MappedSamples rows = copy.MapSamples(-1);
    // Two values per row, so elements 2 and 3 are the second copied row, which is source row 10.
    EXPECT_EQ(rows[2], 10.0f);
    EXPECT_EQ(rows[3], -10.0f);
    const QByteArray limits = copy.ReadLimitRecords();
    ASSERT_EQ(copy.GetLimitRecordCount(), 2);
    EXPECT_EQ(CRecordFile::LimitRecordIndex(limits, 2, 1), 1); // 12 s at 10 s per sample
    // The arguments after the bytes are channel count, record and channel: the second record's
    // lower limit for channel 1.
    EXPECT_EQ(CRecordFile::LimitRecordLower(limits, 2, 1, 1), 4.0f);
    const auto comments = copy.ReadComments();
    ASSERT_EQ(comments.size(), 2u);
    // The copy orders comments by time, although the source stores the late one first.
    EXPECT_STREQ(comments[0].text, "early");

    WriteBytes(Path(QStringLiteral("short.fwa")), Version200(Seconds(3, {"A", "B"})));
    CRecordFile few;
    few.OpenForReading(Path(QStringLiteral("short.fwa")));
    ConvertInterval(few, Path(QStringLiteral("one.fwa")), 10);
    CRecordFile one;
    one.OpenForReading(Path(QStringLiteral("one.fwa")));
    // Three rows do not fill one step of 10, but a copy keeps at least the first row.
    EXPECT_EQ(one.GetSampleCount(), 1);
    EXPECT_EQ(one.MapSamples(-1)[0], 0.0f);
}

// A 3 s file on a device whose smallest interval is 5 s is copied at 6 s, every
// second row, so each copied value keeps its true time (not every row labelled 5 s apart).
TEST_F(RecordingFixture, ACoarserCopyIsAWholeMultipleOfTheSourceInterval)
{
    DataFile f = Seconds(30, {"A", "B"});
    f.intervalMs = 3000;
    f.limits = {{0, {30, 40}, {1, 2}}, {12, {31, 41}, {3, 4}}}; // the second at 36 s
    WriteBytes(Path(QStringLiteral("three.fwa")), Version200(f));
    CRecordFile source;
    source.OpenForReading(Path(QStringLiteral("three.fwa")));
    ConvertInterval(source, Path(QStringLiteral("six.fwa")), 5);
    CRecordFile copy;
    copy.OpenForReading(Path(QStringLiteral("six.fwa")));
    EXPECT_EQ(copy.GetInterval(), 6);
    ASSERT_EQ(copy.GetSampleCount(), 15);
    const MappedSamples rows = copy.MapSamples(-1);
    for (int r = 0; r < 15; ++r) // source row k was taken at 3 k seconds and holds k
        EXPECT_EQ(rows[std::size_t(r) * 2], float(2 * r)) << r;
    EXPECT_EQ(CRecordFile::LimitRecordIndex(copy.ReadLimitRecords(), 2, 1), 6); // 36 s at 6 s
}

TEST_F(RecordingFixture, AnImportedFileKeepsEveryValueAtItsTrueTime)
{
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 3);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("three-seconds.fwa"));
    DataFile f = Seconds(1200, {"Temperature", "Other"}); // one hour at 3 s
    f.intervalMs = 3000;
    WriteBytes(outside, Version200(f));
    struct Wizard : IImportUi
    {
        bool ConfirmOverlap() override { return true; }
        bool RunWizard(const QString&, ProgramTime, ProgramTime, int, int,
                       const std::vector<StoredChannel>&, std::int32_t*) override
        {
            // Leaves the proposed assignment as it is, so the matching of channel names decides
            // where the columns go.
            return true;
        }
    } wizard;
    ASSERT_TRUE(ImportDataFile(outside, *doc, 5, wizard));
    ASSERT_EQ(doc->GetFileCount(), 2);
    // The requested 5 s is not a multiple of 3 s, so 6 s is used: 1200 rows become 600, and 600 *
    // 6 is again 3600 s.
    EXPECT_EQ(doc->GetFile(0).interval, 6);
    EXPECT_EQ(doc->GetFile(0).sampleCount * doc->GetFile(0).interval, 3600); // still one hour
    // The times are multiples of 6 s, where copied samples lie; 3594 is the last, 599 * 6. The
    // source row is seconds / 3, so 1800 s must give 600.
    for (int seconds : {0, 6, 60, 1800, 3594}) {
        PointData point;
        ASSERT_TRUE(doc->GetPointData(f.start + seconds, point)) << seconds;
        EXPECT_EQ(point.value[0], float(seconds / 3)) << seconds;
    }
}

// Accepts every question and keeps what it was asked, so a test can check the channels and the
// assignment offered. The count of overlap questions runs on over several imports with the same
// object.
struct FinishingWizard : IImportUi
{
    bool ConfirmOverlap() override
    {
        ++overlapQuestions;
        return true;
    }
    bool RunWizard(const QString&, ProgramTime, ProgramTime, int, int,
                   const std::vector<StoredChannel>& channels, std::int32_t* assignment) override
    {
        shown = channels;
        // The assignment array has ChannelCount entries and is also the answer: returning true
        // without changing it accepts the proposal.
        std::copy_n(assignment, ChannelCount, proposed);
        return true;
    }
    int overlapQuestions = 0;
    std::vector<StoredChannel> shown;
    std::int32_t proposed[ChannelCount];
};

TEST_F(RecordingFixture, ImportingAFileAddsItsCopyBeforeTheRecording)
{
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 3);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("import-source.fwa"));
    WriteBytes(outside, Version200(Seconds(25, {"TEMPERATURE", "Other"})));
    FinishingWizard wizard;
    ASSERT_TRUE(ImportDataFile(outside, *doc, 10, wizard));
    // The source covers 25 s and ends almost two hours before the recording starts, so there is
    // nothing to ask.
    EXPECT_EQ(wizard.overlapQuestions, 0);
    ASSERT_EQ(wizard.shown.size(), 2u);
    EXPECT_EQ(wizard.proposed[0], 0); // matched to "Temperature" regardless of case
    // -1 marks an entry without a match; no channel is called "Other".
    EXPECT_EQ(wizard.proposed[1], -1);
    ASSERT_EQ(doc->GetFileCount(), 2);
    EXPECT_EQ(QFileInfo(doc->GetFile(0).name).fileName(), QStringLiteral("import-source.fwa"));
    EXPECT_EQ(doc->GetFile(0).interval, 10);
    EXPECT_EQ(doc->GetStartTime(), kDay - 7200);
    EXPECT_EQ(doc->GetMinInterval(), 10);
    PointData point;
    ASSERT_TRUE(doc->GetPointData(kDay - 7200 + 10, point));
    EXPECT_EQ(point.value[0], 10.0f);
    // No source column was assigned to channel 2, so it reads as missing, not as zero.
    EXPECT_EQ(point.value[2], float(NoValue));
    EXPECT_EQ(doc->GetCommentCount(), 2);

    // The same file again, now from the data directory itself: a fresh name, after asking.
    ASSERT_TRUE(ImportDataFile(doc->GetFile(0).name, *doc, 10, wizard));
    // This import covers the same time as the copy made before, so the question comes up for the
    // first time.
    EXPECT_EQ(wizard.overlapQuestions, 1);
    // The fresh name carries the day of the data: two hours before kDay, 19 July 2010, is 18 July.
    // The letters tell copies of one day apart, so the next one gets "ab".
    EXPECT_EQ(QFileInfo(doc->GetFile(1).name).fileName(), QStringLiteral("Sylmo20100718aa.fwa"));

    // Another file of the source's name lies in the data directory already: it stays as it
    // is, and the copy takes a fresh name.
    const QByteArray other = ReadBytes(doc->GetFile(0).name);
    // The subdirectory allows a second source with the same file name but other contents.
    const QString second = elsewhere.filePath(QStringLiteral("sub/import-source.fwa"));
    QDir().mkpath(QFileInfo(second).path());
    WriteBytes(second, Version200(Seconds(5, {"X", "Y"})));
    ASSERT_TRUE(ImportDataFile(second, *doc, 10, wizard));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("import-source.fwa"))), other);
    // The recording itself and three imported copies.
    EXPECT_EQ(doc->GetFileCount(), 4);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Sylmo20100718ab.fwa"))));
}

TEST_F(RecordingFixture, AnOldFileOpensAsDocumentAndIsSavedUnderANewName)
{
    DataFile f = Seconds(4, {"Temperature", "Humidity"});
    // Version 101 places a comment by sample index, so 2 means the third row; at 1 s per row it
    // must become the time kDay + 2 when saved.
    f.comments = {{"old", 2, 1, 20}};
    // The stored double runs seven hours ahead of program time, which the start time below must
    // have taken off again.
    WriteBytes(Path(QStringLiteral("old.fwa")), Version101(f, double(kDay) + 7 * 3600));
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenFile(Path(QStringLiteral("old.fwa")), Data(), {}));
    EXPECT_FALSE(doc.IsRecordingDoc());
    // The document cannot go back into its old file as it is; saving it under another name settles
    // this.
    EXPECT_TRUE(doc.NeedsNewName());
    EXPECT_EQ(doc.ProposedFileName(), QStringLiteral("old.fwa"));
    EXPECT_EQ(doc.GetStartTime(), kDay);
    ASSERT_TRUE(doc.SaveFileDocument(Path(QStringLiteral("new.fwa"))));
    EXPECT_FALSE(doc.NeedsNewName());

    CRecordFile saved;
    saved.OpenForReading(Path(QStringLiteral("new.fwa")));
    EXPECT_EQ(saved.GetVersion(), 200);
    EXPECT_EQ(saved.GetSampleCount(), 4);
    // Element 7 is row 3, column 1 (3 * 2 + 1), which holds -3.
    EXPECT_EQ(saved.MapSamples(-1)[7], -3.0f);
    const auto comments = saved.ReadComments();
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].time, kDay + 2);
    // The second limit record belongs to sample 12, beyond the four rows, and is still carried
    // over.
    EXPECT_EQ(CRecordFile::LimitRecordUpper(saved.ReadLimitRecords(), 2, 1, 1), 41.0f);
    // 0x65 is 101, the version number in little-endian order.
    EXPECT_EQ(fixtures::ReadBytes(Path(QStringLiteral("old.fwa"))).left(4),
              QByteArray("\x65\0\0\0", 4)); // the source stays as it was
}

// A data file's channels keep the quantity, unit and range they were recorded
// with; the running device's description of a channel of their kind (an immediate value is a
// plain number on the hygro-thermometer) gives only limits and calibration points.
TEST_F(RecordingFixture, AFilesChannelsKeepTheirQuantityAndUnit)
{
    DataFile f = Seconds(4, {"Temperature", "Humidity"});
    QByteArray bytes = Version200(f);
    ChannelRecord temperature = MakeRecord("Temperature"); // an immediate value in °C
    temperature.resolution = 0.1;
    // Channel records lie back to back from this offset, so the first is replaced here and the
    // second one record size further on.
    std::memcpy(bytes.data() + CRecordFile::ChannelRecordOffset, &temperature, sizeof temperature);
    ChannelRecord humidity = MakeRecord("Humidity");
    humidity.quantity = Quantity::Humidity;
    humidity.unit = UnitId::Percent;
    std::strcpy(humidity.unitSymbol, "%");
    humidity.rangeMin = 0;
    humidity.rangeMax = 100;
    humidity.resolution = 0.1;
    std::memcpy(bytes.data() + CRecordFile::ChannelRecordOffset + sizeof(ChannelRecord), &humidity,
                sizeof humidity);
    WriteBytes(Path(QStringLiteral("units.fwa")), bytes);
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenFile(Path(QStringLiteral("units.fwa")), Data(), {}));
    const CChannelConfig& channels = doc.GetChannelConfig();
    EXPECT_EQ(channels.GetQuantity(0), Quantity::Temperature);
    EXPECT_EQ(channels.GetUnitSymbol(0), QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(channels.GetRangeMin(0), -50);
    EXPECT_EQ(channels.GetRangeMax(0), 150);
    EXPECT_EQ(channels.GetQuantity(1), Quantity::Humidity);
    EXPECT_EQ(channels.GetUnitSymbol(1), QStringLiteral("%"));
    // The file's own unit is the display unit, so the value is not converted.
    EXPECT_EQ(channels.ToDisplayUnit(0, 21.5), 21.5);
}

TEST_F(RecordingFixture, AnOldFilesChannelsKeepTheUnitTextOfTheFile)
{
    // The old table names no quantity; channel 1 of the running device type measures humidity,
    // which must not turn an old wind direction into "%".
    DataFile f = Seconds(2, {"Temperature", "Wind direction"});
    // One text per channel in file order: degrees Celsius, then a bare degree sign for the
    // direction.
    f.units = {"\xB0"
               "C",
               "\xB0"};
    WriteBytes(Path(QStringLiteral("old.fwa")), Version101(f, double(kDay) + 7 * 3600));
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenFile(Path(QStringLiteral("old.fwa")), Data(), {}));
    const CChannelConfig& channels = doc.GetChannelConfig();
    for (int ch : {0, 1}) {
        EXPECT_EQ(channels.GetQuantity(ch), Quantity::UserDefined) << ch;
        EXPECT_EQ(channels.GetUnit(ch), UnitId::UserDefinedUnit) << ch;
        // 270 lies outside any percentage, and a user-defined unit must hand it through unchanged.
        EXPECT_EQ(channels.ToDisplayUnit(ch, 270), 270) << ch;
    }
    // The file holds the single byte 0xB0; the program's text has the Unicode degree sign.
    EXPECT_EQ(channels.GetUnitSymbol(0), QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(channels.GetUnitSymbol(1), QString::fromUtf8("\u00B0"));

    ASSERT_TRUE(doc.SaveFileDocument(Path(QStringLiteral("new.fwa"))));
    CRecordFile saved;
    saved.OpenForReading(Path(QStringLiteral("new.fwa")));
    ChannelTable table;
    QByteArray unused;
    ASSERT_TRUE(saved.ReadChannelTable(table, unused));
    // Saving turns the sign back into the single byte, not into UTF-8.
    EXPECT_STREQ(table.records[1].unitSymbol, "\xB0");
    EXPECT_EQ(table.records[1].quantity, Quantity::UserDefined);
}

TEST_F(RecordingFixture, LayoutSlotsOfDocumentsAndTheOlderRecordingLayout)
{
    const QString slots = Path(QStringLiteral("MDIDataDoc.bin"));
    CLayoutBlock block;
    // Ten slots for eleven files: the last argument rises with each file, so f0, with the lowest
    // value, has to give way.
    for (int i = 0; i < 11; ++i) {
        block.SetCount(1 + i % 8);
        ASSERT_TRUE(WriteDocumentLayouts(slots, QStringLiteral("f%1.fwa").arg(i), block, 1000 + i));
    }
    EXPECT_EQ(fixtures::ReadBytes(slots).size(), 239528);
    CLayoutBlock read;
    ReadDocumentLayouts(slots, QStringLiteral("f0.fwa"), read);
    EXPECT_EQ(read.Count(), 0); // its slot went to the eleventh file
    ReadDocumentLayouts(slots, QStringLiteral("f10.fwa"), read);
    // The counts written were 1 + i % 8, so file 10 has 3 and file 1 has 2.
    EXPECT_EQ(read.Count(), 3);
    ReadDocumentLayouts(slots, QStringLiteral("f1.fwa"), read);
    EXPECT_EQ(read.Count(), 2);

    const QString recording = Path(QStringLiteral("MDIData.bin"));
    // The older file is a 4-byte count and 30 layouts of 2960 bytes: 4 + 30 * 2960 = 88804.
    QByteArray older(88804, '\0');
    le::PutI32(older.data(), 12);
    // First byte of the layout with index 7, the last one that is still read.
    older[4 + 2960 * 7] = 'x';
    WriteBytes(recording, older);
    ReadRecordingLayouts(recording, read);
    // The file claims 12 layouts, but a block takes 8, so the count is cut to that.
    EXPECT_EQ(read.Count(), 8);
    EXPECT_EQ(read.Layout(7)[0], 'x');
    WriteBytes(recording, older.left(100));
    ReadRecordingLayouts(recording, read);
    // A file cut short gives an empty block; the 8 layouts of the previous read must not remain.
    EXPECT_EQ(read.Count(), 0);
    block.SetCount(5);
    ASSERT_TRUE(WriteRecordingLayouts(recording, block));
    EXPECT_EQ(fixtures::ReadBytes(recording).size(), 23692);
    ReadRecordingLayouts(recording, read);
    EXPECT_EQ(read.Count(), 5);
}

} // namespace

// A copy that fails half way (the disk is full) is reported and leaves no file behind.
TEST_F(RecordingFixture, AFailedCopyLeavesNoFileInTheDataDirectory)
{
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 3);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("import-source.fwa"));
    WriteBytes(outside, Version200(Seconds(25, {"A", "B"})));
    // Taken after the recording has begun, so its own file is in the list.
    const QStringList before = QDir(Data()).entryList({"*.fwa"}, QDir::Files);
    FinishingWizard wizard;
    {
        // Installed only now, so that the recording and the source file are made with working
        // calls; the end of the block restores them before the results are checked.
        FailingCalls full;
        full.failAllocate = ENOSPC;
        EXPECT_FALSE(ImportDataFile(outside, *doc, 1, wizard));
    }
    EXPECT_EQ(QDir(Data()).entryList({"*.fwa"}, QDir::Files), before);
    // The document must not list the failed copy either.
    EXPECT_EQ(doc->GetFileCount(), 1);
}
