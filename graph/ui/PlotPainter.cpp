// Drawing the plot of a panel.
#include "graph/ui/PlotPainter.h"

#include "channels/Windows1252.h"
#include "graph/ColourSettings.h"
#include "graph/ui/PaletteSystemColours.h"
#include "recording/LoggerDoc.h"
#include "shell/ExceptionTools.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The curve pens by line-style kind: inside, above and below the limits; then the limit lines.
constexpr int kAboveKind = 1;
constexpr int kBelowKind = 2;
constexpr int kUpperLimitKind = 3;
constexpr int kLowerLimitKind = 4;

constexpr int kCommentFontHeight = 15;
constexpr int kCommentGap = 18;     // between a comment's time and its text, and after the text
constexpr int kCommentSpacing = 60; // vertical distance of comments that would overlap
constexpr int kCommentTextRise = 7; // the text's top above the comment's height

// Comment icon numbers 1 ... 4 and their pictures in the resource library.
constexpr int kCommentIcons[4] = {5400, 5401, 5403, 5402};

int Truncated(double v)
{
    return int(v);
}

// The fraction of the way from `from` to `to`, kept on the way.
double Fraction(double part, double whole)
{
    return std::clamp(part / whole, 0.0, 1.0);
}

} // namespace

QPen LineStylePen(const LineStyle& style)
{
    static constexpr Qt::PenStyle kStyles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                Qt::DashDotLine, Qt::DashDotDotLine};
    const Qt::PenStyle penStyle =
        style.penStyle >= 0 && style.penStyle < 5 ? kStyles[style.penStyle] : Qt::SolidLine;
    return QPen(ToQColor(style.colour), std::max(style.width, 1), penStyle, Qt::RoundCap,
                Qt::RoundJoin);
}

// What every step of one drawing pass shares.
struct CPlotPainter::Pass
{
    QPainter& painter;
    CLoggerDoc& doc;
    const CChannelConfig& config;
    const PlotPanel& panel;
    const IPlotScale& scale;
    const PlotDrawing& drawing;
    int w, h;
    int x0, y0;
    QRect update; // within the plot, in plot pixels
    ProgramTime t1, t2;

    // Device pixels of a time and of a value on the axis of `side`.
    int X(ProgramTime t) const { return scale.TimeToPixel(t) + x0; }
    int Y(int side, double v) const { return h - scale.ValueToPixel(side, v) - 1 + y0; }
    // One pixel column of the time axis.
    ColumnWidth Columns() const { return {scale.GetTimeStep(), scale.GetDivisionWidth()}; }
    double Lower(ProgramTime t, int channel) const
    {
        return config.ToDisplayUnit(channel, doc.GetLowerLimitAt(t, channel));
    }
    double Upper(ProgramTime t, int channel) const
    {
        return config.ToDisplayUnit(channel, doc.GetUpperLimitAt(t, channel));
    }
};

CPlotPainter::CPlotPainter()
{
    for (std::size_t i = 0; i < m_icons.size(); ++i)
        m_icons[i].LoadFromFile(QStringLiteral(":/icons/%1.svg").arg(kCommentIcons[i]));
    m_commentFont = QFont(QStringLiteral("DejaVu Sans"));
    m_commentFont.setStyleHint(QFont::SansSerif);
    // The largest font whose lines are no higher than the comment font's height.
    for (int size = kCommentFontHeight; size > 1; --size) {
        m_commentFont.setPixelSize(size);
        if (QFontMetrics(m_commentFont).height() <= kCommentFontHeight)
            break;
    }
}

void CPlotPainter::Draw(QPainter& painter, CLoggerDoc& doc, const PlotPanel& panel,
                        const IPlotScale& scale, const PlotDrawing& drawing)
{
    const QRect plot(QPoint(0, 0), drawing.size);
    const QRect update = drawing.update.intersected(plot);
    if (update.isEmpty())
        return;
    painter.save();
    const QRect device = update.translated(drawing.offset);
    painter.setClipRect(device);
    if (drawing.onScreen)
        painter.fillRect(device, ColourOf(ColourObject::GraphBackground));
    painter.setPen(QPen(Qt::black, 1));
    Pass pass{painter,
              doc,
              doc.GetChannelConfig(),
              panel,
              scale,
              drawing,
              plot.width(),
              plot.height(),
              drawing.offset.x(),
              drawing.offset.y(),
              update,
              0,
              0};
    DrawGrid(pass);
    scale.GetTimeRange(update.left(), update.right(), pass.t1, pass.t2);
    if (pass.t1 <= pass.t2) {
        if (panel.sides[0].count > 0 || panel.sides[1].count > 0) {
            // A polyline is drawn in batches of about two points per pixel column.
            m_batch = std::size_t(std::max(2 * update.width() - 5, 2));
            m_points.reserve(m_batch + 1);
            DrawLimitLines(pass);
            m_segments.clear();
            const bool covered = pass.t2 >= doc.GetStartTime() && pass.t1 <= doc.GetEndTime();
            if (covered && !doc.GetSegments(pass.t1, pass.t2, m_segments, pass.Columns())) {
                painter.restore();
                ThrowFlow("GraphWnd", __LINE__);
            }
            for (int side = 1; side >= 0; --side)
                for (int i = 0; i < panel.sides[side].count; ++i)
                    DrawCurve(pass, side, panel.sides[side].channels[i]);
        }
        DrawComments(pass);
    }
    painter.restore();
}

void CPlotPainter::DrawGrid(const Pass& pass)
{
    const ColourSettings& colours = GetColourSettings();
    QPainter& painter = pass.painter;
    if (pass.drawing.grid[2]) {
        painter.setPen(LineStylePen(colours.GetGridLine(0)));
        const int width = pass.scale.GetDivisionWidth();
        for (int k = 1; k <= pass.scale.GetVisibleDivisions(); ++k) {
            const int x = k * width;
            if (x >= pass.update.left() && x <= pass.update.right())
                painter.drawLine(x + pass.x0, pass.y0, x + pass.x0, pass.h - 1 + pass.y0);
        }
    }
    for (int side = 1; side >= 0; --side) {
        if (pass.panel.sides[side].count == 0 || !pass.drawing.grid[side])
            continue;
        painter.setPen(LineStylePen(colours.GetGridLine(side == 0 ? 1 : 2)));
        const int ticks = pass.scale.GetTickCount(side);
        for (int k = 1; k < ticks; ++k)
            DrawHorizontalGridLine(pass, pass.h - pass.scale.GetTickOffset(side, k) - 1);
        if (!pass.scale.IsLogarithmic(side))
            continue;
        // The multiples 2 ... 9 of every decade.
        for (int k = 0; k + 1 < ticks; ++k)
            for (int j = 1; j <= 8; ++j)
                DrawHorizontalGridLine(pass,
                                       pass.h - pass.scale.GetMinorTickOffset(side, k, j, 8) - 1);
    }
}

void CPlotPainter::DrawHorizontalGridLine(const Pass& pass, int y)
{
    if (y >= pass.update.top() && y <= pass.update.bottom())
        pass.painter.drawLine(pass.x0, y + pass.y0, pass.w - 1 + pass.x0, y + pass.y0);
}

void CPlotPainter::DrawLimitLines(const Pass& pass)
{
    const CLimitHistory& history = pass.doc.GetLimitHistory();
    if (history.Count() == 0)
        return;
    const int first = history.FindLimitIndex(pass.t1);
    const int count = history.FindLimitIndex(pass.t2) - first + 1;
    if (count <= 0)
        return;
    for (int side = 1; side >= 0; --side) {
        const PlotAxisChannels& axis = pass.panel.sides[side];
        for (int i = 0; i < axis.count; ++i) {
            if (axis.showLowerLimit[i])
                DrawStaircase(pass, side, axis.channels[i], false, first, count);
            if (axis.showUpperLimit[i])
                DrawStaircase(pass, side, axis.channels[i], true, first, count);
        }
    }
}

// Record i of the history holds its limit from its own time to the next record's, the first
// from the plot's left edge and the last up to the end of the update span.
void CPlotPainter::DrawStaircase(const Pass& pass, int side, int channel, bool upper, int first,
                                 int count)
{
    if (channel < 0 || channel >= ChannelCount)
        return;
    const CLimitHistory& history = pass.doc.GetLimitHistory();
    m_points.clear();
    int x = pass.x0;
    for (int i = 0; i < count; ++i) {
        const LimitPair& pair = history.Pair(channel, first + i);
        const int y =
            pass.Y(side, pass.config.ToDisplayUnit(channel, upper ? pair.upper : pair.lower));
        const int next = i + 1 < count ? pass.X(history.Time(first + i + 1)) : pass.X(pass.t2);
        m_points.push_back({x, y});
        m_points.push_back({next, y});
        x = next;
    }
    pass.painter.setPen(
        LineStylePen(pass.config.GetLineStyle(channel, upper ? kUpperLimitKind : kLowerLimitKind)));
    pass.painter.drawPolyline(m_points.data(), int(m_points.size()));
}

void CPlotPainter::DrawCurve(const Pass& pass, int side, int channel)
{
    if (channel < 0 || channel >= ChannelCount)
        return;
    Pens pens;
    pens.pen[int(LimitState::Inside)] = LineStylePen(pass.config.GetLineStyle(channel, 0));
    pens.pen[int(LimitState::Above)] = LineStylePen(pass.config.GetLineStyle(channel, kAboveKind));
    pens.pen[int(LimitState::Below)] = LineStylePen(pass.config.GetLineStyle(channel, kBelowKind));
    for (const DataSegment& segment : m_segments) {
        const int column = segment.channelMap[channel];
        if (column < 0 || column >= segment.stride || segment.interval <= 0)
            continue;
        const int samplesPerPixel = int(std::min<std::int64_t>(
            pass.Columns().SamplesPerColumn(segment.interval), std::numeric_limits<int>::max()));
        if (samplesPerPixel <= 1)
            DrawSamples(pass, segment, side, channel, pens);
        else
            DrawColumns(pass, segment, side, channel, pens, samplesPerPixel);
    }
}

// Every sample gets at least one pixel: a polyline through the samples, split where it
// crosses a limit, or a horizontal line per sample for channels drawn that way.
void CPlotPainter::DrawSamples(const Pass& pass, const DataSegment& segment, int side, int channel,
                               const Pens& pens)
{
    QPainter& painter = pass.painter;
    const bool horizontal = pass.config.GetHorizontalLines(channel);
    const std::size_t column = std::size_t(segment.channelMap[channel]);
    const std::size_t stride = std::size_t(segment.stride);
    const int interval = segment.interval;
    CurvePoint previous{};
    bool inLine = false;
    for (int r = 0; r < segment.rows; ++r) {
        const ProgramTime t = segment.time + r * interval;
        if (t - interval > pass.t2)
            break;
        const float sample = segment.first[std::size_t(r) * stride + column];
        if (!HoldsValue(sample)) {
            if (inLine)
                EndLine(painter);
            inLine = false;
            continue;
        }
        const double v = pass.config.ToDisplayUnit(channel, sample);
        const double lower = pass.Lower(t, channel);
        const double upper = pass.Upper(t, channel);
        const CurvePoint point{{pass.X(t), pass.Y(side, v)}, v, GetLimitState(v, lower, upper)};
        if (horizontal) {
            int dx = 0;
            if (r + 1 < segment.rows)
                dx = pass.X(t + interval) - point.at.x();
            else if (r > 0)
                dx = point.at.x() - pass.X(t - interval);
            painter.setPen(pens.pen[int(point.state)]);
            painter.drawLine(point.at, point.at + QPoint(dx, 0));
            continue;
        }
        if (!inLine)
            StartLine(point.at, pens.pen[int(point.state)]);
        else if (point.state == previous.state)
            AddPoint(painter, point.at);
        else
            SplitAtLimits(pass, previous, point, lower, upper, pens);
        inLine = true;
        previous = point;
    }
    if (inLine)
        EndLine(painter);
}

// The line from `from` to `to` changes its state: it runs in the old pen up to the limit it
// crosses and in the new pen from there; a jump over both limits runs between them in the
// pen of values inside the limits.
void CPlotPainter::SplitAtLimits(const Pass& pass, const CurvePoint& from, const CurvePoint& to,
                                 double lower, double upper, const Pens& pens)
{
    QPainter& painter = pass.painter;
    const double vp = from.value, v = to.value;
    const QPoint d = to.at - from.at;
    const auto along = [&](double f) {
        return from.at + QPoint(Truncated(d.x() * f), Truncated(d.y() * f));
    };
    const QPen& newPen = pens.pen[int(to.state)];
    if (from.state == LimitState::Inside || to.state == LimitState::Inside) {
        double f = 0.5;
        if (v != vp) {
            if (to.state == LimitState::Below)
                f = Fraction(vp - lower, vp - v);
            else if (to.state == LimitState::Above)
                f = Fraction(upper - vp, v - vp);
            else if (from.state == LimitState::Below)
                f = Fraction(lower - vp, v - vp);
            else
                f = Fraction(vp - upper, vp - v);
        }
        const QPoint crossing = along(f);
        AddPoint(painter, crossing);
        EndLine(painter);
        StartLine(crossing, newPen);
        AddPoint(painter, to.at);
        return;
    }
    // From below to above or from above to below: f1 to the first limit reached, f2 back from
    // the new point to the second.
    double f1 = 0.5, f2 = 0;
    if (v != vp) {
        if (from.state == LimitState::Below) {
            f1 = Fraction(lower - vp, v - vp);
            f2 = Fraction(v - upper, v - vp);
        } else {
            f1 = Fraction(vp - upper, vp - v);
            f2 = Fraction(lower - v, vp - v);
        }
    }
    const QPoint first = along(f1);
    const QPoint second = to.at - QPoint(Truncated(d.x() * f2), Truncated(d.y() * f2));
    AddPoint(painter, first);
    EndLine(painter);
    painter.setPen(pens.pen[int(LimitState::Inside)]);
    painter.drawLine(first, second);
    StartLine(second, newPen);
    AddPoint(painter, to.at);
}

void CPlotPainter::StartLine(QPoint at, const QPen& pen)
{
    m_points.clear();
    m_points.push_back(at);
    m_linePen = pen;
}

void CPlotPainter::AddPoint(QPainter& painter, QPoint at)
{
    m_points.push_back(at);
    if (m_points.size() < m_batch)
        return;
    // The next batch goes on from the last point drawn.
    EndLine(painter);
    StartLine(at, m_linePen);
}

void CPlotPainter::EndLine(QPainter& painter)
{
    painter.setPen(m_linePen);
    // A value alone between missing ones still shows, as a dot.
    if (m_points.size() == 1)
        painter.drawPoint(m_points.front());
    else
        painter.drawPolyline(m_points.data(), int(m_points.size()));
    m_points.clear();
}

// Two or more samples per pixel column: one bar per group of samples, from the group's minimum
// to its maximum, read through ReadColumnExtremes. Each bar starts at the last value of the
// group before, so that neighbouring bars touch, and a group without values after earlier
// values repeats the last one.
void CPlotPainter::DrawColumns(const Pass& pass, const DataSegment& segment, int side, int channel,
                               const Pens& pens, int samplesPerColumn)
{
    if (pass.t2 < segment.time)
        return;
    const std::int64_t span = std::int64_t(samplesPerColumn) * segment.interval;
    const int groups = int(std::min<std::int64_t>(CountColumns(segment.rows, samplesPerColumn),
                                                  (pass.t2 - segment.time) / span + 1));
    const bool horizontal = pass.config.GetHorizontalLines(channel);
    bool held = false;
    float last = 0;
    for (int g0 = 0; g0 < groups;) {
        const std::size_t want = std::min<std::size_t>(m_columns.size(), std::size_t(groups - g0));
        const int n = ReadColumnExtremes(segment, channel, samplesPerColumn, g0,
                                         std::span(m_columns).first(want));
        if (n <= 0)
            break;
        for (int i = 0; i < n; ++i) {
            const ColumnExtremes& e = m_columns[std::size_t(i)];
            const ProgramTime t = ProgramTime(segment.time + (g0 + i) * span);
            const int x = pass.X(t);
            if (horizontal) {
                // Single pixels at the values; between a column's extremes nothing is known.
                if (!e.present)
                    continue;
                const double lower = pass.Lower(t, channel), upper = pass.Upper(t, channel);
                for (const float sample : {e.min, e.max}) {
                    const double v = pass.config.ToDisplayUnit(channel, sample);
                    pass.painter.fillRect(x, pass.Y(side, v), 1, 1,
                                          pens.pen[int(GetLimitState(v, lower, upper))].color());
                }
                continue;
            }
            float low, high;
            if (e.present) {
                low = held ? std::min(e.min, last) : e.min;
                high = held ? std::max(e.max, last) : e.max;
                last = e.last;
                held = true;
            } else if (held) {
                low = high = last;
            } else {
                continue;
            }
            DrawBar(pass, side, channel, pens, x, t, low, high);
        }
        g0 += n;
    }
}

// A bar from y(low) up to y(high), both rows included, in the pens of the zones it passes.
void CPlotPainter::DrawBar(const Pass& pass, int side, int channel, const Pens& pens, int x,
                           ProgramTime t, float low, float high)
{
    double min = pass.config.ToDisplayUnit(channel, low);
    double max = pass.config.ToDisplayUnit(channel, high);
    if (min > max)
        std::swap(min, max);
    const double lower = pass.Lower(t, channel), upper = pass.Upper(t, channel);
    const int yMin = pass.Y(side, min), yMax = pass.Y(side, max);
    // Rows top ... bottom (top <= bottom) of the bar in the pen of `state`.
    const auto rows = [&](int top, int bottom, LimitState state) {
        if (top > bottom)
            return;
        const QPen& pen = pens.pen[int(state)];
        const int width = pen.width();
        pass.painter.fillRect(x - (width - 1) / 2, top, width, bottom - top + 1, pen.color());
    };
    if (IsAboveLimit(min, upper)) {
        rows(yMax, yMin, LimitState::Above);
        return;
    }
    if (IsBelowLimit(max, lower)) {
        rows(yMax, yMin, LimitState::Below);
        return;
    }
    const bool below = IsBelowLimit(min, lower), above = IsAboveLimit(max, upper);
    const auto split = [&](double limit) {
        return yMin - Truncated(Fraction(limit - min, max - min) * (yMin - yMax));
    };
    const int belowTop = below ? split(lower) : yMin + 1;
    const int aboveBottom = above ? split(upper) : yMax - 1;
    rows(belowTop + 1, yMin, LimitState::Below);
    rows(aboveBottom + 1, below ? belowTop : yMin, LimitState::Inside);
    rows(yMax, aboveBottom, LimitState::Above);
}

void CPlotPainter::DrawComments(const Pass& pass)
{
    int first = 0;
    const int count = pass.doc.CountComments(pass.t1, pass.t2, first);
    if (count == 0)
        return;
    QPainter& painter = pass.painter;
    painter.setFont(m_commentFont);
    painter.setPen(ColourOf(ColourObject::GraphCommentText));
    const QFontMetrics metrics(m_commentFont);
    int previousRight = INT_MIN; // the previous comment's right edge
    int previousY = 0;
    for (int i = first; i < first + count; ++i) {
        CommentRecord comment;
        if (!pass.doc.GetCommentAt(i, comment))
            break;
        const int x = pass.scale.TimeToPixel(comment.time);
        int y = Truncated(comment.position * pass.h * 0.01);
        if (y < 0)
            y = pass.h / 2;
        else if (y > pass.h)
            y = pass.h;
        if (previousRight > std::max(x - kCommentGap, 0) &&
            std::abs(y - previousY) < kCommentSpacing) {
            y = previousY + kCommentSpacing;
            if (y > pass.h - kCommentSpacing)
                y = previousY - kCommentSpacing;
        }
        if (comment.icon >= 1 && comment.icon <= 4)
            m_icons[std::size_t(comment.icon - 1)].DrawCentred(painter,
                                                               QPoint(x + pass.x0, y + pass.y0));
        const QString text = FromWindows1252(comment.text);
        const int width = metrics.horizontalAdvance(text);
        // Near the end of a followed recording a crowded comment reads leftward of its time.
        const bool leftward = previousRight > pass.w && x > pass.w / 2 && pass.drawing.followEnd;
        const int left = leftward ? x - kCommentGap - width : x + kCommentGap;
        painter.drawText(QPoint(left + pass.x0, y - kCommentTextRise + metrics.ascent() + pass.y0),
                         text);
        previousRight = left + width + kCommentGap;
        previousY = y;
    }
}
