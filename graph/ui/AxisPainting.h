// Drawing of the time scale below the bottom panel and of the value scales beside each panel's
// plot. The axes compute every position and text; these functions only put them on a painter
// (screen or printer page) with the fonts and pens the caller hands in.
#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>

class CTimeAxis;
class CValAxis;
class QPainter;

// Font, text colour and the two tick pens of one scale: "ticks 1" draws the short first part
// of a tick next to the plot (the part that shows whether the panel is the active one),
// "ticks 2" the rest.
struct ScaleStyle
{
    QFont font;
    QColor text;
    QPen ticks1;
    QPen ticks2;
};

// The colours of the time scale, in the active colours while the active panel is the one that
// carries the time axis. On a printer every tick is black.
ScaleStyle TimeScaleStyle(const QFont& font, bool active, bool printer);
// The colours of a value scale of the given side, in the active colours while its panel is the
// active one.
ScaleStyle ValueScaleStyle(const QFont& font, bool isLeft, bool active, bool printer);

// The time scale below the plot whose left edge is at xOffset and whose bottom edge is row y:
// per tick a tick mark from y + 1 to y + 11, the time text hanging from y + 11 and the date text
// from y + 25, both centred on the tick. Nothing is drawn while the range starts before 1970.
void DrawScale(QPainter& painter, const CTimeAxis& axis, int xOffset, int y,
               const ScaleStyle& style);
// Only the short first parts (y + 1 to y + 3) of the time ticks, in style.ticks1.
void DrawTicks(QPainter& painter, const CTimeAxis& axis, int xOffset, int y,
               const ScaleStyle& style);

// A value scale in the strip beside a plot; strip.bottom() is the row of the axis's pixel 0,
// strip.left() and strip.right() the strip's outer columns. Labels and major ticks are drawn
// when they reach into the rows of clip (a null clip: the whole strip).
void DrawScale(QPainter& painter, const CValAxis& axis, const QRect& strip, const QRect& clip,
               const ScaleStyle& style);
// Only the label of the lowest tick, which reaches down into the time scale's strip and is
// drawn again after the time scale has been painted over it.
void DrawLowestLabel(QPainter& painter, const CValAxis& axis, const QRect& strip,
                     const ScaleStyle& style);
// Only the short first parts of all major and minor ticks, in style.ticks1.
void DrawTicks(QPainter& painter, const CValAxis& axis, const QRect& strip,
               const ScaleStyle& style);
