// Bitmaps from files and from the resource library, drawn at a point or centred; the picture
// button; the framed bitmap button in its normal, focused, pressed and disabled looks.
#include "graph/ui/AdvBitmapButton.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/ui/AdvPictureButton.h"
#include "shell/ui/BitmapAdvCtrl.h"

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Bitmaps of the resource library: the symbol strip (24 x 24 per symbol) and the format
// dialog's arrow to the left (16 x 16), normal and disabled.
constexpr int SymbolStrip = 116;
constexpr int ArrowNormal = 110;
constexpr int ArrowDisabled = 109;

// Draws on a transparent canvas, so that pixels the bitmap leaves alone keep alpha 0. The default
// size is Qt's invalid QSize of -1 x -1, not 0 x 0, and with it the whole bitmap is drawn.
QImage Drawn(const CAdvBitmap& bitmap, QSize canvas, QPoint source = {}, QSize size = {})
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bitmap.DrawAt(painter, {0, 0}, source, size);
    return image;
}

// A palette colour as it lands in an image of 8 bits per channel.
QColor AsDrawn(QColor colour)
{
    // QColor keeps 16 bits per channel and == compares them all. Going through rgb() cuts the
    // colour to the 8 bits that pixelColor() can give back.
    return QColor(colour.rgb());
}

QImage Grab(QWidget& widget)
{
    // QImage's == also compares the format, so this has to be the format in which ShowsBitmap
    // builds its expected image.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The area of `image` at `at` compared with the bitmap drawn on the same background.
bool ShowsBitmap(const QImage& image, QPoint at, const CAdvBitmap& bitmap, QColor background)
{
    // Filling with the background first lets transparent parts of the bitmap take part in the
    // comparison.
    QImage expected(bitmap.GetSize(), QImage::Format_RGB32);
    expected.fill(background);
    QPainter painter(&expected);
    bitmap.DrawAt(painter, {0, 0});
    painter.end();
    return image.copy(QRect(at, bitmap.GetSize())) == expected;
}

TEST(AdvBitmap, LoadsFromTheLibraryAndFromFiles)
{
    CAdvBitmap strip;
    ASSERT_TRUE(strip.LoadFromResource(SymbolStrip));
    // 1128 columns are 47 symbols of 24.
    EXPECT_EQ(strip.GetSize(), QSize(1128, 24));
    CAdvBitmap missing;
    EXPECT_FALSE(missing.LoadFromResource(1));
    EXPECT_FALSE(missing.IsLoaded());

    QTemporaryDir dir;
    const QString bmp = dir.filePath("symbols.bmp");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(bmp));
    CAdvBitmap fromFile;
    EXPECT_TRUE(fromFile.LoadFromFile(bmp));
    EXPECT_EQ(fromFile.GetSize(), QSize(30, 20));
    EXPECT_FALSE(fromFile.LoadFromFile(dir.filePath("absent.bmp")));

    const QString garbage = dir.filePath("garbage.bmp");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text begins with the BMP signature "BM", so the first two bytes look right and only the
    // rest gives it away. Closing the file writes it out before it is loaded.
    file.write("BM this is no bitmap at all");
    file.close();
    EXPECT_FALSE(fromFile.LoadFromFile(garbage));
    const QString svg = dir.filePath("broken.svg");
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::WriteOnly));
    svgFile.write("<svg");
    svgFile.close();
    EXPECT_FALSE(fromFile.LoadFromFile(svg));
}

TEST(AdvBitmap, DrawsOnePartOfAStripAtAPointOrCentred)
{
    CAdvBitmap strip;
    ASSERT_TRUE(strip.LoadFromResource(SymbolStrip));
    const QImage whole = Drawn(strip, strip.GetSize());
    // Symbols count from 0, so number 3 begins at column 3 * 24 = 72.
    const QImage symbol3 = whole.copy(72, 0, 24, 24);

    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    strip.DrawAt(painter, {10, 20}, {72, 0}, {24, 24});
    // Centred on 70, a 24-pixel part begins at 70 - 12 = 58.
    strip.DrawCentred(painter, {70, 70}, {72, 0}, {24, 24});
    painter.end();
    EXPECT_EQ(canvas.copy(10, 20, 24, 24), symbol3);
    EXPECT_EQ(canvas.copy(58, 58, 24, 24), symbol3);
    // Nothing beyond the part.
    EXPECT_EQ(canvas.pixelColor(34, 20).alpha(), 0);
    // The drawn part covers columns 10 to 33 and rows 20 to 43. The probes are the first column to
    // its right and the pixel diagonally below its lower left corner.
    EXPECT_EQ(canvas.pixelColor(9, 44).alpha(), 0);

    // A size component of 0 takes the bitmap's whole height.
    EXPECT_EQ(Drawn(strip, {24, 24}, {72, 0}, {24, 0}), symbol3);
}

TEST(AdvPictureButton, KeepsItsCentreWhenSizedToThePicture)
{
    QWidget parent;
    CAdvPictureButton button(&parent);
    button.setGeometry(100, 100, 20, 20);
    // QRect::center() rounds down: columns 100 to 119 give 109. At 96 pixels wide the button has
    // to begin at column 62 to give 109 again.
    const QPoint centre = button.geometry().center();
    EXPECT_FALSE(button.LoadFromResource(1));
    ASSERT_TRUE(button.LoadFromResource(100));
    button.SizeToPicture();
    EXPECT_EQ(button.size(), QSize(96, 96));
    EXPECT_EQ(button.geometry().center(), centre);
    EXPECT_TRUE(ShowsBitmap(Grab(button), {0, 0}, button.Picture(), Qt::lightGray));
}

// A dialog with three buttons, which it owns as their parent. Setup finds a button by its number
// through the object name, "c" followed by the number, so the names must be set before it is
// called.
class AdvBitmapButtonTest : public testing::Test
{
protected:
    AdvBitmapButtonTest()
    {
        auto* plain = new QPushButton(&dialog);
        // A plain QPushButton under a valid number, for the case where the button found is of the
        // wrong type.
        plain->setObjectName("c1257");
        button = new CAdvBitmapButton(&dialog);
        button->setObjectName("c1251");
        button->setGeometry(40, 40, 30, 30);
        other = new QPushButton(&dialog);
        other->setGeometry(0, 0, 10, 10);
        arrow.LoadFromResource(ArrowNormal);
        arrowDisabled.LoadFromResource(ArrowDisabled);
        highlight = AsDrawn(SystemQColor(SystemColour::ButtonHighlight));
        shadow = AsDrawn(SystemQColor(SystemColour::ButtonShadow));
        face = AsDrawn(SystemQColor(SystemColour::ButtonFace));
    }

    // Takes parameters, so it does not override testing::Test::SetUp(), which gtest still calls on
    // its own before each test. All framed looks below are measured with these options.
    CAdvBitmapButton* SetUp(const BitmapButtonImages& images)
    {
        return CAdvBitmapButton::Setup(1251, &dialog, images, {true, -1, 2, 1, 2});
    }

    QDialog dialog;
    CAdvBitmapButton* button;
    // Takes the keyboard focus in the tests that need the bitmap button without it.
    QPushButton* other;
    CAdvBitmap arrow;
    CAdvBitmap arrowDisabled;
    QColor highlight;
    QColor shadow;
    QColor face;
};

// In order: no button of that number, a button of another type, no normal bitmap although the
// second one is given, a normal bitmap the library lacks, and no dialog. None of these calls may
// resize the button.
TEST_F(AdvBitmapButtonTest, SetupFailsWithoutAButtonToTakeOverOrANormalBitmap)
{
    EXPECT_EQ(CAdvBitmapButton::Setup(1999, &dialog, {ArrowNormal}, {}), nullptr);
    EXPECT_EQ(CAdvBitmapButton::Setup(1257, &dialog, {ArrowNormal}, {}), nullptr);
    EXPECT_EQ(CAdvBitmapButton::Setup(1251, &dialog, {0, ArrowNormal}, {}), nullptr);
    EXPECT_EQ(CAdvBitmapButton::Setup(1251, &dialog, {1}, {}), nullptr);
    EXPECT_EQ(CAdvBitmapButton::Setup(1251, nullptr, {ArrowNormal}, {}), nullptr);
    EXPECT_EQ(button->size(), QSize(30, 30));
}

TEST_F(AdvBitmapButtonTest, FramedSixteenPixelBitmapMeasuresTwentyTwoAroundTheSameCentre)
{
    const QPoint centre = button->geometry().center();
    ASSERT_EQ(SetUp({ArrowNormal, 0, 0, ArrowDisabled}), button);
    // The frame adds 3 pixels on each side: 16 + 2 * 3 = 22.
    EXPECT_EQ(button->size(), QSize(22, 22));
    EXPECT_EQ(button->geometry().center(), centre);
    // A second Setup on the same button replaces the first one's options and sizes it anew.
    EXPECT_EQ(CAdvBitmapButton::Setup(1251, &dialog, {ArrowNormal}, {}), button);
    EXPECT_EQ(button->size(), QSize(16, 16)); // without a frame
}

TEST_F(AdvBitmapButtonTest, RaisedWithoutFocus)
{
    ASSERT_TRUE(SetUp({ArrowNormal, 0, 0, ArrowDisabled}));
    dialog.show();
    // With the focus on the bitmap button the border would be two pixels wide and cover the outer
    // highlight line at (1, 1).
    other->setFocus();
    const QImage image = Grab(*button);
    // One-pixel black border, then two highlight lines top and left, two shadow lines bottom
    // and right, then the bitmap at (3, 3).
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(21, 21), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 1), highlight);
    EXPECT_EQ(image.pixelColor(2, 10), highlight);
    EXPECT_EQ(image.pixelColor(20, 1), highlight); // the highlight line's end
    EXPECT_EQ(image.pixelColor(20, 20), shadow);
    EXPECT_EQ(image.pixelColor(19, 10), shadow);
    EXPECT_EQ(image.pixelColor(2, 20), shadow);
    EXPECT_EQ(image.pixelColor(1, 20), highlight); // the highlight line's start
    // The bitmap fills columns and rows 3 to 18, right up to the inner shadow line at 19.
    EXPECT_TRUE(ShowsBitmap(image, {3, 3}, arrow, face));
}

TEST_F(AdvBitmapButtonTest, FocusWidensTheBorderOverTheOuterBevel)
{
    ASSERT_TRUE(SetUp({ArrowNormal, 0, 0, ArrowDisabled}));
    dialog.show();
    dialog.activateWindow();
    // The window system activates windows asynchronously, and hasFocus() is true only in the
    // active window, so the test waits before it sets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    const QImage image = Grab(*button);
    for (int i : {0, 1}) {
        EXPECT_EQ(image.pixelColor(i, 10), QColor(Qt::black)) << i;
        EXPECT_EQ(image.pixelColor(10, i), QColor(Qt::black)) << i;
        // The button is 22 pixels wide and high, so 21 - i mirrors i to the opposite edge.
        EXPECT_EQ(image.pixelColor(21 - i, 10), QColor(Qt::black)) << i;
        EXPECT_EQ(image.pixelColor(10, 21 - i), QColor(Qt::black)) << i;
    }
    // The inner bevel lines stay, so the focus does not move the bitmap.
    EXPECT_EQ(image.pixelColor(2, 10), highlight);
    EXPECT_EQ(image.pixelColor(19, 10), shadow);
    EXPECT_TRUE(ShowsBitmap(image, {3, 3}, arrow, face));
}

TEST_F(AdvBitmapButtonTest, PressedShowsTheFaceAndMovesTheBitmap)
{
    ASSERT_TRUE(SetUp({ArrowNormal, 0, 0, ArrowDisabled}));
    dialog.show();
    other->setFocus();
    // setDown() only changes the look and emits no clicked signal.
    button->setDown(true);
    const QImage image = Grab(*button);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 10), shadow); // one shadow line along the top and left
    EXPECT_EQ(image.pixelColor(10, 1), shadow);
    EXPECT_EQ(image.pixelColor(2, 10), face);
    EXPECT_EQ(image.pixelColor(20, 20), face);
    // Shifted by 2 from (3, 3), the bitmap covers columns 5 to 20 and ends just before the black
    // border at 21.
    EXPECT_TRUE(ShowsBitmap(image, {5, 5}, arrow, face));
}

TEST_F(AdvBitmapButtonTest, DisabledShowsTheDisabledBitmap)
{
    ASSERT_TRUE(SetUp({ArrowNormal, 0, 0, ArrowDisabled}));
    dialog.show();
    button->setEnabled(false);
    const QImage image = Grab(*button);
    EXPECT_TRUE(ShowsBitmap(image, {3, 3}, arrowDisabled, face));
    // Shows that the two arrows differ, without which the check above would prove little.
    EXPECT_FALSE(ShowsBitmap(image, {3, 3}, arrow, face));
}

TEST_F(AdvBitmapButtonTest, ClickingRunsTheButtonsCommand)
{
    // The normal bitmap alone is enough for Setup; the others are optional.
    ASSERT_TRUE(SetUp({ArrowNormal}));
    dialog.show();
    int clicks = 0;
    // The lambda refers to a local variable, while the connection lasts as long as the button, so
    // no click may follow once the test body has ended.
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
