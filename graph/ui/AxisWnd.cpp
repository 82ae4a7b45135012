// One panel of a recording view; see AxisWnd.h.
#include "graph/ui/AxisWnd.h"

#include "channels/ChanConf.h"
#include "graph/ColourSettings.h"
#include "graph/TimeAxis.h"
#include "graph/ui/AxisPainting.h"
#include "graph/ui/LoggerView.h"
#include "graph/ui/PaletteSystemColours.h"
#include "recording/LoggerDoc.h"
#include "shell/ui/Draw3dFrame.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

// The smallest panel whose frame can hold a plot, and whose scales can be drawn.
constexpr int kMinPlotWidth = 60;
// With the plot top and bottom margin added, scales need a panel at least 125 rows high at the
// bottom (42 + 23 + 60) and 87 rows elsewhere (4 + 23 + 60).
constexpr int kMinScaleHeight = 60;
// Width the time axis leaves for the two scales of a panel.
constexpr int kScalesWidth = 121;

QPen PenOf(ColourObject object)
{
    return QPen(ColourOf(object), 1);
}

} // namespace

CAxisWnd::CAxisWnd(CLoggerView& view, int panelIndex, QWidget* parent)
    : QWidget(parent), m_view(view), m_panelIndex(panelIndex), m_graph(new CGraphWnd(*this, this))
{
    m_graph->setObjectName(QStringLiteral("Graph"));
    // Tracking delivers mouse moves without a pressed button, so mouseMoveEvent can clear the
    // status as soon as the pointer is over the panel.
    setMouseTracking(true);
}

// Index 0 marks the bottom panel, whose margin is 42 instead of 4. Moving to or from that index
// changes the plot height and every rectangle, so the layout must be redone before the repaint.
void CAxisWnd::SetPanelIndex(int i)
{
    if (i == m_panelIndex)
        return;
    m_panelIndex = i;
    LayOut();
    update();
}

const CTimeAxis& CAxisWnd::GetTimeAxis() const
{
    return m_view.GetTimeAxis();
}

int CAxisWnd::BottomMargin() const
{
    return m_panelIndex == 0 ? kTimeScaleMargin : kPanelMargin;
}

void CAxisWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

// Recomputes all geometry that Draw, the strip updates and the context menu rely on, so it has to
// run after each change of size or panel index. The time axis belongs to the view, and its width
// must be set before its divisions are read. With w = 800 it gets 679; if that yields 10 divisions
// of 67 pixels, the plot is 670 wide and each side gets 65. An odd remainder goes to the right
// side.
void CAxisWnd::LayOut()
{
    const int w = width();
    const int h = height();
    const int m = BottomMargin();
    CTimeAxis& time = m_view.GetTimeAxis();
    // A panel too narrow for both scales leaves the axis at its previous width instead of giving
    // it zero or less.
    if (w - kScalesWidth > 0)
        time.SetWidth(w - kScalesWidth);
    // The plot is centred and holds a whole number of time divisions.
    const int plotWidth = time.GetVisibleDivisions() * time.GetDivisionWidth();
    m_leftWidth = (w - plotWidth) / 2;
    m_rightWidth = w - m_leftWidth - plotWidth;
    // Both corners of these rectangles are inclusive. The frame starts 4 columns left of the plot:
    // three for the border and one for the axis line.
    m_frameRect = QRect(QPoint(m_leftWidth - 4, 20), QPoint(w - m_rightWidth + 4, h - m + 4));
    // The side strips run 8 rows below the axis line and so overlap the bottom strip, because the
    // lowest label hangs into it. That overlap is why Draw may have to repaint a label after the
    // time scale.
    m_leftStrip = QRect(QPoint(0, 16), QPoint(m_leftWidth - 1, h - m + 8));
    m_rightStrip = QRect(QPoint(w - m_rightWidth + 2, 16), QPoint(w, h - m + 8));
    m_bottomStrip = QRect(QPoint(0, h - m + 1), QPoint(w, h));
    m_topStrip = QRect(QPoint(0, 0), QPoint(w, 20));
    // A bottom panel 50 rows high would give 50 - 42 - 23 = -15; the axes and the plot get 0
    // instead.
    const int plotHeight = std::max(h - m - kPlotTop, 0);
    m_leftAxis.SetHeight(plotHeight);
    m_rightAxis.SetHeight(plotHeight);
    m_view.UpdateScrollBars(m_panelIndex, TimeSide, false);
    m_graph->setGeometry(m_leftWidth, kPlotTop, std::max(plotWidth, 0), plotHeight);
    m_graph->ShowCursorValues(CGraphWnd::kRepeatReadout, CGraphWnd::kRepeatReadout);
}

void CAxisWnd::InvalidateStrip(int strip)
{
    switch (strip) {
    case LeftStrip:
        update(m_leftStrip);
        break;
    case RightStrip:
        update(m_rightStrip);
        break;
    case BottomStrip:
        update(m_bottomStrip);
        break;
    case TopStrip:
        update(m_topStrip);
        break;
    default:
        break;
    }
}

void CAxisWnd::DrawTicksOnly()
{
    // The highlight is a repaint of the whole panel: its frame and ticks take the active or
    // inactive colours when drawn.
    update();
}

// A time scroll can shift the pixels already on screen, so a move of 50 in a 600-pixel plot
// repaints just the 50 exposed columns. A move of the full width or more leaves nothing to reuse.
void CAxisWnd::ScrollContents(int pixels, int side)
{
    if (side == TimeSide) {
        if (std::abs(pixels) < m_graph->width() && !m_view.ShowsNoChannel())
            m_graph->scroll(pixels, 0);
        else
            m_graph->update();
        InvalidateStrip(BottomStrip);
        return;
    }
    // Left and right channels share one plot, and shifting its pixels would move the curves of
    // both sides, so a value scroll repaints it. The side number is passed on as a strip number;
    // the two numberings must agree.
    m_graph->update();
    InvalidateStrip(side);
}

void CAxisWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    Draw(painter, event->rect(), 0, false);
}

// Paints from back to front: background, top strip, frame, time scale, value scales. A printer
// gets every part whatever `update` says, and no background fill. A panel that is too small stops
// early, keeping what has been drawn so far.
void CAxisWnd::Draw(QPainter& painter, const QRect& update, int y0, bool printer)
{
    const int w = width();
    const int h = height();
    const int m = BottomMargin();
    const bool active = m_view.IsHighlighted(m_panelIndex);
    // `update` is in panel coordinates; the output lies y0 lower.
    const QRect target = update.translated(0, y0);
    if (!printer)
        painter.fillRect(target, ColourOf(ColourObject::GraphAxisBackground));
    if (h < m + kPlotTop || w < m_leftWidth + m_rightWidth)
        return;
    if (printer || update.intersects(m_topStrip))
        DrawTopStrip(painter, y0);
    if (printer || update.intersects(m_frameRect))
        DrawFrame(painter, y0, printer, active);
    // The two side widths are what the plot leaves of w, so the first test means a plot narrower
    // than 60 pixels. Such a panel still shows its names and frame, but no scales.
    if (w < m_leftWidth + kMinPlotWidth + m_rightWidth || h < m + kPlotTop + kMinScaleHeight)
        return;
    bool timeScaleDrawn = false;
    if (m_panelIndex == 0 && (printer || update.intersects(m_bottomStrip))) {
        DrawScale(painter, m_view.GetTimeAxis(), m_leftWidth, h + y0 - m,
                  TimeScaleStyle(m_view.ScaleFont(), active, printer));
        timeScaleDrawn = true;
    }
    for (int side = 0; side < 2; ++side) {
        if (m_view.GetChannelCount(m_panelIndex, side) == 0)
            continue;
        const QRect& strip = side == 0 ? m_leftStrip : m_rightStrip;
        // The bottom row h - m - 1 is also the last row of the plot, which starts at row 23 and is
        // h - m - 23 high. This keeps pixel 0 of the scale level with pixel 0 of the curves.
        const QRect scale(QPoint(strip.left(), y0 + 24), QPoint(strip.right(), h + y0 - m - 1));
        const ScaleStyle style = ValueScaleStyle(m_view.ScaleFont(), side == 0, active, printer);
        // The clip is `target`, not `update`, because the scale rectangle is already shifted by
        // y0. An update that misses this side's strip but repainted the time scale needs only the
        // lowest label again.
        if (printer)
            DrawScale(painter, GetValueAxis(side), scale, QRect(), style);
        else if (update.intersects(strip))
            DrawScale(painter, GetValueAxis(side), scale, target, style);
        else if (timeScaleDrawn)
            DrawLowestLabel(painter, GetValueAxis(side), scale, style);
    }
}

void CAxisWnd::DrawFrame(QPainter& painter, int y0, bool printer, bool active)
{
    const int w = width();
    const int h = height();
    const int m = BottomMargin();
    if (!printer) {
        // Ends at h - m + 3 so that the three border rows lie just below the axis line at h - m.
        const QRect frame(QPoint(m_frameRect.left(), 20 + y0),
                          QPoint(m_frameRect.right(), h + y0 - m + 3));
        Draw3dFrame(painter, frame, 3,
                    PenOf(active ? ColourObject::GraphBorderLeftUpperActive
                                 : ColourObject::GraphBorderLeftUpper),
                    PenOf(active ? ColourObject::GraphBorderRightLowerActive
                                 : ColourObject::GraphBorderRightLower));
    }
    const QPen black(Qt::black, 1);
    // The lines run outside the plot, whose last row is h - m - 1, so the plot window does not
    // cover them. Where they meet, the line drawn later sets the corner's colour.
    const QPoint bottomLeft(m_leftWidth - 1, h + y0 - m);
    const QPoint bottomRight(w - m_rightWidth + 1, h + y0 - m);
    painter.setPen(printer ? black : PenOf(ColourObject::GraphLeftAxis));
    painter.drawLine(QPoint(m_leftWidth - 1, 23 + y0), bottomLeft);
    painter.setPen(printer ? black : PenOf(ColourObject::GraphTimeAxis));
    painter.drawLine(bottomLeft, bottomRight);
    painter.setPen(printer ? black : PenOf(ColourObject::GraphRightAxis));
    painter.drawLine(bottomRight, QPoint(w - m_rightWidth + 1, 22 + y0));
}

// Each side puts its unit at the outer edge and its channel names around the edge of the plot,
// each name in the colour of its channel's line style 0. A side without channels still gets its
// unit text.
void CAxisWnd::DrawTopStrip(QPainter& painter, int y0)
{
    const int w = width();
    const CChannelConfig& config = m_view.Document().GetChannelConfig();
    for (int side = 0; side < 2; ++side) {
        const QColor unitColour = ColourOf(side == 0 ? ColourObject::GraphUnitTextLeftAxis
                                                     : ColourObject::GraphUnitTextRightAxis);
        const QString unit = m_view.GetAxisUnitText(m_panelIndex, side);
        painter.setFont(m_view.UnitFont());
        const QFontMetrics unitMetrics(m_view.UnitFont());
        const int unitWidth = unit.isEmpty() ? 0 : unitMetrics.horizontalAdvance(unit);
        painter.setPen(unitColour);
        const int ascent = unitMetrics.ascent();
        if (side == 0)
            painter.drawText(3, 2 + y0 + ascent, unit);
        else
            painter.drawText(w - 3 - unitWidth, 2 + y0 + ascent, unit);

        // The names that fit into the side's half, then "..." for the rest.
        painter.setFont(m_view.NameFont());
        const QFontMetrics names(m_view.NameFont());
        const int count = m_view.GetChannelCount(m_panelIndex, side);
        if (count == 0)
            continue;
        const QString separator = QStringLiteral(", ");
        const QString more = QStringLiteral("...");
        // Half the panel less the unit and a gap: with w = 800 and a unit 20 wide, 400 - 23 - 20 =
        // 357 pixels remain for names.
        const int limit = w / 2 - (unitWidth + 3) - 20;
        int total = 0;
        int shown = 0;
        for (int i = 0; i < count; ++i) {
            const int add = names.horizontalAdvance(m_view.GetChannelName(m_panelIndex, side, i)) +
                            (i > 0 ? names.horizontalAdvance(separator) : 0);
            // The first name that does not fit ends the list; later, shorter ones are not tried.
            if (total + add > limit) {
                total += names.horizontalAdvance(more);
                break;
            }
            total += add;
            ++shown;
        }
        const int baseline = 2 + y0 + names.ascent();
        const auto nameColour = [&](int i) {
            return ToQColor(
                config.GetLineStyle(m_view.GetChannel(m_panelIndex, side, i), 0).colour);
        };
        if (side == 0) {
            // Centres the names on the plot's left edge but keeps them clear of the unit. With a
            // left width of 65 and a unit 20 wide, names 40 wide start at 45, while names 200 wide
            // would start at -35 and are moved to 28.
            int x = std::max(unitWidth + 8, m_leftWidth - total / 2);
            for (int i = 0; i < shown; ++i) {
                if (i > 0) {
                    painter.setPen(unitColour);
                    painter.drawText(x, baseline, separator);
                    x += names.horizontalAdvance(separator);
                }
                const QString name = m_view.GetChannelName(m_panelIndex, side, i);
                painter.setPen(nameColour(i));
                painter.drawText(x, baseline, name);
                x += names.horizontalAdvance(name);
            }
            if (shown < count) {
                painter.setPen(unitColour);
                painter.drawText(x, baseline, separator + more);
            }
        } else {
            // Here x is the right end of the text still to be drawn, and it moves left with each
            // piece. The first channel therefore stands rightmost: A and B with a third that does
            // not fit read "B, A, ...".
            int x = std::min(w - m_rightWidth + total / 2, w - unitWidth - 8);
            const auto drawRightAligned = [&](const QString& text, const QColor& colour) {
                x -= names.horizontalAdvance(text);
                painter.setPen(colour);
                painter.drawText(x, baseline, text);
            };
            if (shown < count) {
                drawRightAligned(more, unitColour);
                drawRightAligned(separator, unitColour);
            }
            for (int i = 0; i < shown; ++i) {
                if (i > 0)
                    drawRightAligned(separator, unitColour);
                drawRightAligned(m_view.GetChannelName(m_panelIndex, side, i), nameColour(i));
            }
        }
    }
}

// Picks the axis from the position: the left or right half above the bottom margin scrolls that
// side's values, the area below it scrolls time. The zones extend one scroll bar width past the
// panel, so x may be negative or exceed w.
bool CAxisWnd::HandleWheel(QPoint position, int delta, bool control)
{
    const int w = width();
    const int h = height();
    const int m = BottomMargin();
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int x = position.x();
    const int y = position.y();
    int target; // 0 left, 1 right, 2 time
    if (-barWidth < x && x < w / 2 && y < h - m)
        target = 0;
    else if (w / 2 < x && x < w + barWidth && y < h - m)
        target = 1;
    else if (h - m < y && y < h + barWidth)
        target = 2;
    else
        return false;
    // A standard wheel notch is 120 units. Several notches in one event still make a single step:
    // 360 gives 3, but one zoom command.
    const int notches = delta / 120;
    if (control) {
        static constexpr int kZoomIn[3] = {CLoggerView::ZoomLeftIn, CLoggerView::ZoomRightIn,
                                           CLoggerView::ZoomTimeIn};
        static constexpr int kZoomOut[3] = {CLoggerView::ZoomLeftOut, CLoggerView::ZoomRightOut,
                                            CLoggerView::ZoomTimeOut};
        if (notches > 0)
            m_view.OnCommand(kZoomIn[target]);
        else if (notches < 0)
            m_view.OnCommand(kZoomOut[target]);
        return true;
    }
    if (target == 2) {
        // One line toward the start for a notch toward the user, else toward the end.
        m_view.ScrollTimeByLine(notches < 1 ? -1 : 1);
    } else {
        m_view.ScrollValueByLine(m_panelIndex, target, notches < 1 ? -1 : 1);
    }
    return true;
}

void CAxisWnd::wheelEvent(QWheelEvent* event)
{
    if (HandleWheel(event->position().toPoint(), event->angleDelta().y(),
                    event->modifiers().testFlag(Qt::ControlModifier)))
        event->accept();
    else
        event->ignore();
}

void CAxisWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_view.SetActivePanel(m_panelIndex);
    QWidget::mousePressEvent(event);
}

void CAxisWnd::mouseMoveEvent(QMouseEvent* event)
{
    m_view.ClearStatus();
    QWidget::mouseMoveEvent(event);
}

// The panel becomes active before the menu opens, so the menu's commands meet the panel that was
// clicked. With w = 800 and both sides 65 wide, x up to 65 opens the left menu and x from 734 the
// right one; between them row 24 separates top from bottom.
void CAxisWnd::contextMenuEvent(QContextMenuEvent* event)
{
    m_view.SetActivePanel(m_panelIndex);
    m_view.Frame().ActivateView(&m_view);
    const int x = event->pos().x();
    int popup;
    if (x <= m_leftWidth)
        popup = CLoggerView::AxisLeftPopup;
    else if (x >= width() - m_rightWidth - 1)
        popup = CLoggerView::AxisRightPopup;
    else
        popup = event->pos().y() < 24 ? CLoggerView::AxisTopPopup : CLoggerView::AxisBottomPopup;
    m_view.Frame().ShowGraphPopup(popup);
}
