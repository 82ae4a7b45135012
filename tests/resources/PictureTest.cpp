// The pictures of the resource library: image strips with every image in its cell, single
// pictures and cursors at their stated sizes, and the list the program's code is written against.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

const QStringList kDrawingElements = {
    QStringLiteral("path"),    QStringLiteral("rect"), QStringLiteral("circle"),
    QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
    QStringLiteral("polygon"), QStringLiteral("text"), QStringLiteral("use")};

// What a picture file holds: its viewBox, and for each top-level group with an id "i<index>"
// the x of its translate() and the number of drawing elements inside it.
struct Picture
{
    QString viewBox;
    int drawingElements = 0;
    struct Cell
    {
        double x = -1;
        int drawingElements = 0;
    };
    std::map<int, Cell> cells;
    QString comments;
};

Picture ReadPicture(const QString& path)
{
    Picture picture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return picture;
    }
    QXmlStreamReader xml(&file);
    const QRegularExpression cellId(QStringLiteral("^i(\\d+)$"));
    const QRegularExpression translate(QStringLiteral("^translate\\(([-0-9.]+)"));
    int depth = 0;
    int cell = -1;
    int cellDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isComment())
            picture.comments += xml.text().toString();
        if (xml.isEndElement()) {
            if (depth == cellDepth)
                cell = -1;
            --depth;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        const QString name = xml.name().toString();
        if (depth == 1) {
            EXPECT_EQ(name, QStringLiteral("svg")) << path.toStdString();
            picture.viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
        } else if (depth == 2 && name == QStringLiteral("g")) {
            const auto id = cellId.match(xml.attributes().value(QStringLiteral("id")));
            if (id.hasMatch()) {
                cell = id.captured(1).toInt();
                cellDepth = depth;
                const auto x = translate.match(xml.attributes().value(QStringLiteral("transform")));
                picture.cells[cell].x = x.hasMatch() ? x.captured(1).toDouble() : 0;
            }
        }
        if (kDrawingElements.contains(name)) {
            ++picture.drawingElements;
            if (cell >= 0)
                ++picture.cells[cell].drawingElements;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return picture;
}

std::string ViewBox(int width, int height)
{
    return QStringLiteral("0 0 %1 %2").arg(width).arg(height).toStdString();
}

struct StripCase
{
    const char* file;
    int cellWidth;
    int cellHeight;
    int count;
    std::set<int> blank;
};

void PrintTo(const StripCase& c, std::ostream* os)
{
    *os << c.file;
}

class ImageStrip : public ::testing::TestWithParam<StripCase>
{
};

TEST_P(ImageStrip, HoldsEveryImageInItsCellAndNothingWhereBlank)
{
    const StripCase& c = GetParam();
    const Picture picture = ReadPicture(QString::fromLatin1(c.file));
    EXPECT_EQ(picture.viewBox.toStdString(), ViewBox(c.cellWidth * c.count, c.cellHeight));
    for (int i = 0; i < c.count; ++i) {
        const auto cell = picture.cells.find(i);
        if (c.blank.count(i)) {
            EXPECT_TRUE(cell == picture.cells.end()) << "image " << i << " must be blank";
            continue;
        }
        ASSERT_TRUE(cell != picture.cells.end()) << "image " << i << " is missing";
        EXPECT_EQ(cell->second.x, double(i * c.cellWidth)) << "image " << i;
        EXPECT_GT(cell->second.drawingElements, 0) << "image " << i << " draws nothing";
    }
    ASSERT_FALSE(picture.cells.empty());
    EXPECT_LT(picture.cells.rbegin()->first, c.count) << "an image lies beyond the strip";
}

// Toolbar strips: the small one ends with one blank image, the large one has two blanks and
// the Pressure image last. Symbol strips: the channel pictures, the same symbols in two sizes.
INSTANTIATE_TEST_SUITE_P(Strips, ImageStrip,
                         ::testing::Values(StripCase{":/bitmaps/5303.svg", 16, 15, 59, {58}},
                                           StripCase{":/bitmaps/118.svg", 32, 32, 61, {58, 59}},
                                           StripCase{":/bitmaps/116.svg", 24, 24, 47, {}},
                                           StripCase{":/bitmaps/114.svg", 40, 40, 47, {}}));

struct SingleCase
{
    const char* file;
    int width;
    int height;
};

void PrintTo(const SingleCase& c, std::ostream* os)
{
    *os << c.file;
}

class SinglePicture : public ::testing::TestWithParam<SingleCase>
{
};

TEST_P(SinglePicture, IsADrawingOfItsStatedSize)
{
    const SingleCase& c = GetParam();
    const Picture picture = ReadPicture(QString::fromLatin1(c.file));
    EXPECT_EQ(picture.viewBox.toStdString(), ViewBox(c.width, c.height));
    EXPECT_GT(picture.drawingElements, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SinglePicture,
    ::testing::Values(
        SingleCase{":/bitmaps/113.svg", 400, 260}, SingleCase{":/bitmaps/100.svg", 96, 96},
        SingleCase{":/bitmaps/109.svg", 16, 16}, SingleCase{":/bitmaps/110.svg", 16, 16},
        SingleCase{":/bitmaps/111.svg", 16, 16}, SingleCase{":/bitmaps/112.svg", 16, 16},
        SingleCase{":/bitmaps/122.svg", 16, 16}, SingleCase{":/icons/5400.svg", 32, 32},
        SingleCase{":/icons/5401.svg", 32, 32}, SingleCase{":/icons/5402.svg", 32, 32},
        SingleCase{":/icons/5403.svg", 32, 32}, SingleCase{":/cursors/5500.svg", 32, 32},
        SingleCase{":/cursors/5501.svg", 32, 32}));

class CursorPicture : public ::testing::TestWithParam<const char*>
{
};

TEST_P(CursorPicture, StatesAHotSpotInsideTheCursor)
{
    const Picture picture = ReadPicture(QString::fromLatin1(GetParam()));
    const auto hotspot =
        QRegularExpression(QStringLiteral("hotspot=\"(\\d+),(\\d+)\"")).match(picture.comments);
    ASSERT_TRUE(hotspot.hasMatch()) << "no hotspot comment";
    EXPECT_LT(hotspot.captured(1).toInt(), 32);
    EXPECT_LT(hotspot.captured(2).toInt(), 32);
}

INSTANTIATE_TEST_SUITE_P(Cursors, CursorPicture,
                         ::testing::Values(":/cursors/5500.svg", ":/cursors/5501.svg"));

// README.txt in the bitmaps folder describes each picture file of the folder, one line each
// starting with the file name; the list and the folder must agree.
TEST(PictureList, DescribesExactlyThePicturesOfTheFolder)
{
    QFile readme(QStringLiteral(":/bitmaps/README.txt"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList described;
    const QRegularExpression entry(QStringLiteral("^(\\d+\\.svg)\\s"));
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
        const auto match = entry.match(line);
        if (match.hasMatch())
            described << match.captured(1);
    }
    QStringList present = QDir(QStringLiteral(":/bitmaps")).entryList({QStringLiteral("*.svg")});
    described.sort();
    present.sort();
    EXPECT_EQ(described.join(u' ').toStdString(), present.join(u' ').toStdString());
}

} // namespace
