// The frame routine, pixel by pixel: every ring of the frame has the first pen along its top
// and left edges (corners included) and the second along its bottom and right edges.
#include "shell/ui/Draw3dFrame.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct FrameCase
{
    QRect rect;
    int width;
};

class Draw3dFrameRings : public testing::TestWithParam<FrameCase>
{
};

TEST_P(Draw3dFrameRings, ColoursEveryRingAndNothingElse)
{
    const FrameCase c = GetParam();
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen before(Qt::green, 3);
    painter.setPen(before);
    Draw3dFrame(painter, c.rect, c.width, QPen(Qt::red), QPen(Qt::blue));
    EXPECT_EQ(painter.pen(), before);
    painter.end();

    const QRect r = c.rect;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor expected = Qt::white;
            if (r.contains(x, y)) {
                const int ring =
                    std::min({x - r.left(), y - r.top(), r.right() - x, r.bottom() - y});
                if (ring < c.width)
                    expected = y - r.top() == ring || x - r.left() == ring ? Qt::red : Qt::blue;
            }
            EXPECT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Widths, Draw3dFrameRings,
                         testing::Values(FrameCase{QRect(0, 0, 16, 12), 1},
                                         FrameCase{QRect(0, 0, 16, 12), 2},
                                         FrameCase{QRect(2, 1, 10, 9), 3},
                                         FrameCase{QRect(3, 3, 6, 6), 0}));

} // namespace
