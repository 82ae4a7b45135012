// The files' block extremes: kept beside the data files and used again, never trusted over the
// data (a changed data file or a damaged summary is made again from the rows), following a file
// that grows, and giving the same extremes as the plain scan.
#include "RecordingFixture.h"

#include "recording/ColumnExtremes.h"
#include "recording/LittleEndian.h"
#include "recording/RecordingSummary.h"
#include "recording/SampleSummary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <limits>

namespace {

class SampleSummaries : public RecordingFixture
{
protected:
    // One file at 1 s of 3000 samples: channel 0 climbs k, channel 2 falls -k. The file was
    // last changed an hour ago, so a summary made now may be kept.
    void SetUp() override
    {
        config.SetRecordingInterval(1);
        doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 3000);
        doc->StopRecording();
        Age(doc->GetFile(0).name);
        const QFileInfo data(doc->GetFile(0).name);
        stored = data.absolutePath() + "/Summaries/" + data.fileName() + ".sum";
    }
    void TearDown() override { UseSampleSummaries(true); }

    static void Age(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    // Where the first data file's summary is kept.
    const QString& Stored() const { return stored; }
    // The extremes of channel 0 over the whole recording, segment by segment.
    static std::pair<float, float> Extremes(CLoggerDoc& d) { return Extremes(d, {}); }
    // The same, taking every file that lies wholly in a column of `columns` whole from the
    // recording's summary where it may be; `whole` counts the files so taken.
    static std::pair<float, float> Extremes(CLoggerDoc& d, ColumnWidth columns,
                                            int* whole = nullptr)
    {
        std::vector<DataSegment> segments;
        EXPECT_TRUE(d.GetSegments(d.GetStartTime(), d.GetEndTime(), segments, columns));
        float low = std::numeric_limits<float>::infinity();
        float high = -low;
        for (const DataSegment& s : segments) {
            if (whole != nullptr)
                *whole += s.whole != nullptr ? 1 : 0;
            float a = 0;
            float b = 0;
            if (SegmentExtremes(s, s.channelMap[0], 0, s.rows, a, b)) {
                low = std::min(low, a);
                high = std::max(high, b);
            }
        }
        return {low, high};
    }
    static std::pair<float, float> WholeExtremes(CLoggerDoc& d, int& whole)
    {
        whole = 0;
        return Extremes(d, {std::numeric_limits<std::int64_t>::max(), 1}, &whole);
    }
    // Row 100 of the first data file gets the greatest value, 4000.5, while the recording is
    // closed; the recording is opened again.
    void ChangeTheFile()
    {
        const QString data = doc->GetFile(0).name;
        const ProgramTime start = doc->GetFile(0).start;
        doc->Close(false);
        doc.reset();
        {
            CRecordFile file;
            file.OpenForWriting(data, false, start, 1, 2);
            file.MapSamples(-1).Set(2 * 100, 4000.5f);
        }
        doc = OpenRecording(false);
    }
    std::unique_ptr<CLoggerDoc> Reopen()
    {
        doc->Close(false);
        doc.reset();
        return OpenRecording(false);
    }

    std::unique_ptr<CLoggerDoc> doc;
    QString stored;
};

TEST_F(SampleSummaries, AreKeptBesideTheDataFileAndUsedAgain)
{
    EXPECT_EQ(Extremes(*doc), std::make_pair(0.0f, 2999.0f));
    ASSERT_TRUE(QFile::exists(Stored()));
    const QByteArray made = fixtures::ReadBytes(Stored());
    // After the header: 187 whole blocks of 16 rows and 11 groups of 16 blocks, for each of
    // the two columns a pair of floats each.
    EXPECT_EQ(made.size(), 40 + (187 + 11) * 2 * 2 * 4);

    // A summary that says something else inside (but keeps its first and last block and group)
    // is what the next run reads: so the stored one is used, not made again.
    QByteArray altered = made;
    const float high = 1e6f;
    const int group5OfColumn0 = 40 + 187 * 2 * 2 * 4 + 5 * 2 * 4;
    std::memcpy(altered.data() + group5OfColumn0 + 4, &high, 4);
    fixtures::WriteBytes(Stored(), altered);
    QFile summary(Stored());
    ASSERT_TRUE(summary.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        summary.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    summary.close();
    doc = Reopen();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Extremes(*doc).second, 1e6f);
    // The Auto zoom reads through it as well (within the channel's measuring range).
    double min = 0;
    double max = 0;
    ASSERT_TRUE(doc->GetMinMax(0, doc->GetStartTime(), doc->GetEndTime(), min, max));
    EXPECT_EQ(max, doc->GetRecord(0).rangeMax);
}

TEST_F(SampleSummaries, AChangedDataFileOrADamagedSummaryIsMadeAgainFromTheRows)
{
    Extremes(*doc);
    const QString data = doc->GetFile(0).name;
    const QByteArray made = fixtures::ReadBytes(Stored());
    ASSERT_FALSE(made.isEmpty());

    // The data file changed after the summary was made (row 100 now holds the greatest value):
    // its modification time no longer matches, so the rows decide.
    ChangeTheFile();
    EXPECT_EQ(Extremes(*doc).second, 4000.5f);

    // Damaged summaries: cut short, garbage, empty. Each is ignored and made again.
    Age(data);
    for (const QByteArray& damaged :
         {made.left(made.size() / 2), QByteArray(made.size(), '\x7f'), QByteArray()}) {
        doc->Close(false);
        doc.reset();
        fixtures::WriteBytes(Stored(), damaged);
        doc = OpenRecording(false);
        EXPECT_EQ(Extremes(*doc).second, 4000.5f);
        EXPECT_EQ(fixtures::ReadBytes(Stored()).size(), made.size());
    }
}

TEST_F(SampleSummaries, FollowAFileThatGrowsAndWorkWithoutAWritableFolder)
{
    // A recording goes on in a new file; its summary is made from 300 rows, then 500 more come.
    doc = Reopen();
    ASSERT_TRUE(doc->StartRecording());
    Append(*doc, 300, 9000);
    EXPECT_EQ(Extremes(*doc), std::make_pair(0.0f, 9299.0f));
    Append(*doc, 500, 10000);
    EXPECT_EQ(Extremes(*doc), std::make_pair(0.0f, 10499.0f));
    doc->StopRecording();

    // A data directory where the summaries' folder cannot be made: they live in memory.
    doc->Close(false);
    doc.reset();
    QDir(Data() + "/Summaries").removeRecursively();
    fixtures::WriteBytes(Data() + "/Summaries", "not a folder");
    doc = OpenRecording(false);
    EXPECT_EQ(Extremes(*doc), std::make_pair(0.0f, 10499.0f));
    EXPECT_FALSE(QFile::exists(Stored()));
}

// The recording's summary holds each file's extremes as a whole: used again without mapping the
// file, never trusted over a file changed since, and a damaged or hostile summary is ignored
// and made again.
TEST_F(SampleSummaries, TheRecordingsSummaryIsUsedAgainButNeverTrustedOverTheData)
{
    int whole = 0;
    const std::pair<float, float> climbing{0.0f, 2999.0f};
    // The file is read once to make its entry, then given whole.
    EXPECT_EQ(WholeExtremes(*doc, whole), climbing);
    EXPECT_EQ(whole, 1);
    const QString recording = Data() + "/Summaries/Recording.whole";
    const QByteArray made = fixtures::ReadBytes(recording);
    QHash<QString, WholeFileExtremes> entries;
    ASSERT_TRUE(CRecordingSummary::Parse(made, entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.begin()->rows, 3000);

    // Taken from the stored summary, which is not written again.
    doc = Reopen();
    EXPECT_EQ(WholeExtremes(*doc, whole), climbing);
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(doc->GetMappedFileCount(), 0);
    EXPECT_EQ(fixtures::ReadBytes(recording), made);

    // Damaged, foreign or hostile summaries (a value that is not a number, too many columns, a
    // name running past the end): ignored, the extremes come from the rows, the file is made
    // again.
    QHash<QString, WholeFileExtremes> hostile = entries;
    hostile.begin()->values[1] = std::numeric_limits<float>::quiet_NaN();
    QHash<QString, WholeFileExtremes> wide = entries;
    wide.begin()->columns = 1000;
    QByteArray longName = made;
    le::PutI32(longName.data() + 12, 1 << 30);
    const QStringList names = entries.keys();
    for (const QByteArray& damaged :
         {made.left(made.size() / 2), QByteArray(made.size(), '\x7f'), QByteArray(),
          CRecordingSummary::Serialise(names, hostile), CRecordingSummary::Serialise(names, wide),
          longName, made + "x"}) {
        fixtures::WriteBytes(recording, damaged);
        doc = Reopen();
        EXPECT_EQ(WholeExtremes(*doc, whole), climbing);
        QHash<QString, WholeFileExtremes> again;
        EXPECT_TRUE(CRecordingSummary::Parse(fixtures::ReadBytes(recording), again));
        EXPECT_EQ(again.value(names.front()).values, entries.begin()->values);
    }

    // The data file changed after its entry was made (row 100 now holds the greatest value):
    // the rows decide, and once the change is old the new entry is used again.
    const QString data = doc->GetFile(0).name;
    ChangeTheFile();
    EXPECT_EQ(WholeExtremes(*doc, whole), std::make_pair(0.0f, 4000.5f));
    Age(data);
    doc = Reopen();
    EXPECT_EQ(WholeExtremes(*doc, whole), std::make_pair(0.0f, 4000.5f));
    const QByteArray remade = fixtures::ReadBytes(recording);
    EXPECT_NE(remade, made);
    doc = Reopen();
    EXPECT_EQ(WholeExtremes(*doc, whole), std::make_pair(0.0f, 4000.5f));
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(doc->GetMappedFileCount(), 0);
    EXPECT_EQ(fixtures::ReadBytes(recording), remade);
}

// A data file opened on its own gets no summaries folder written beside it.
TEST_F(SampleSummaries, AFileOpenedOnItsOwnKeepsItsSummaryInMemory)
{
    QTemporaryDir stick;
    const QString copy = stick.filePath("copied.fwa");
    ASSERT_TRUE(QFile::copy(doc->GetFile(0).name, copy));
    CLoggerDoc file;
    ASSERT_TRUE(file.OpenFile(copy, Data(), {}));
    EXPECT_EQ(Extremes(file), std::make_pair(0.0f, 2999.0f));
    EXPECT_FALSE(QDir(stick.filePath("Summaries")).exists());
}

TEST_F(SampleSummaries, TheSwitchTurnsThemOffForThePlainScan)
{
    UseSampleSummaries(false);
    EXPECT_EQ(Extremes(*doc), std::make_pair(0.0f, 2999.0f));
    EXPECT_FALSE(QFile::exists(Stored()));
}

} // namespace
