// Data files: reading both versions from files built byte by byte, saving, truncation,
// comments, the failures of damaged files and of the system calls.
#include "DataFileFixtures.h"
#include "FailingCalls.h"

#include "recording/Import.h"
#include "recording/RecordFile.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace fixtures;

namespace {

// Each test works in a temporary directory of its own and starts with an empty log. Where a test
// asserts on log text, the entry therefore comes from its own calls and not from an earlier test.
class RecordFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs with paths
        // under a directory that was not created.
        ASSERT_TRUE(dir.isValid());
        ClearLog();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The sample recording most tests share: two channels, three rows 60 s apart, at 1279563598,
    // 1279563658 and 1279563718. The second comment carries the time of the last row. In each
    // limit entry the first number is the row index where the limits start to apply, then come the
    // upper values of both channels, then the lower ones. Offsets and counts asserted in several
    // tests, and the damage cases, depend on these sizes.
    static DataFile ThreeRows()
    {
        DataFile f;
        f.start = 1279563598;
        f.intervalMs = 60000;
        f.names = {"Temperature", "Humidity"};
        f.rows = {{21.5f, 40.0f}, {21.75f, float(NoValue)}, {22.0f, 41.5f}};
        f.limits = {{0, {30.0f, 80.0f}, {10.0f, 20.0f}}, {2, {31.0f, 81.0f}, {11.0f, 21.0f}}};
        // 81 characters is the longest text a comment keeps, so this one tests the full length.
        f.comments = {{"first", 1279563598, 1, 10}, {std::string(81, 'x'), 1279563718, 4, 90}};
        f.description = "Greenhouse";
        f.smallPicture = "/pics/small.bmp";
        f.largePicture = "/pics/large.bmp";
        return f;
    }

    // Deleted with everything in it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(RecordFileTest, ReadsVersion200BuiltFromTheLayout)
{
    const DataFile f = ThreeRows();
    WriteBytes(Path("a.fwa"), Version200(f));
    CRecordFile file;
    file.OpenForReading(Path("a.fwa"));
    EXPECT_EQ(file.GetVersion(), 200);
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(file.GetStartTime(), f.start);
    EXPECT_EQ(file.GetInterval(), 60);
    EXPECT_EQ(file.GetChannelCount(), 2);
    EXPECT_EQ(file.GetSampleCount(), 3);
    EXPECT_EQ(file.GetCommentCount(), 2);
    EXPECT_EQ(file.GetLimitRecordCount(), 2);
    EXPECT_EQ(file.GetDescription(), QByteArray("Greenhouse"));
    // Samples start after a 750-byte part and 528 bytes for each of the two channels: 750 + 1056 =
    // 1806. The 3 rows of 2 floats take 24 bytes, so limits start at 1830. Two limit records of 20
    // bytes (a 4-byte index and 2 x 2 floats) put the comments at 1870.
    const std::int64_t s = 750 + 528 * 2;
    EXPECT_EQ(file.GetSectionOffset(0), 4);
    EXPECT_EQ(file.GetSectionOffset(1), 228);
    EXPECT_EQ(file.GetSectionOffset(2), s);
    EXPECT_EQ(file.GetSectionOffset(3), s + 4 * 2 * 3);
    EXPECT_EQ(file.GetSectionOffset(4), s + 24 + 20 * 2);

    // Samples are one flat array, row after row: index = row * channels + channel. Index 3 is row
    // 1, channel 1, the missing value, and index 5 is the last value of the last row.
    const MappedSamples rows = file.MapSamples(-1);
    EXPECT_EQ(rows[0], 21.5f);
    EXPECT_EQ(rows[3], float(NoValue));
    EXPECT_EQ(rows[5], 41.5f);

    ChannelTable table;
    QByteArray old;
    ASSERT_TRUE(file.ReadChannelTable(table, old));
    EXPECT_STREQ(table.smallSymbolFile, "/pics/small.bmp");
    EXPECT_STREQ(table.largeSymbolFile, "/pics/large.bmp");
    EXPECT_STREQ(table.records[1].name, "Humidity");
    EXPECT_EQ(table.records[0].arguments[0], 0);
    EXPECT_EQ(table.records[1].on, 1);
    // Table entries beyond the channels of the file must read as switched off.
    EXPECT_EQ(table.records[2].on, 0);

    const QByteArray limits = file.ReadLimitRecords();
    ASSERT_EQ(limits.size(), 2 * 20);
    EXPECT_EQ(CRecordFile::LimitRecordIndex(limits, 2, 1), 2);
    EXPECT_EQ(CRecordFile::LimitRecordUpper(limits, 2, 1, 1), 81.0f);
    EXPECT_EQ(CRecordFile::LimitRecordLower(limits, 2, 0, 0), 10.0f);

    const auto comments = file.ReadComments();
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_STREQ(comments[0].text, "first");
    EXPECT_EQ(comments[1].time, 1279563718);
    EXPECT_EQ(std::strlen(comments[1].text), 81u);
    EXPECT_EQ(comments[1].icon, 4);
    EXPECT_EQ(comments[1].position, 90);
}

TEST_F(RecordFileTest, EmptyFileHasLimitsRightAfterTheChannelsAndIntervalsRoundDown)
{
    DataFile f;
    // The file stores milliseconds but the program counts whole seconds, so 1500 gives 1. No rows
    // are added, so the sample section has length zero and the limits share its offset.
    f.intervalMs = 1500;
    f.names = {"A"};
    f.limits = {{0, {5.0f}, {1.0f}}};
    WriteBytes(Path("e.fwa"), Version200(f));
    CRecordFile file;
    file.OpenForReading(Path("e.fwa"));
    EXPECT_EQ(file.GetInterval(), 1);
    EXPECT_EQ(file.GetSectionOffset(2), file.GetSectionOffset(3));
    EXPECT_EQ(CRecordFile::LimitRecordUpper(file.ReadLimitRecords(), 1, 0, 0), 5.0f);
}

TEST_F(RecordFileTest, OldFileReadsAndSavesAsVersion200UnderANewName)
{
    // The old format's start time is shifted by this setting: 1279570798 - 2 * 3600 = 1279563598,
    // the same start as in ThreeRows.
    Settings().WriteInt(QStringLiteral("Timezone"), QStringLiteral("Factor"), 2);
    DataFile f = ThreeRows();
    // In the old format the number after the text is a count of intervals, not a time: 2 becomes
    // start + 2 * 60 s when read.
    f.comments = {{"old one", 1, 2, 30}, {"old two", 2, 0, 50}};
    const double startDouble = 1279570798.75; // floor, round, minus 2 hours
    WriteBytes(Path("old.fwa"), Version101(f, startDouble));

    CRecordFile old;
    old.OpenForReading(Path("old.fwa"));
    EXPECT_EQ(old.GetVersion(), 101);
    EXPECT_EQ(old.GetStartTime(), 1279570798 - 7200);
    EXPECT_EQ(old.GetSectionOffset(1), 224);
    EXPECT_EQ(old.GetSectionOffset(2), 3274);
    ChannelTable unused;
    QByteArray block;
    // An old file has no channel table to fill. The call returns false and hands over the raw
    // channel block instead, which begins with the channel count as a 16-bit number.
    EXPECT_FALSE(old.ReadChannelTable(unused, block));
    ASSERT_EQ(block.size(), OldChannelBlockSize);
    EXPECT_EQ(le::GetI16(block.constData()), 2);
    const QByteArray limits = old.ReadLimitRecords();
    EXPECT_EQ(CRecordFile::LimitRecordLower(limits, 2, 1, 1), 21.0f);
    const auto comments = old.ReadComments();
    EXPECT_EQ(comments[1].time, old.GetStartTime() + 2 * 60);
    const ProgramTime start = old.GetStartTime();
    // The limits, comments and start read so far are used again after this close, so they must be
    // held independently of the open file.
    old.Close();

    // The file document's Save As: copy, open the copy for writing, save it.
    ASSERT_TRUE(QFile::copy(Path("old.fwa"), Path("new.fwa")));
    CRecordFile copy;
    // The second argument is false because the copy already exists and its samples must be kept;
    // only what surrounds them is written anew.
    copy.OpenForWriting(Path("new.fwa"), false, start, 60, 2);
    CLimitHistory history;
    // Files store limits by interval index, the history stores them by time. Each index is turned
    // into a time here (2 becomes start + 120), and saving must turn it back, which the byte
    // comparison of the limit records below proves. A LimitRow entry takes the lower value first,
    // then the upper.
    for (int i = 0; i < 2; ++i) {
        LimitRow row{};
        for (int c = 0; c < 2; ++c)
            row[std::size_t(c)] = {CRecordFile::LimitRecordLower(limits, 2, i, c),
                                   CRecordFile::LimitRecordUpper(limits, 2, i, c)};
        history.Append(start + CRecordFile::LimitRecordIndex(limits, 2, i) * 60, row);
    }
    copy.SaveFile(start, 60, 3, MakeTable({{0, "T"}, {1, "H"}}), history, 0, 2, comments, 0, 2);
    copy.Close();

    CRecordFile back;
    back.OpenForReading(Path("new.fwa"));
    EXPECT_EQ(back.GetVersion(), 200);
    EXPECT_EQ(back.GetStartTime(), start);
    EXPECT_EQ(back.GetSampleCount(), 3);
    const MappedSamples rows = back.MapSamples(-1);
    EXPECT_EQ(rows[2], 21.75f);
    EXPECT_EQ(rows[3], float(NoValue));
    EXPECT_EQ(back.ReadLimitRecords(), limits);
    const auto again = back.ReadComments();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_STREQ(again[0].text, "old one");
    EXPECT_EQ(again[1].time, comments[1].time);
    // The file must end exactly after the two 90-byte comments, with nothing of the longer old
    // layout left behind.
    EXPECT_EQ(ReadBytes(Path("new.fwa")).size(), back.GetSectionOffset(4) + 2 * 90);

    // An old comment counted far beyond the samples wraps round the 32-bit time scale.
    f.comments = {{"far", 100000000, 0, 0}};
    // 60 * 100000000 = 6000000000, which is 1705032704 in 32 bits. Added to the start this gives
    // 2984596302, the value then converted to ProgramTime.
    WriteBytes(Path("far.fwa"), Version101(f, startDouble));
    CRecordFile far;
    far.OpenForReading(Path("far.fwa"));
    EXPECT_EQ(far.ReadComments()[0].time, ProgramTime(std::uint32_t(start) + 60u * 100000000u));
    // The setting outlives this test's objects, so it is removed to keep the time shift out of
    // later tests.
    Settings().RemoveKey(QStringLiteral("Timezone"), QStringLiteral("Factor"));
}

TEST_F(RecordFileTest, SavingTruncatesARecordingFileAndKeepsLongCommentsAt81)
{
    CRecordFile file;
    file.OpenForWriting(Path("r.fwa"), true, 1000, 1, 1);
    const ChannelTable table = MakeTable({{5, "Five"}});
    file.WriteHead(table);
    // Mapping for writing first grows the file to the full capacity: 1278 + 4 * 3600 = 15678
    // bytes, although no row has been recorded yet.
    const MappedSamples rows = file.MapSamples(3600);
    EXPECT_EQ(file.GetMappedCapacity(), 3600);
    EXPECT_EQ(ReadBytes(Path("r.fwa")).size(), 750 + 528 + 4 * 3600);
    for (int k = 0; k < 100; ++k)
        rows.Set(k, float(k));
    std::vector<CommentRecord> comments(2);
    std::memset(comments.data(), 0, sizeof(CommentRecord) * 2);
    std::memset(comments[0].text, 'a', 83); // longer than a comment may be
    comments[0].time = 1010;
    std::strcpy(comments[1].text, "b");
    comments[1].time = 1020;
    CLimitHistory none;
    // Saving ends the mapping and cuts the file to the 100 rows in use plus the comments: 1278 +
    // 400 + 180 = 1858 bytes. The rows obtained above must not be used after this call, while the
    // file itself stays open for writing.
    file.SaveFile(1000, 1, 100, table, none, 0, 0, comments, 0, 2);
    EXPECT_FALSE(file.IsMapped());
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(ReadBytes(Path("r.fwa")).size(), 750 + 528 + 400 + 2 * 90);

    file.Close();
    file.OpenForReading(Path("r.fwa"));
    EXPECT_EQ(file.MapSamples(-1)[99], 99.0f);
    const auto back = file.ReadComments();
    EXPECT_EQ(std::strlen(back[0].text), 81u);
}

// A limit record of an imported file that lies further before the file's start than 32 bits
// of intervals reach (a damaged or hostile file) is saved at the first index the file can hold,
// not wrapped round to a time after the start.
TEST_F(RecordFileTest, AFarLimitRecordIsHeldInTheIndexRange)
{
    CRecordFile file;
    constexpr ProgramTime kStart = 1279494000;
    file.OpenForWriting(Path("far-limit.fwa"), true, kStart, 1, 1);
    const ChannelTable table = MakeTable({{0, "T"}});
    file.WriteHead(table);
    CLimitHistory history;
    // The distance to the start is -1752247680 - 1279494000 = -3031741680 intervals of one second,
    // below the 32-bit minimum of -2147483648. Wrapping would give +1263225616, a limit long after
    // the start, so the index must be clamped.
    history.Append(-1752247680, LimitRow{});
    file.SaveFile(kStart, 1, 0, table, history, 0, 1, {}, 0, 0);
    file.Close();
    CRecordFile back;
    back.OpenForReading(Path("far-limit.fwa"));
    EXPECT_EQ(CRecordFile::LimitRecordIndex(back.ReadLimitRecords(), 1, 0), INT32_MIN);
}

TEST_F(RecordFileTest, ARecordingFileIsReadableAtEveryMoment)
{
    CRecordFile writer;
    writer.OpenForWriting(Path("live.fwa"), true, 5000, 10, 2);
    writer.WriteHead(MakeTable({{0, "A"}, {3, "B"}}));
    // Room for 20 rows is mapped, but readers go by the sample count in the header and must not
    // see the unused rest.
    const MappedSamples rows = writer.MapSamples(20);
    writer.BeginAppending();
    // Both values of a row are stored before the count is raised to include it. In the opposite
    // order a reader could count a row whose values are not there yet.
    for (int k = 0; k < 7; ++k) {
        rows.Set(2 * k, float(k));
        rows.Set(2 * k + 1, float(-k));
        writer.SetSampleCount(k + 1);
    }
    // Another reader sees every appended row without the file being saved.
    CRecordFile reader;
    reader.OpenForReading(Path("live.fwa"));
    EXPECT_EQ(reader.GetSampleCount(), 7);
    EXPECT_EQ(reader.GetStartTime(), 5000);
    EXPECT_EQ(reader.GetInterval(), 10);
    // Index 13 is row 6, channel 1, the last value written.
    EXPECT_EQ(reader.MapSamples(-1)[13], -6.0f);
    EXPECT_TRUE(reader.ReadComments().empty());
}

TEST_F(RecordFileTest, ResumingAFinishedFileEmptiesItsTrailingSections)
{
    DataFile f = ThreeRows();
    WriteBytes(Path("f.fwa"), Version200(f));
    CRecordFile file;
    // With false the existing file is continued, and the zeros given for start, interval and
    // channels must not replace its own layout.
    file.OpenForWriting(Path("f.fwa"), false, 0, 0, 0);
    const MappedSamples rows = file.MapSamples(10);
    // The fourth row goes to byte 1806 + 24 = 1830, exactly where the limit records of the
    // finished file begin. The limit and comment counts must therefore drop to zero, or a reader
    // would take sample values for limits.
    file.BeginAppending();
    rows.Set(6, 99.0f);
    rows.Set(7, 98.0f);
    file.SetSampleCount(4);
    CRecordFile reader;
    reader.OpenForReading(Path("f.fwa"));
    EXPECT_EQ(reader.GetSampleCount(), 4);
    EXPECT_EQ(reader.GetCommentCount(), 0);
    EXPECT_EQ(reader.GetLimitRecordCount(), 0);
    EXPECT_EQ(reader.MapSamples(-1)[7], 98.0f);
}

// The two failures are told apart by their cause: a file that is not there gives an empty one, a
// file of another kind gives the unknown-format text. The same object is used for both, so a
// failed open must leave it ready for the next.
TEST_F(RecordFileTest, MissingAndForeignFilesFailAsDocumented)
{
    CRecordFile file;
    try {
        file.OpenForReading(Path("none.fwa"));
        FAIL();
    } catch (const CFlowException& e) {
        EXPECT_TRUE(e.Cause().isEmpty());
    }
    WriteBytes(Path("text.fwa"), "Just some text\nin a file\n");
    try {
        file.OpenForReading(Path("text.fwa"));
        FAIL();
    } catch (const CFlowException& e) {
        EXPECT_EQ(e.Cause(), LoadString(5912));
        EXPECT_FALSE(e.Cause().isEmpty());
    }
    // After the failure the object is back in its closed state, with no version left from the
    // attempt.
    EXPECT_EQ(file.GetVersion(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(GetLog().contains(QStringLiteral("FILE: RecordFile")));
}

// Damaged files: every one must fail with the unknown-format failure (or, for times the
// program cannot represent, with that reason), never crash, allocate or map by a count it
// holds.
struct DamageCase
{
    const char* name;
    int offset; // where an int32 is overwritten; -1: cut the file at `value` bytes
    // Either the number written over the field or, for a cut, the length that remains.
    std::int32_t value;
    int cause = 5912; // the text of the failure's cause
};

class DamagedFile : public RecordFileTest, public ::testing::WithParamInterface<DamageCase>
{
};

// The failure may come from the open or from any later read, so all of them run inside one try
// block. Reaching the end without an exception fails the test.
TEST_P(DamagedFile, IsAnUnknownFormat)
{
    QByteArray bytes = Version200(ThreeRows());
    const DamageCase& c = GetParam();
    if (c.offset < 0)
        bytes.truncate(c.value);
    else
        le::PutI32(bytes.data() + c.offset, c.value);
    WriteBytes(Path("d.fwa"), bytes);
    CRecordFile file;
    try {
        file.OpenForReading(Path("d.fwa"));
        file.MapSamples(-1);
        file.ReadLimitRecords();
        file.ReadComments();
        // A file document reads the channels and limits as well.
        ChannelMap map;
        const std::unique_ptr<CChannelConfig> config = ConfigurationOfFile(file, {}, map);
        LimitHistoryOfFile(file, *config, map);
        FAIL() << "opened a damaged file";
    } catch (const CFlowException& e) {
        EXPECT_EQ(e.Cause(), LoadString(c.cause));
    }
}

// The undamaged file has 2050 bytes, so LastCommentCut at 2049 lacks a single byte. The header
// fields hit are version at 0, start at 4, interval in ms at 8, channels at 12, samples at 16,
// comments at 20 and limits at 224. An interval of 999 ms rounds down to 0 s. The start 0x7fffffc0
// still fits in 32 bits, but the last sample 120 s later does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(DamageCase{"Empty", -1, 0}, DamageCase{"ThreeBytes", -1, 3},
                      DamageCase{"HalfHeader", -1, 100}, DamageCase{"NoChannels", -1, 800},
                      DamageCase{"LastCommentCut", -1, 750 + 1056 + 24 + 40 + 179},
                      DamageCase{"HugeSampleCount", 16, 0x7fffffff},
                      DamageCase{"NegativeSamples", 16, -1},
                      DamageCase{"HugeComments", 20, 1 << 30}, DamageCase{"HugeChannels", 12, 101},
                      DamageCase{"NegativeLimits", 224, -5}, DamageCase{"ZeroInterval", 8, 999},
                      DamageCase{"Version300", 0, 300},
                      // The last sample's time or a limit record's time lies after the end
                      // of the program's time scale.
                      DamageCase{"SamplesBeyondTimeScale", 4, 0x7fffffc0, 9723},
                      DamageCase{"LimitBeyondTimeScale", 750 + 1056 + 24, 0x7fffffff, 9723}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFileTest, RandomBytesNeverCrash)
{
    // The fixed seed repeats the same 300 files on every run, so a crash can be reproduced.
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(random() % 4000), '\0');
        for (char& b : bytes)
            b = char(random());
        // A valid version number gets the random content past the version check: even rounds go to
        // the reader of version 101, odd ones to that of 200. Files under four bytes have no room
        // for it and stay as they are.
        if (bytes.size() >= 4)
            le::PutI32(bytes.data(), round % 2 ? 200 : 101);
        WriteBytes(Path("r.fwa"), bytes);
        CRecordFile file;
        try {
            file.OpenForReading(Path("r.fwa"));
            ChannelTable table;
            QByteArray old;
            file.ReadChannelTable(table, old);
            const MappedSamples rows = file.MapSamples(-1);
            // Volatile keeps the compiler from dropping the reads. Every mapped value is really
            // touched, so a mapping larger than the file would show up as a crash.
            volatile float sum = 0;
            // The product is computed in 64 bits, since a random sample count times the channel
            // count could overflow an int.
            for (std::int64_t i = 0;
                 i < std::int64_t(file.GetSampleCount()) * file.GetChannelCount(); ++i)
                sum = sum + rows[i];
            file.ReadLimitRecords();
            file.ReadComments();
        } catch (const CFlowException&) {
        }
    }
    ClearLog();
}

struct SystemFailure
{
    const char* name;
    // Points to the member of FailingCalls that makes one kind of system call fail, so one test
    // body serves every case.
    int FailingCalls::*call;
    // The errno value the call fails with, which the exception must report unchanged.
    int error;
    CFileException::Cause cause;
};

class FailingSystem : public RecordFileTest, public ::testing::WithParamInterface<SystemFailure>
{
};

// The failure is set before the first call, and the sequence open, write head, map, save reaches
// each kind of system call in turn. Mapping 100 rows has to grow the file, and saving zero samples
// has to cut it again.
TEST_P(FailingSystem, RecordingAndSavingReportTheCause)
{
    const SystemFailure& c = GetParam();
    FailingCalls calls;
    CRecordFile file;
    try {
        calls.*c.call = c.error;
        file.OpenForWriting(Path("w.fwa"), true, 0, 1, 1);
        const ChannelTable table = MakeTable({{0, "A"}});
        file.WriteHead(table);
        file.MapSamples(100);
        CLimitHistory none;
        file.SaveFile(0, 1, 0, table, none, 0, 0, {}, 0, 0);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), c.cause);
        EXPECT_EQ(e.OsError(), c.error);
    }
    EXPECT_TRUE(GetLog().contains(QStringLiteral("RecordFile")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingSystem,
    ::testing::Values(
        SystemFailure{"OpenRefused", &FailingCalls::failOpen, EACCES, CFileException::accessDenied},
        SystemFailure{"HeadDiskFull", &FailingCalls::failWrite, ENOSPC, CFileException::diskFull},
        SystemFailure{"GrowDiskFull", &FailingCalls::failAllocate, ENOSPC,
                      CFileException::diskFull},
        SystemFailure{"TruncateIo", &FailingCalls::failTruncate, EIO, CFileException::hardIO}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening succeeds although mapping is set to fail, so opening must not map. The failed mapping is
// reported as a memory failure rather than a file failure, and it leaves the file open.
TEST_F(RecordFileTest, AMappingThatCannotBeMadeIsOutOfMemory)
{
    WriteBytes(Path("m.fwa"), Version200(ThreeRows()));
    FailingCalls calls;
    calls.failMap = ENOMEM;
    CRecordFile file;
    file.OpenForReading(Path("m.fwa"));
    EXPECT_THROW(file.MapSamples(-1), CMemoryException);
    EXPECT_TRUE(file.IsOpen());
}

// Opening already reads from the file, so the error appears there, and the object must not stay
// open after it.
TEST_F(RecordFileTest, ReadErrorsAreFileExceptions)
{
    WriteBytes(Path("io.fwa"), Version200(ThreeRows()));
    FailingCalls calls;
    calls.failRead = EIO;
    CRecordFile file;
    try {
        file.OpenForReading(Path("io.fwa"));
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::hardIO);
    }
    EXPECT_FALSE(file.IsOpen());
}

} // namespace
