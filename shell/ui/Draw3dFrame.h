// The raised or sunken frame that the program's panels, previews and charts draw around
// themselves.
#pragma once

#include <QPen>
#include <QRect>

class QPainter;

// Draws `width` nested frame lines inside rect (its right() and bottom() are the outermost
// pixel column and row): penA along the top and left edges, penB along the bottom and right
// edges. A shadow-coloured penA with a highlight-coloured penB gives a sunken frame. The
// painter's pen is restored afterwards.
void Draw3dFrame(QPainter& painter, const QRect& rect, int width, const QPen& penA,
                 const QPen& penB);

// A horizontal or vertical line from `from` up to, but not including, `to`, as the program's
// frame and bevel rules are written.
void DrawLineExcludingEnd(QPainter& painter, QPoint from, QPoint to);
