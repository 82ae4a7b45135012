// Puts the scales that CTimeAxis and CValAxis computed on a painter.
#include "graph/ui/AxisPainting.h"

#include "graph/ColourSettings.h"
#include "graph/TimeAxis.h"
#include "graph/ValAxis.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/ui/Draw3dFrame.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace {

// Rows of a time tick below the plot's bottom edge.
constexpr int kTimeTickTop = 1;
constexpr int kTimeTickSplit = 4;
constexpr int kTimeTickBottom = 12;
constexpr int kTimeTextTop = 11;
constexpr int kDateTextTop = 25;
// Least room between two time or date labels.
constexpr int kLabelGap = 4;
// A value label is centred on its tick in a 14-pixel line.
constexpr int kLabelRise = 7;
constexpr int kLabelReach = 14;
constexpr int kTextSpan = 1000;
// The narrowest a value label is squeezed to fit its strip, in QFont stretch percent.
constexpr int kNarrowestStretch = 60;
// Room kept free at a strip's outer edge for glyphs that reach past their advance.
constexpr int kLabelEdgeMargin = 2;
// A squeezed label is measured again at most this many times.
constexpr int kShrinkAttempts = 4;

QPen ColourPen(ColourObject object)
{
    return QPen(ColourOf(object));
}

ScaleStyle MakeStyle(const QFont& font, ColourObject text, ColourObject ticks1, ColourObject ticks2,
                     bool printer)
{
    ScaleStyle style{font, ColourOf(text), ColourPen(ticks1), ColourPen(ticks2)};
    if (printer)
        style.ticks1 = style.ticks2 = QPen(Qt::black);
    return style;
}

// Where the parts of a value tick run on each side of the plot.
struct ValueTickColumns
{
    int textX;
    Qt::Alignment textAlign;
    int textRoom; // from textX to the outer edge of the strip
    int start;    // next to the plot
    int split;    // end of the short first part
    int majorEnd; // end of a major tick
    int minorEnd; // end of a minor tick
};

ValueTickColumns Columns(const CValAxis& axis, const QRect& strip)
{
    if (axis.IsLeft())
        return {strip.right() - 14,
                Qt::AlignRight,
                strip.right() - 14 - strip.left() - kLabelEdgeMargin,
                strip.right() - 1,
                strip.right() - 4,
                strip.right() - 12,
                strip.right() - 7};
    return {
        strip.left() + 14, Qt::AlignLeft,    strip.right() - strip.left() - 14 - kLabelEdgeMargin,
        strip.left(),      strip.left() + 3, strip.left() + 11,
        strip.left() + 6};
}

void DrawText(QPainter& painter, int x, int top, Qt::Alignment align, const QString& text)
{
    if (text.isEmpty())
        return;
    QRect box(x - kTextSpan, top, 2 * kTextSpan, QFontMetrics(painter.font()).height());
    if (align == Qt::AlignLeft)
        box.setLeft(x);
    else if (align == Qt::AlignRight)
        box.setRight(x - 1);
    painter.drawText(box, int(align | Qt::AlignTop), text);
}

void BeginText(QPainter& painter, const ScaleStyle& style)
{
    painter.setFont(style.font);
    painter.setBackgroundMode(Qt::TransparentMode);
}

void DrawValueTick(QPainter& painter, const ValueTickColumns& c, int y, int end,
                   const ScaleStyle& style)
{
    painter.setPen(style.ticks1);
    DrawLineExcludingEnd(painter, {c.start, y}, {c.split, y});
    painter.setPen(style.ticks2);
    DrawLineExcludingEnd(painter, {c.split, y}, {end, y});
}

void DrawValueLabel(QPainter& painter, const ValueTickColumns& c, int y, const QString& text,
                    const ScaleStyle& style)
{
    painter.setPen(style.text);
    // A label wider than its strip (many digits of a fine or a large range) is drawn narrower
    // instead of being cut at the window's edge.
    const int width = QFontMetrics(painter.font()).horizontalAdvance(text);
    if (width <= c.textRoom || c.textRoom <= 0) {
        DrawText(painter, c.textX, y - kLabelRise, c.textAlign, text);
        return;
    }
    // Narrower letters first, then, for the longest exponent forms, smaller ones, until the
    // measured text fits (hinting makes a squeezed text a little wider than its proportion).
    QFont narrow = painter.font();
    narrow.setStretch(std::max(kNarrowestStretch, QFont::Unstretched * c.textRoom / width));
    for (int attempt = 0; attempt < kShrinkAttempts; ++attempt) {
        const int narrowWidth = QFontMetrics(narrow).horizontalAdvance(text);
        if (narrowWidth <= c.textRoom)
            break;
        const double smaller = double(c.textRoom) / narrowWidth;
        if (narrow.pointSizeF() > 0)
            narrow.setPointSizeF(narrow.pointSizeF() * smaller);
        else
            narrow.setPixelSize(std::max(1, int(narrow.pixelSize() * smaller)));
    }
    painter.setFont(narrow);
    DrawText(painter, c.textX, y - kLabelRise, c.textAlign, text);
    painter.setFont(style.font);
}

} // namespace

ScaleStyle TimeScaleStyle(const QFont& font, bool active, bool printer)
{
    return MakeStyle(font, ColourObject::GraphValuesTimeAxis,
                     active ? ColourObject::GraphTicks1RightActive : ColourObject::GraphTicks1Right,
                     active ? ColourObject::GraphTicks2RightActive : ColourObject::GraphTicks2Right,
                     printer);
}

ScaleStyle ValueScaleStyle(const QFont& font, bool isLeft, bool active, bool printer)
{
    if (isLeft)
        return MakeStyle(
            font, ColourObject::GraphValuesLeftAxis,
            active ? ColourObject::GraphTicks1LeftActive : ColourObject::GraphTicks1Left,
            active ? ColourObject::GraphTicks2LeftActive : ColourObject::GraphTicks2Left, printer);
    return MakeStyle(font, ColourObject::GraphValuesRightAxis,
                     active ? ColourObject::GraphTicks1RightActive : ColourObject::GraphTicks1Right,
                     active ? ColourObject::GraphTicks2RightActive : ColourObject::GraphTicks2Right,
                     printer);
}

void DrawScale(QPainter& painter, const CTimeAxis& axis, int xOffset, int y,
               const ScaleStyle& style)
{
    if (axis.GetRangeStart() < 0)
        return;
    painter.save();
    BeginText(painter, style);
    const QFontMetrics metrics(style.font);
    // A label that would run into the one before it is left out: where the locale's texts are
    // wider than a division, every other label stays readable.
    int timeEnd = INT_MIN;
    int dateEnd = INT_MIN;
    for (int k = 0; k < axis.GetTickCount(); ++k) {
        const int x = axis.GetTickOffset(k) + xOffset;
        painter.setPen(style.ticks1);
        DrawLineExcludingEnd(painter, {x, y + kTimeTickTop}, {x, y + kTimeTickSplit});
        painter.setPen(style.ticks2);
        DrawLineExcludingEnd(painter, {x, y + kTimeTickSplit}, {x, y + kTimeTickBottom});
        const TimeLabel label = axis.FormatTick(k);
        painter.setPen(style.text);
        const int timeWidth = metrics.horizontalAdvance(label.time);
        if (x - timeWidth / 2 > timeEnd + kLabelGap) {
            DrawText(painter, x, y + kTimeTextTop, Qt::AlignHCenter, label.time);
            timeEnd = x + timeWidth - timeWidth / 2;
        }
        const int dateWidth = metrics.horizontalAdvance(label.date);
        if (x - dateWidth / 2 > dateEnd + kLabelGap) {
            DrawText(painter, x, y + kDateTextTop, Qt::AlignHCenter, label.date);
            dateEnd = x + dateWidth - dateWidth / 2;
        }
    }
    painter.restore();
}

void DrawTicks(QPainter& painter, const CTimeAxis& axis, int xOffset, int y,
               const ScaleStyle& style)
{
    painter.save();
    painter.setPen(style.ticks1);
    for (int k = 0; k < axis.GetTickCount(); ++k) {
        const int x = axis.GetTickOffset(k) + xOffset;
        DrawLineExcludingEnd(painter, {x, y + kTimeTickTop}, {x, y + kTimeTickSplit});
    }
    painter.restore();
}

void DrawScale(QPainter& painter, const CValAxis& axis, const QRect& strip, const QRect& clip,
               const ScaleStyle& style)
{
    const int clipTop = clip.isNull() ? strip.top() : clip.top();
    const int clipBottom = clip.isNull() ? strip.bottom() : clip.bottom();
    const ValueTickColumns c = Columns(axis, strip);
    const int ticks = axis.GetTickCount();
    const int minors = axis.GetMinorTickCount();
    painter.save();
    BeginText(painter, style);
    for (int k = 0; k < ticks; ++k) {
        const int y = strip.bottom() - axis.GetTickOffset(k);
        if (clipTop <= y + kLabelReach && y - kLabelReach <= clipBottom) {
            DrawValueLabel(painter, c, y, axis.FormatTickLabel(k), style);
            DrawValueTick(painter, c, y, c.majorEnd, style);
        }
        if (k == ticks - 1)
            break;
        for (int j = 1; j <= minors; ++j) {
            const int yMinor = strip.bottom() - axis.GetMinorTickOffset(k, j, minors);
            DrawValueTick(painter, c, yMinor, c.minorEnd, style);
            if (axis.IsMinorTickLabelled(j, minors))
                DrawValueLabel(painter, c, yMinor, axis.FormatMinorTickLabel(k, j, minors), style);
        }
    }
    painter.restore();
}

void DrawLowestLabel(QPainter& painter, const CValAxis& axis, const QRect& strip,
                     const ScaleStyle& style)
{
    painter.save();
    BeginText(painter, style);
    DrawValueLabel(painter, Columns(axis, strip), strip.bottom(), axis.FormatTickLabel(0), style);
    painter.restore();
}

void DrawTicks(QPainter& painter, const CValAxis& axis, const QRect& strip, const ScaleStyle& style)
{
    const ValueTickColumns c = Columns(axis, strip);
    const int ticks = axis.GetTickCount();
    const int minors = axis.GetMinorTickCount();
    painter.save();
    painter.setPen(style.ticks1);
    for (int k = 0; k < ticks; ++k) {
        const int y = strip.bottom() - axis.GetTickOffset(k);
        DrawLineExcludingEnd(painter, {c.start, y}, {c.split, y});
        for (int j = 1; j <= minors && k < ticks - 1; ++j) {
            const int yMinor = strip.bottom() - axis.GetMinorTickOffset(k, j, minors);
            DrawLineExcludingEnd(painter, {c.start, yMinor}, {c.split, yMinor});
        }
    }
    painter.restore();
}
