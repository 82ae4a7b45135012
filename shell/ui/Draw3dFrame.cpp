// Frame lines drawn pixel by pixel.
#include "shell/ui/Draw3dFrame.h"

#include <QPainter>

void DrawLineExcludingEnd(QPainter& painter, QPoint from, QPoint to)
{
    if (from == to)
        return;
    // Each step is the sign of the direction, so the end moves back by one pixel. drawLine()
    // includes both of its ends: from x = 9 to x = 0 it is asked for 9 to 1.
    const int stepX = to.x() > from.x() ? 1 : to.x() < from.x() ? -1 : 0;
    const int stepY = to.y() > from.y() ? 1 : to.y() < from.y() ? -1 : 0;
    painter.drawLine(from, to - QPoint(stepX, stepY));
}

void Draw3dFrame(QPainter& painter, const QRect& rect, int width, const QPen& penA,
                 const QPen& penB)
{
    const QPen previous = painter.pen();
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    // Each turn moves one pixel inwards. With corners (0, 0) and (9, 9), the first turn gives penA
    // the top row and the whole left column, including the corners (9, 0) and (0, 9); penB gets
    // the rest of the bottom row and right column, including (9, 9).
    for (int i = 0; i < width; ++i) {
        painter.setPen(penA);
        DrawLineExcludingEnd(painter, {right - i, top + i}, {left + i, top + i});
        DrawLineExcludingEnd(painter, {left + i, top + i}, {left + i, bottom - i + 1});
        painter.setPen(penB);
        DrawLineExcludingEnd(painter, {left + i + 1, bottom - i}, {right - i, bottom - i});
        DrawLineExcludingEnd(painter, {right - i, bottom - i}, {right - i, top + i});
    }
    painter.setPen(previous);
}
