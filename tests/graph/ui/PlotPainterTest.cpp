// The plot of a panel drawn into an image from a real recording, checked pixel by pixel: pen
// changes where a curve crosses a limit, gaps at missing values, bars that bridge a short gap,
// comments moved apart, and limit staircases that step at a limit change.
#include "recording/RecordingFixture.h"

#include "graph/ColourSettings.h"
#include "graph/ui/PlotPainter.h"
#include "recording/SampleSummary.h"
#include "shell/ExceptionTools.h"
#include "support/AllocationCounter.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

const QColor kBackground(255, 255, 255);
const QColor kInside(0, 160, 0);
const QColor kAbove(220, 0, 0);
const QColor kBelow(0, 0, 220);
const QColor kUpperLine(255, 140, 0);
const QColor kCommentText(200, 0, 200);

std::int32_t Stored(const QColor& c)
{
    return RgbColour(c.red(), c.green(), c.blue());
}

// A time axis of `step` seconds per division of `divisionWidth` pixels whose left edge is
// `start`, and linear value axes from `low` to `high` over the plot height, four divisions.
class LinearScale : public IPlotScale
{
public:
    LinearScale(ProgramTime start, int step, int divisionWidth, double low = 0, double high = 40)
        : m_start(start), m_step(step), m_divisionWidth(divisionWidth), m_low(low), m_high(high)
    {
    }

    int TimeToPixel(ProgramTime t) const override
    {
        return int(double(t - m_start) / m_step * m_divisionWidth);
    }
    void GetTimeRange(int x1, int x2, ProgramTime& t1, ProgramTime& t2) const override
    {
        t1 = x1 < 0 ? m_start : PixelToTime(x1);
        t2 = x2 < 0 ? m_start + m_step * GetVisibleDivisions() : PixelToTime(x2) + m_step;
    }
    int GetTimeStep() const override { return m_step; }
    int GetDivisionWidth() const override { return m_divisionWidth; }
    int GetVisibleDivisions() const override { return kWidth / m_divisionWidth; }
    int ValueToPixel(int, double v) const override
    {
        return int((v - m_low) / (m_high - m_low) * kHeight);
    }
    bool IsLogarithmic(int) const override { return false; }
    int GetTickCount(int) const override { return 5; }
    int GetTickOffset(int, int k) const override { return k * kHeight / 4; }
    int GetMinorTickOffset(int, int k, int j, int m) const override
    {
        return k * kHeight / 4 + j * kHeight / 4 / (m + 1);
    }

private:
    ProgramTime PixelToTime(int x) const
    {
        return m_start + ProgramTime(std::int64_t(x) * m_step / m_divisionWidth);
    }

    ProgramTime m_start;
    int m_step, m_divisionWidth;
    double m_low, m_high;
};

class PlotPainterTest : public RecordingFixture
{
protected:
    PlotPainterTest()
    {
        ColourSettings& colours = GetColourSettings();
        colours.SetColour(int(ColourObject::GraphBackground), Stored(kBackground));
        colours.SetColour(int(ColourObject::GraphCommentText), Stored(kCommentText));
        config.SetLineStyle(0, 0, {Stored(kInside), 0, 1});
        config.SetLineStyle(0, 1, {Stored(kAbove), 0, 1});
        config.SetLineStyle(0, 2, {Stored(kBelow), 0, 1});
        config.SetLineStyle(0, 3, {Stored(kUpperLine), 0, 1});
        panel.sides[0].count = 1;
        panel.sides[0].channels[0] = 0;
    }

    // A recording of channel 0 with these values one minute apart (NoValue: missing).
    void Record(std::initializer_list<double> values, double lower = 10, double upper = 30)
    {
        config.SetLowerLimit(0, lower);
        config.SetUpperLimit(0, upper);
        doc = OpenRecording(false);
        ASSERT_TRUE(doc->StartRecording());
        for (double v : values)
            Append(v);
    }

    void Append(double v)
    {
        const double raw[2] = {v, NoValue};
        doc->AppendPoint(raw, false);
        clock.Advance(doc->GetCurrentInterval());
    }

    QImage Draw(const IPlotScale& scale, const PlotDrawing& drawing = Whole())
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::black); // what the plot does not fill stays black
        CPlotPainter plot;
        plot.Draw(painter, *doc, panel, scale, drawing);
        painter.end();
        return image;
    }

    static PlotDrawing Whole()
    {
        PlotDrawing drawing;
        drawing.size = QSize(kWidth, kHeight);
        drawing.update = QRect(0, 0, kWidth, kHeight);
        return drawing;
    }

    // The rows of column x that have colour c.
    static std::vector<int> Rows(const QImage& image, int x, const QColor& c)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == c)
                rows.push_back(y);
        return rows;
    }

    static int Y(double v) { return kHeight - int(v / 40 * kHeight) - 1; }

    // 40 files at 1 s of 40 to 305 rows with gaps between them, last changed an hour ago (so
    // that summaries made now may be kept), and the document opened on them again: one file holds
    // no value at all, some miss every third, and file kOutsideFile one sample far above the rest.
    static constexpr int kFiles = 40;
    static constexpr int kOutsideFile = 20;
    static constexpr int kOutsideRow = 17;
    void RecordUnevenFiles()
    {
        constexpr int kEmptyFile = 12;
        config.SetRecordingInterval(1);
        config.SetLowerLimit(0, 10);
        config.SetUpperLimit(0, 30);
        doc = OpenRecording(false);
        for (int f = 0; f < kFiles; ++f) {
            clock.Advance(37 * (f % 7));
            ASSERT_TRUE(doc->StartRecording());
            const int rows = 40 + 53 * (f % 6);
            for (int r = 0; r < rows; ++r) {
                double v = 20 + 8 * std::sin((f * 300 + r) * 0.01);
                if ((f % 5 == 2 && r % 3 == 0) || f == kEmptyFile)
                    v = NoValue;
                if (f == kOutsideFile && r == kOutsideRow)
                    v = 39;
                Append(v);
            }
            doc->StopRecording();
        }
        ASSERT_EQ(doc->GetFileCount(), kFiles);
        for (int f = 0; f < kFiles; ++f)
            Age(f, 3600);
        Reopen();
    }

    // Sets file f's modification time `seconds` back.
    void Age(int f, int seconds)
    {
        QFile file(doc->GetFile(f).name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                     QFileDevice::FileModificationTime));
    }

    void Reopen()
    {
        doc->Close(false);
        doc = OpenRecording(false);
    }

    // Has the document make its summaries in the background; WaitForSummaries waits until the
    // builder says it has made them.
    void SummariseInBackground()
    {
        doc->SummariseInBackground([this] {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_summarised = true;
            m_wake.notify_all();
        });
    }
    bool WaitForSummaries()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_wake.wait_for(hold, std::chrono::minutes(1), [this] { return m_summarised; });
    }

    QImage PlainScan(const IPlotScale& scale)
    {
        UseSampleSummaries(false);
        const QImage image = Draw(scale);
        UseSampleSummaries(true);
        return image;
    }

private:
    // Before the document, whose builder may report until the document is gone.
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_summarised = false;

protected:
    PlotPanel panel;
    std::unique_ptr<CLoggerDoc> doc;
};

// Two samples 100 pixels apart, from x = 100 to x = 200, and the pens along the line.
struct CrossingCase
{
    const char* name;
    double from, to, lower, upper;
    // Columns 100 ... 199 in pieces: until `firstEnd` (exclusive) in `first`, until
    // `secondEnd` in `second`, then in `third`.
    int firstEnd;
    QColor first;
    int secondEnd;
    QColor second, third;
};

class PlotCrossings : public PlotPainterTest, public ::testing::WithParamInterface<CrossingCase>
{
};

TEST_P(PlotCrossings, ThePenChangesWhereTheLineCrossesALimit)
{
    const CrossingCase c = GetParam();
    Record({c.from, c.to}, c.lower, c.upper);
    const QImage image = Draw(LinearScale(kDay - 60, 60, 100));
    for (int x = 101; x < 199; ++x) {
        // Crossing points are rounded to whole pixels: leave their columns out.
        if (std::abs(x - c.firstEnd) <= 1 || std::abs(x - c.secondEnd) <= 1)
            continue;
        const QColor want = x < c.firstEnd ? c.first : x < c.secondEnd ? c.second : c.third;
        EXPECT_FALSE(Rows(image, x, want).empty()) << "column " << x;
        for (const QColor& other : {kInside, kAbove, kBelow})
            if (other != want) {
                EXPECT_TRUE(Rows(image, x, other).empty()) << "column " << x;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PlotCrossings,
                         ::testing::Values(CrossingCase{"From10To30OverUpper20", 10, 30, 0, 20, 150,
                                                        kInside, 150, kInside, kAbove},
                                           CrossingCase{"From30To10UnderUpper20", 30, 10, 0, 20,
                                                        150, kAbove, 150, kAbove, kInside},
                                           CrossingCase{"From20To0UnderLower15", 20, 0, 15, 30, 125,
                                                        kInside, 125, kInside, kBelow},
                                           CrossingCase{"From0To40ThroughBothLimits", 0, 40, 10, 30,
                                                        125, kBelow, 175, kInside, kAbove},
                                           CrossingCase{"From40To0ThroughBothLimits", 40, 0, 10, 30,
                                                        125, kAbove, 175, kInside, kBelow},
                                           CrossingCase{"ValuesOnTheLimitsAreInside", 10, 30, 10,
                                                        30, 200, kInside, 200, kInside, kInside}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotPainterTest, AMissingValueSplitsTheLine)
{
    Record({15, 15, 15, NoValue, NoValue, 15, 15});
    // 20 pixels per sample: samples at x = 20, 40, ..., the missing ones at 80 and 100.
    const QImage image = Draw(LinearScale(kDay - 60, 60, 20));
    for (int x = 20; x <= 60; ++x)
        EXPECT_EQ(Rows(image, x, kInside), std::vector<int>{Y(15)}) << "column " << x;
    for (int x = 62; x <= 118; ++x)
        EXPECT_TRUE(Rows(image, x, kInside).empty()) << "column " << x;
    for (int x = 120; x <= 140; ++x)
        EXPECT_EQ(Rows(image, x, kInside), std::vector<int>{Y(15)}) << "column " << x;
    // Nothing after the last sample, and the background everywhere else.
    EXPECT_TRUE(Rows(image, 150, kInside).empty());
    EXPECT_EQ(image.pixelColor(150, 10), kBackground);
}

TEST_F(PlotPainterTest, BarsBridgeAShortGapAtTheLastValue)
{
    // Two samples per pixel column: column g holds the samples 2g and 2g + 1.
    std::vector<double> values(60, 15.0);
    values[19] = 25;
    for (int k = 20; k < 26; ++k)
        values[std::size_t(k)] = NoValue;
    config.SetLowerLimit(0, 10);
    config.SetUpperLimit(0, 30);
    doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    for (double v : values)
        Append(v);
    const QImage image = Draw(LinearScale(kDay, 1200, 10));

    auto span = [](int top, int bottom) {
        std::vector<int> rows;
        for (int y = top; y <= bottom; ++y)
            rows.push_back(y);
        return rows;
    };
    EXPECT_EQ(Rows(image, 5, kInside), std::vector<int>{Y(15)});
    EXPECT_EQ(Rows(image, 9, kInside), span(Y(25), Y(15)));
    for (int x = 10; x <= 12; ++x)
        EXPECT_EQ(Rows(image, x, kInside), std::vector<int>{Y(25)}) << "column " << x;
    EXPECT_EQ(Rows(image, 13, kInside), span(Y(25), Y(15)));
    EXPECT_EQ(Rows(image, 14, kInside), std::vector<int>{Y(15)});
    EXPECT_TRUE(Rows(image, 31, kInside).empty());
}

TEST_F(PlotPainterTest, ABarIsSplitAtTheLimitsItCrosses)
{
    // One column holding 0 and 36: below 10, inside up to 30, above.
    Record({0, 36, 36, 36});
    const QImage image = Draw(LinearScale(kDay, 1200, 10));
    const int lowerSplit = Y(0) - int(10.0 / 36 * (Y(0) - Y(36)));
    const int upperSplit = Y(0) - int(30.0 / 36 * (Y(0) - Y(36)));
    for (int y = Y(36); y <= Y(0); ++y) {
        const QColor want = y > lowerSplit ? kBelow : y > upperSplit ? kInside : kAbove;
        EXPECT_EQ(image.pixelColor(0, y), want) << "row " << y;
    }
    EXPECT_EQ(Rows(image, 1, kAbove), std::vector<int>{Y(36)});
}

TEST_F(PlotPainterTest, OverlappingCommentsAreMovedSixtyPixelsApart)
{
    Record({15});
    panel = PlotPanel{}; // comments only
    CommentRecord comment;
    std::memset(&comment, 0, sizeof comment);
    std::strcpy(comment.text, "First");
    comment.time = kDay + 60; // x = 200
    comment.icon = 1;
    comment.position = 30; // y = 60
    doc->AddComment(comment);
    std::strcpy(comment.text, "Second");
    comment.time = kDay + 66; // 10 pixels later
    comment.icon = 0;
    doc->AddComment(comment);
    const QImage image = Draw(LinearScale(kDay - 60, 60, 100));

    // Text rows of each comment lie around its height; nothing between them.
    auto textRows = [&](int top, int bottom) {
        int found = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 218; x < kWidth; ++x) {
                // Text is smoothed: any purple shade counts.
                const QColor c = image.pixelColor(x, y);
                found += c.green() + 40 < c.red() && c.green() + 40 < c.blue();
            }
        return found;
    };
    EXPECT_GT(textRows(60 - 7, 60 + 8), 0);
    EXPECT_EQ(textRows(60 + 9, 120 - 8), 0);
    EXPECT_GT(textRows(120 - 7, 120 + 8), 0);
    EXPECT_EQ(textRows(120 + 9, kHeight - 1), 0);
    // The icon of the first comment is centred on its point; the second has none.
    int iconPixels = 0;
    for (int y = 30; y < 90; ++y)
        for (int x = 170; x < 218; ++x) {
            const bool inIcon = std::abs(x - 200 + 0.5) < 16 && std::abs(y - 60 + 0.5) < 16;
            if (!inIcon) {
                ASSERT_EQ(image.pixelColor(x, y), kBackground) << x << "," << y;
            }
            iconPixels += image.pixelColor(x, y) != kBackground;
        }
    EXPECT_GT(iconPixels, 200);
    for (int y = 120 - 16; y < 120 + 16; ++y)
        for (int x = 210 - 16; x < 210 + 16; ++x)
            ASSERT_EQ(image.pixelColor(x, y), kBackground) << x << "," << y;
}

TEST_F(PlotPainterTest, TheLimitStaircaseStepsAtALimitChange)
{
    Record({2, 2, 2, 2, 2}, 0, 20);
    config.SetUpperLimit(0, 25);
    doc->AddLimitRecord(); // from the next sample on, at x = 120
    for (int k = 0; k < 5; ++k)
        Append(2);
    panel.sides[0].showUpperLimit[0] = true;
    const QImage image = Draw(LinearScale(kDay - 60, 60, 20));
    // Before the recording (x < 20) the document's first record holds the measuring range.
    for (int x : {30, 60, 118})
        EXPECT_EQ(Rows(image, x, kUpperLine), std::vector<int>{Y(20)}) << "column " << x;
    for (int x : {122, 200, kWidth - 1})
        EXPECT_EQ(Rows(image, x, kUpperLine), std::vector<int>{Y(25)}) << "column " << x;
    // The step itself.
    const std::vector<int> step = Rows(image, 120, kUpperLine);
    ASSERT_FALSE(step.empty());
    EXPECT_EQ(step.front(), Y(25));
    EXPECT_EQ(step.back(), Y(20));
}

// Zoomed out so far that a column holds hundreds of samples, the bars read whole blocks from
// the files' summaries: they must be exactly the bars of a plain scan of every sample, over
// missing values, values that are not numbers, a gap between files and a limit change.
TEST_F(PlotPainterTest, BarsFromSummariesAreTheBarsOfAPlainScan)
{
    config.SetRecordingInterval(1);
    Record({}, 10, 30);
    const auto wave = [](int k) {
        if (k % 5000 > 4700)
            return double(NoValue); // a run of missing values
        if (k == 7777)
            return std::numeric_limits<double>::quiet_NaN();
        return 20 + 15 * std::sin(k * 0.0007) + (k % 97) * 0.05;
    };
    for (int k = 0; k < 40000; ++k)
        Append(wave(k));
    doc->StopRecording();
    clock.Advance(9000); // a gap of two and a half hours
    config.SetUpperLimit(0, 25);
    ASSERT_TRUE(doc->StartRecording());
    for (int k = 40000; k < 90000; ++k)
        Append(wave(k));
    ASSERT_GT(doc->GetFileCount(), 20);
    panel.sides[0].showUpperLimit[0] = true;
    panel.sides[0].showLowerLimit[0] = true;
    // 320 seconds per pixel: every column holds 320 samples.
    const LinearScale scale(kDay, 3200, 10);

    UseSampleSummaries(false);
    const QImage plain = Draw(scale);
    UseSampleSummaries(true);
    const QImage summarised = Draw(scale);
    const QImage again = Draw(scale);
    EXPECT_FALSE(QDir(Data() + "/Summaries").isEmpty());
    EXPECT_TRUE(summarised == plain);
    EXPECT_TRUE(again == plain);
    // The picture does hold bars in all three pens.
    int inside = 0, above = 0, below = 0;
    for (int x = 0; x < kWidth; ++x) {
        inside += int(Rows(plain, x, kInside).size());
        above += int(Rows(plain, x, kAbove).size());
        below += int(Rows(plain, x, kBelow).size());
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(above, 100);
    EXPECT_GT(below, 100);
}

// Zoomed out so far that a column holds whole files, those files' bars come from the
// recording's summary without their rows being mapped: they must still be exactly the bars of a
// plain scan, over files of uneven length with gaps, a single sample far outside the rest,
// missing values (one file has none at all) and a file changed after its summary was made.
TEST_F(PlotPainterTest, BarsOfWholeFilesAreTheBarsOfAPlainScan)
{
    RecordUnevenFiles();
    // 200 seconds per pixel: files of up to 200 samples lie in one column, longer ones do not.
    const LinearScale scale(kDay, 2000, 10);

    const QImage plain = PlainScan(scale);
    EXPECT_FALSE(Rows(plain, (doc->GetFile(kOutsideFile).start - kDay) / 200, kAbove).empty());
    EXPECT_TRUE(Draw(scale) == plain); // makes the summaries
    EXPECT_TRUE(QFile::exists(Data() + "/Summaries/Recording.whole"));
    Reopen();
    EXPECT_TRUE(Draw(scale) == plain); // from the recording's summary
    // Only the files longer than a column were mapped.
    int longer = 0;
    for (int f = 0; f < kFiles; ++f)
        longer += doc->GetFile(f).sampleCount > 200 ? 1 : 0;
    EXPECT_GT(longer, 0);
    EXPECT_EQ(doc->GetMappedFileCount(), longer);

    // The sample outside the rest now lies below the lower limit.
    const RecordFileEntry& changed = doc->GetFile(kOutsideFile);
    {
        CRecordFile file;
        file.OpenForWriting(changed.name, false, changed.start, 1, 2);
        file.MapSamples(-1).Set(2 * kOutsideRow, 1.0f);
    }
    for (int round = 0; round < 2; ++round) {
        Reopen();
        const QImage plainAfter = PlainScan(scale);
        EXPECT_FALSE(plainAfter == plain);
        EXPECT_TRUE(Draw(scale) == plainAfter) << "round " << round;
        Age(kOutsideFile, 7200);
    }
}

// A window does not wait for the recording's summary: files without an entry are drawn from
// their samples at once while a thread of their own makes the entries, and the picture drawn
// from them afterwards is the same.
TEST_F(PlotPainterTest, FilesWaitingForTheirSummaryAreDrawnFromTheirSamples)
{
    RecordUnevenFiles();
    const LinearScale scale(kDay, 2000, 10);
    const ColumnWidth columns{2000, 10};
    const QImage plain = PlainScan(scale);
    SummariseInBackground();
    const auto wholeFiles = [&] {
        std::vector<DataSegment> segments;
        EXPECT_TRUE(doc->GetSegments(doc->GetStartTime(), doc->GetEndTime(), segments, columns));
        int whole = 0, plainRows = 0;
        for (const DataSegment& segment : segments) {
            whole += segment.whole != nullptr ? 1 : 0;
            plainRows += segment.whole == nullptr && segment.summary == nullptr ? 1 : 0;
        }
        return std::pair(whole, plainRows);
    };

    // Every file was asked for when the builder started: each one is drawn from its samples
    // until its entry is taken.
    EXPECT_TRUE(doc->SummariesPending());
    EXPECT_TRUE(Draw(scale) == plain);
    const auto [wholeBefore, plainBefore] = wholeFiles();
    EXPECT_EQ(wholeBefore, 0);
    int shorter = 0;
    for (int f = 0; f < kFiles; ++f)
        shorter += doc->GetFile(f).sampleCount <= 200 ? 1 : 0;
    EXPECT_EQ(plainBefore, shorter);
    ASSERT_TRUE(WaitForSummaries());
    ASSERT_TRUE(doc->TakeBuiltSummaries());
    EXPECT_FALSE(doc->TakeBuiltSummaries()); // each entry is taken once
    EXPECT_FALSE(doc->SummariesPending());
    EXPECT_TRUE(QFile::exists(Data() + "/Summaries/Recording.whole"));
    EXPECT_EQ(wholeFiles(), std::pair(shorter, 0));
    EXPECT_TRUE(Draw(scale) == plain);
    Reopen(); // in the foreground again, from the stored entries
    EXPECT_TRUE(Draw(scale) == plain);
    EXPECT_EQ(doc->GetMappedFileCount(), kFiles - shorter);
}

// A data file damaged since it was recorded is said once in the error log, by the drawing that
// needs it, not again by the thread that makes the summaries.
TEST_F(PlotPainterTest, ADamagedFileIsLoggedOnceWhenDrawn)
{
    RecordUnevenFiles();
    constexpr int kDamaged = 5;
    const QString name = doc->GetFile(kDamaged).name;
    ASSERT_TRUE(QFile::resize(name, 10));
    ClearLog();
    SummariseInBackground();
    ASSERT_TRUE(WaitForSummaries());
    ASSERT_TRUE(doc->TakeBuiltSummaries());
    const auto entries = [] { return GetLog().count(QStringLiteral("Exception(")); };
    EXPECT_EQ(entries(), 0) << GetLog().toStdString();
    Draw(LinearScale(kDay, 2000, 10));
    EXPECT_EQ(entries(), 1) << GetLog().toStdString();
    EXPECT_EQ(doc->GetUnreadableFiles(doc->GetStartTime(), doc->GetEndTime()).size(), 1);
}

// A data file imported under the name of a file whose entry is in the recording's summary holds
// other rows: its entry is checked against the file before it is used again.
TEST_F(PlotPainterTest, AnImportedFileIsNotDrawnFromTheEntryOfItsNamesake)
{
    RecordUnevenFiles();
    const LinearScale scale(kDay, 2000, 10);
    const QImage before = Draw(scale);
    ASSERT_TRUE(QFile::exists(Data() + "/Summaries/Recording.whole"));
    const QString name = doc->GetFile(kOutsideFile).name;
    ASSERT_LE(doc->GetFile(kOutsideFile).sampleCount, 200);
    doc->RemoveFile(kOutsideFile);
    // The file that left the recording comes back with its sample outside the rest below the
    // lower limit.
    {
        CRecordFile file;
        file.OpenForWriting(name, false, 0, 1, 2);
        file.MapSamples(-1).Set(2 * kOutsideRow, 1.0f);
    }
    std::int32_t assignment[ChannelCount];
    std::uint8_t imported[ChannelCount] = {};
    for (int ch = 0; ch < ChannelCount; ++ch)
        assignment[ch] = ch < 2 ? ch : -1;
    imported[0] = imported[1] = 1;
    ASSERT_TRUE(doc->ImportFile(name, assignment, imported));
    const QImage after = Draw(scale);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == PlainScan(scale));
}

TEST_F(PlotPainterTest, OnlyTheUpdateRectangleIsDrawnAndOutputIsShifted)
{
    Record({15, 15, 15, 15, 15, 15, 15});
    PlotDrawing drawing = Whole();
    drawing.update = QRect(50, 0, 40, kHeight);
    drawing.offset = QPoint(-10, 5);
    const QImage image = Draw(LinearScale(kDay - 60, 60, 20), drawing);
    for (int x = 40; x < 80; ++x)
        EXPECT_EQ(Rows(image, x, kInside), std::vector<int>{Y(15) + 5}) << "column " << x;
    for (int x : {38, 81}) {
        EXPECT_TRUE(Rows(image, x, kInside).empty()) << "column " << x;
        EXPECT_EQ(image.pixelColor(x, 100), Qt::black) << "column " << x;
    }
    EXPECT_EQ(image.pixelColor(40, 4), Qt::black);
    EXPECT_EQ(image.pixelColor(40, 6), kBackground);
}

TEST_F(PlotPainterTest, HorizontalLinesHoldEachValueUntilTheNextSample)
{
    // A data file whose one channel is drawn with horizontal lines.
    fixtures::DataFile file;
    file.start = kDay;
    file.names = {"Level"};
    file.rows = {{15}, {25}, {float(NoValue)}, {15}};
    QByteArray bytes = fixtures::Version200(file);
    le::PutI32(bytes.data() + CRecordFile::ChannelRecordOffset +
                   offsetof(ChannelRecord, horizontalLines),
               1);
    fixtures::WriteBytes(Path(QStringLiteral("level.fwa")), bytes);
    doc = std::make_unique<CLoggerDoc>();
    ASSERT_TRUE(doc->OpenFile(Path(QStringLiteral("level.fwa")), Data(), {}));
    ASSERT_TRUE(doc->GetChannelConfig().GetHorizontalLines(0));
    for (int kind = 0; kind < 3; ++kind)
        doc->GetChannelConfig().SetLineStyle(0, kind, {Stored(kInside), 0, 1});

    // 20 pixels per sample: 15 from x = 20 to 40, 25 from 40 to 60, nothing from 60 to 80.
    const QImage lines = Draw(LinearScale(kDay - 60, 60, 20));
    EXPECT_EQ(Rows(lines, 30, kInside), std::vector<int>{Y(15)});
    EXPECT_EQ(Rows(lines, 50, kInside), std::vector<int>{Y(25)});
    EXPECT_TRUE(Rows(lines, 70, kInside).empty());
    EXPECT_EQ(Rows(lines, 90, kInside), std::vector<int>{Y(15)}); // the last one as wide
    // Two samples per column: single pixels at the values, no bar between them.
    const QImage pixels = Draw(LinearScale(kDay, 1200, 10));
    EXPECT_EQ(Rows(pixels, 0, kInside), (std::vector<int>{Y(25), Y(15)}));
    EXPECT_EQ(Rows(pixels, 1, kInside), std::vector<int>{Y(15)});
}

TEST_F(PlotPainterTest, BarsCostNoAllocationPerSample)
{
    config.SetRecordingInterval(1);
    std::vector<double> values;
    for (int k = 0; k < 3000; ++k)
        values.push_back(k % 50 == 7 ? NoValue : 20 + (k % 13));
    doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    for (double v : values) {
        const double raw[2] = {v, NoValue};
        doc->AppendPoint(raw, false);
        clock.Advance(1);
    }
    // 10 samples per column over 300 columns.
    const LinearScale scale(kDay, 100, 10);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    CPlotPainter plot;
    plot.Draw(painter, *doc, panel, scale, Whole());
    const long before = g_allocations;
    plot.Draw(painter, *doc, panel, scale, Whole());
    EXPECT_LT(g_allocations - before, 100);
    painter.end();
    // Samples 1500 ... 1509 hold 20, 21 and 25 ... 31 (1507 is missing), over the limit 30.
    EXPECT_EQ(Rows(image, 150, kAbove).front(), Y(31));
    EXPECT_EQ(Rows(image, 150, kInside).back(), Y(20));
}

// A panel with grid, both axes, limit lines, a gap and comments, for people to look at.
TEST_F(PlotPainterTest, Screenshot)
{
    SwitchOn(config, 2, 1, "Humidity");
    config.SetLineStyle(2, 0, {RgbColour(0, 0, 255), 0, 2});
    config.SetLineStyle(2, 1, {RgbColour(255, 0, 255), 0, 2});
    config.SetLineStyle(2, 2, {RgbColour(0, 200, 200), 0, 2});
    config.SetLowerLimit(0, 12);
    config.SetUpperLimit(0, 28);
    config.SetLowerLimit(2, 8);
    config.SetUpperLimit(2, 24);
    doc = OpenRecording(false);
    ASSERT_TRUE(doc->StartRecording());
    for (int k = 0; k < 60; ++k) {
        const double raw[2] = {k > 30 && k < 34 ? NoValue : 20 + 12 * std::sin(k * 0.2),
                               16 + 14 * std::cos(k * 0.13)};
        doc->AppendPoint(raw, false);
        clock.Advance(60);
        if (k == 25) {
            config.SetUpperLimit(0, 31);
            doc->AddLimitRecord();
        }
    }
    CommentRecord comment;
    std::memset(&comment, 0, sizeof comment);
    std::strcpy(comment.text, "Door opened");
    comment.time = kDay + 600;
    comment.icon = 2;
    comment.position = 20;
    doc->AddComment(comment);
    panel.sides[0].showLowerLimit[0] = panel.sides[0].showUpperLimit[0] = true;
    panel.sides[1].count = 1;
    panel.sides[1].channels[0] = 2;
    panel.sides[1].showUpperLimit[0] = true;
    PlotDrawing drawing = Whole();
    drawing.grid[0] = drawing.grid[1] = drawing.grid[2] = true;
    const QImage image = Draw(LinearScale(kDay - 60, 600, 64), drawing);
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    EXPECT_TRUE(image.save(testing_support::BinDir() + "/../screenshots/plot-painter.png"));
}

} // namespace
