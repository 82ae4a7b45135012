// sylmo-cli plot as a subprocess (the pictures are read back with QImage): a test-built data file
// drawn into a PNG shows the limit crossing in the curve's two pens at the right columns; SVG and
// PDF are written; every error gives one line and status 1.
#include "recording/DataFileFixtures.h"
#include "recording/RecordingFixture.h"

#include "recording/RecordFile.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Colours no other part of the picture uses (stored with red in the low byte).
constexpr std::int32_t kNormal = 0x30A010; // (16, 160, 48)
constexpr std::int32_t kAbove = 0x1020B0;  // (176, 32, 16)
constexpr std::int32_t kBelow = 0xB02010;  // (16, 32, 176)

// One channel rising from 10 to 30 over 21 samples at 60 s, its upper limit 20 and its pens
// in three colours of their own.
QString WriteRisingFile(const QString& path)
{
    fixtures::DataFile f;
    f.start = 1279497600; // 19 July 2010 00:00
    f.names = {"Rising"};
    for (int k = 0; k <= 20; ++k)
        f.rows.push_back({float(10 + k)});
    f.limits = {{0, {20.0f}, {0.0f}}};
    QByteArray bytes = fixtures::Version200(f);
    ChannelRecord r = fixtures::MakeRecord("Rising");
    r.upperLimit = 20;
    r.lowerLimit = 0;
    r.lineStyles[0] = {kNormal, 0, 1};
    r.lineStyles[1] = {kAbove, 0, 1};
    r.lineStyles[2] = {kBelow, 0, 1};
    std::memcpy(bytes.data() + CRecordFile::ChannelRecordOffset, &r, sizeof r);
    fixtures::WriteBytes(path, bytes);
    return path;
}

struct PlotRun
{
    int status;
    QString err;
};

PlotRun Plot(const QStringList& args)
{
    QProcess cli;
    testing_support::EndWithTheTest(cli);
    cli.start(testing_support::BinDir() + "/sylmo-cli", QStringList{"plot"} + args);
    if (!cli.waitForFinished(60000))
        return {-1, QStringLiteral("did not finish")};
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardError())};
}

// The columns whose plot rows (below the names above the plot, above the time scale) hold a
// pixel of `colour`.
std::vector<int> Columns(const QImage& image, QColor colour)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 30; y < image.height() - 50; ++y)
            if (image.pixelColor(x, y) == colour) {
                columns.push_back(x);
                break;
            }
    return columns;
}

class CliPlot : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString file = WriteRisingFile(dir.filePath("rising.fwa"));
};

TEST_F(CliPlot, TheLimitCrossingChangesPenAtTheRightColumns)
{
    const QString png = dir.filePath("rising.png");
    const PlotRun run = Plot({file, "--out", png, "--size", "800x400"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(800, 400));
    QDir().mkpath(testing_support::BinDir() + "/../screenshots");
    image.save(testing_support::BinDir() + "/../screenshots/sylmo-cli-plot.png");
    const std::vector<int> normal = Columns(image, QColor(16, 160, 48));
    const std::vector<int> above = Columns(image, QColor(176, 32, 16));
    ASSERT_FALSE(normal.empty());
    ASSERT_FALSE(above.empty());
    // The line reaches its limit halfway: the normal pen draws the left half, the above pen
    // the right half, and they meet in the middle of the curve's columns (within the few
    // pixels that fitting the view into the picture moves them).
    EXPECT_LE(normal.back(), above.front() + 1);
    const int middle = (normal.front() + above.back()) / 2;
    EXPECT_NEAR(normal.back(), middle, 10);
    EXPECT_NEAR(above.front(), middle, 10);
    EXPECT_TRUE(Columns(image, QColor(16, 32, 176)).empty()) << "nothing lies below the limits";
}

TEST_F(CliPlot, SvgAndPdfFilesAreWritten)
{
    for (const char* name : {"rising.svg", "rising.pdf"}) {
        const QString out = dir.filePath(name);
        const PlotRun run = Plot({file, "--out", out, "--from", "2010-07-19 00:05:00", "--to",
                                  "2010-07-19 00:15:00", "--channels", "0"});
        EXPECT_EQ(run.status, 0) << name << ": " << run.err.toStdString();
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << name;
        EXPECT_GT(written.size(), 1000) << name;
    }
}

// An SVG declares its size in pixels, so other programs open it at the size
// asked for (a physical size at 72 dpi opened a third larger).
TEST_F(CliPlot, AnSvgOpensAtTheSizeAskedFor)
{
    const QString out = dir.filePath("sized.svg");
    const PlotRun run = Plot({file, "--out", out, "--size", "1000x600"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("<svg\\b[^>]*>")).match(text);
    ASSERT_TRUE(root.hasMatch());
    const QString element = root.captured(0);
    EXPECT_TRUE(element.contains(QLatin1String("width=\"1000\""))) << element.toStdString();
    EXPECT_TRUE(element.contains(QLatin1String("height=\"600\""))) << element.toStdString();
    EXPECT_TRUE(element.contains(QLatin1String("viewBox=\"0 0 1000 600\"")))
        << element.toStdString();
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (converter.isEmpty())
        return;
    QProcess convert;
    convert.start(converter, {out, "-o", dir.filePath("sized.png")});
    ASSERT_TRUE(convert.waitForFinished(60000));
    EXPECT_EQ(QImage(dir.filePath("sized.png")).size(), QSize(1000, 600));
}

// A picture has no active panel, so its panel frame is drawn in the colours of
// a panel that is not active, never in the active dark red and red.
TEST_F(CliPlot, APictureHasNoActiveFrame)
{
    const QString png = dir.filePath("frame.png");
    const PlotRun run = Plot({file, "--out", png, "--size", "800x400"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    int activeDark = 0, activeRed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            activeDark += c == QColor(128, 0, 0);
            activeRed += c == QColor(255, 0, 0);
        }
    EXPECT_EQ(activeDark, 0);
    EXPECT_EQ(activeRed, 0);
}

TEST_F(CliPlot, EachErrorGivesOneLineAndStatusOne)
{
    const struct
    {
        const char* name;
        QStringList args;
        const char* says;
    } cases[] = {
        {"missing source",
         {dir.filePath("none.fwa"), "--out", dir.filePath("a.png")},
         "no such file"},
        {"not a data file",
         {dir.path() + "/../", "--out", dir.filePath("a.png")},
         "not a recording"},
        {"empty range",
         {file, "--out", dir.filePath("a.png"), "--from", "2011-01-01 00:00:00", "--to",
          "2011-01-02 00:00:00"},
         "holds no samples"},
        {"unknown channel",
         {file, "--out", dir.filePath("a.png"), "--channels", "0,7"},
         "channel 7 is not stored"},
        {"unwritable output",
         {file, "--out", dir.filePath("no/such/folder/a.png")},
         "cannot be written"},
        {"unknown picture type", {file, "--out", dir.filePath("a.bmp")}, ".png, .svg or .pdf"},
    };
    for (const auto& c : cases) {
        const PlotRun run = Plot(c.args);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.err.toStdString();
        const QStringList lines =
            run.err.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("sylmo-cli plot:"));
        ASSERT_EQ(lines.size(), 1) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(lines[0].contains(QLatin1String(c.says)))
            << c.name << ": " << lines[0].toStdString();
    }
}

class CliPlotRecording : public RecordingFixture
{
};

// A recording whose middle file was deleted is drawn around the gap: the picture is written,
// and one line names the file that could not be read.
TEST_F(CliPlotRecording, AMissingFileIsDrawnAsAGapAndNamedOnce)
{
    auto doc = OpenRecording(false);
    ASSERT_TRUE(doc);
    for (int file = 0; file < 3; ++file) {
        ASSERT_TRUE(doc->StartRecording());
        Append(*doc, 20, 10 * file);
        doc->StopRecording();
        clock.Advance(1200);
    }
    const QString middle = doc->GetFile(1).name;
    doc->Close(false);
    doc.reset();
    Settings().Flush();
    ASSERT_TRUE(QFile::remove(middle));

    const QString png = Path(QStringLiteral("recording.png"));
    const PlotRun run = Plot({Data(), "--out", png});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("sylmo-cli plot: ") + middle + ": "))
        << lines[0].toStdString();
    EXPECT_TRUE(QImage(png).size() == QSize(1000, 600));
}

} // namespace
