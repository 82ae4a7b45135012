// The per-column extremes that the graph draws in its bars, compared with a plain scan of the
// same rows: over recordings of several files with a gap, missing values and values that are
// not numbers, for several column widths and read in chunks of several sizes.
#include "RecordingFixture.h"

#include "recording/ColumnExtremes.h"

#include <cmath>
#include <limits>

namespace {

// The extremes of one column, the slow and obvious way.
ColumnExtremes ScanColumn(const DataSegment& s, int channel, int samplesPerColumn, int column)
{
    ColumnExtremes e{0, 0, 0, false};
    const int c = s.channelMap[channel];
    if (c < 0 || c >= s.stride)
        return e;
    for (int r = column * samplesPerColumn; r < std::min(s.rows, (column + 1) * samplesPerColumn);
         ++r) {
        const float v = s.first[std::size_t(r * s.stride + c)];
        if (v == float(NoValue) || v != v)
            continue;
        e = e.present ? ColumnExtremes{std::min(e.min, v), std::max(e.max, v), v, true}
                      : ColumnExtremes{v, v, v, true};
    }
    return e;
}

struct ReadCase
{
    const char* name;
    int samplesPerColumn;
    int chunk; // columns read per call
};

class ColumnExtremesRead : public RecordingFixture, public ::testing::WithParamInterface<ReadCase>
{
protected:
    // Three files at 1 s: a full one (rolled over), its successor, and after a gap of 100 s a
    // third. Channel 0 has runs of missing values and a value that is not a number; channel 2
    // has values only in the middle of each file.
    void SetUp() override
    {
        config.SetRecordingInterval(1);
        doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        AppendPattern(3700, 0);
        doc->StopRecording();
        clock.Advance(100);
        ASSERT_TRUE(doc->StartRecording());
        AppendPattern(500, 3700);
        doc->StopRecording();
        ASSERT_EQ(doc->GetFileCount(), 3);
    }

    void AppendPattern(int count, int base)
    {
        for (int k = base; k < base + count; ++k) {
            double raw[2];
            raw[0] = (k / 7) % 5 == 3 ? NoValue : std::sin(k * 0.01) * 50 + (k % 11);
            if (k == 1234)
                raw[0] = std::numeric_limits<double>::quiet_NaN();
            raw[1] = k % 600 > 200 && k % 600 < 260 ? k * 0.5 : NoValue;
            doc->AppendPoint(raw, false);
            clock.Advance(1);
        }
    }

    std::unique_ptr<CLoggerDoc> doc;
};

TEST_P(ColumnExtremesRead, MatchesAPlainScanOfEverySegment)
{
    const ReadCase c = GetParam();
    std::vector<DataSegment> segments;
    // From inside the first file to the end, so the first segment starts mid-file.
    ASSERT_TRUE(doc->GetSegments(doc->GetStartTime() + 77, doc->GetEndTime(), segments));
    ASSERT_EQ(segments.size(), 3u);
    std::vector<ColumnExtremes> buffer(std::size_t(c.chunk));
    int checked = 0, withValues = 0;
    for (const DataSegment& s : segments)
        for (int channel : {0, 2, 5}) {
            const int total = CountColumns(s.rows, c.samplesPerColumn);
            int column = 0;
            while (column < total) {
                const int n = ReadColumnExtremes(s, channel, c.samplesPerColumn, column, buffer);
                ASSERT_GT(n, 0);
                for (int i = 0; i < n; ++i, ++column) {
                    const ColumnExtremes want = ScanColumn(s, channel, c.samplesPerColumn, column);
                    const ColumnExtremes got = buffer[std::size_t(i)];
                    ASSERT_EQ(got.present, want.present) << channel << " column " << column;
                    if (want.present) {
                        EXPECT_EQ(got.min, want.min) << channel << " column " << column;
                        EXPECT_EQ(got.max, want.max) << channel << " column " << column;
                        EXPECT_EQ(got.last, want.last) << channel << " column " << column;
                        ++withValues;
                    }
                    ++checked;
                }
            }
            EXPECT_EQ(ReadColumnExtremes(s, channel, c.samplesPerColumn, total, buffer), 0);
        }
    EXPECT_GT(withValues, 0);
    EXPECT_LT(withValues, checked); // channel 5 and the gaps of channel 2 have none
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ColumnExtremesRead,
    ::testing::Values(ReadCase{"OneSamplePerColumn", 1, 1000}, ReadCase{"Two", 2, 64},
                      ReadCase{"SevenInChunksOfThree", 7, 3}, ReadCase{"FiftyInOneCall", 50, 4096},
                      // Wide columns read whole blocks from the files'
                      // summaries and only their ends from the rows.
                      ReadCase{"TwoBlocks", 128, 7}, ReadCase{"ThreeHundredAndOne", 301, 16},
                      ReadCase{"AThousand", 1000, 4}, ReadCase{"WiderThanASegment", 5000, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingFixture, ColumnsOfMissingValuesAndColumnsOutsideTheSegment)
{
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    const double rows[][2] = {{5, NoValue},       {NoValue, NoValue}, {NoValue, NoValue},
                              {NoValue, NoValue}, {-2, NoValue},      {9, NoValue},
                              {NoValue, NoValue}, {4, NoValue}};
    for (const auto& raw : rows) {
        doc->AppendPoint(raw, false);
        clock.Advance(doc->GetCurrentInterval());
    }
    std::vector<DataSegment> segments;
    ASSERT_TRUE(doc->GetSegments(doc->GetStartTime(), doc->GetEndTime(), segments));
    ASSERT_EQ(segments.size(), 1u);
    ColumnExtremes columns[8];
    // Columns of two samples: (5, -), (-, -), (-2, 9), (-, 4).
    ASSERT_EQ(ReadColumnExtremes(segments[0], 0, 2, 0, columns), 4);
    EXPECT_TRUE(columns[0].present);
    EXPECT_EQ(columns[0].last, 5.0f);
    EXPECT_FALSE(columns[1].present);
    EXPECT_EQ(columns[2].min, -2.0f);
    EXPECT_EQ(columns[2].max, 9.0f);
    EXPECT_EQ(columns[2].last, 9.0f);
    EXPECT_EQ(columns[3].min, 4.0f);
    EXPECT_EQ(ReadColumnExtremes(segments[0], 0, 2, 4, columns), 0);
    EXPECT_EQ(ReadColumnExtremes(segments[0], 0, 2, -1, columns), 0);
    ASSERT_EQ(ReadColumnExtremes(segments[0], 2, 3, 0, columns), 3);
    EXPECT_FALSE(columns[0].present || columns[1].present || columns[2].present);
}

// A file may hold infinities where a value should be: they are missing values, not the ends of
// an axis, in the bars and in the extremes alike.
TEST_F(RecordingFixture, InfinitiesInAFileAreMissingValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    fixtures::DataFile f;
    f.start = kDay;
    f.names = {"Tank"};
    f.rows = {{1}, {inf}, {3}, {-inf}};
    const QString path = Path(QStringLiteral("infinite.fwa"));
    fixtures::WriteBytes(path, fixtures::Version200(f));
    CLoggerDoc doc;
    ASSERT_TRUE(doc.OpenFile(path, Data(), {}));
    std::vector<DataSegment> segments;
    ASSERT_TRUE(doc.GetSegments(doc.GetStartTime(), doc.GetEndTime(), segments));
    ASSERT_EQ(segments.size(), 1u);
    ColumnExtremes columns[4];
    ASSERT_EQ(ReadColumnExtremes(segments[0], 0, 1, 0, columns), 4);
    EXPECT_TRUE(columns[0].present);
    EXPECT_FALSE(columns[1].present);
    EXPECT_FALSE(columns[3].present);
    ASSERT_EQ(ReadColumnExtremes(segments[0], 0, 2, 0, columns), 2);
    EXPECT_EQ(columns[0].max, 1.0f);
    EXPECT_EQ(columns[1].min, 3.0f);
    double min = 0, max = 0;
    ASSERT_TRUE(doc.GetMinMax(0, doc.GetStartTime(), doc.GetEndTime(), min, max));
    EXPECT_EQ(min, 1.0);
    EXPECT_EQ(max, 3.0);
}

} // namespace
