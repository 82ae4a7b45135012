// The plot window of a panel; see GraphWnd.h.
#include "graph/ui/GraphWnd.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "graph/TimeAxis.h"
#include "graph/ui/AxisWnd.h"
#include "graph/ui/CommentDialog.h"
#include "graph/ui/LoggerView.h"
#include "graph/ui/PaletteSystemColours.h"
#include "recording/LoggerDoc.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <cmath>

namespace {

// A dragged rectangle smaller than this in either direction is a click, not a zoom.
constexpr int kMinZoomRectangle = 10;
// "Click a channel's picture in the current data bar to show the channel here."

// The last readout point, shared by the plot windows of the program.
struct Readout
{
    // Until the first readout there is no point to repeat, and `at` must not be used.
    bool known = false;
    QPoint at;
};
// One point for all plot windows: a repeated readout in one panel uses the position last shown in
// whichever panel the mouse was.
Readout g_readout;

} // namespace

CGraphWnd::CGraphWnd(CAxisWnd& panel, QWidget* parent) : QWidget(parent), m_panel(panel)
{
    // Without tracking, move events would come only while a button is held, and the cursor values
    // would not follow a free mouse.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so the drawing has to cover the whole
    // update area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CGraphWnd::~CGraphWnd() = default;

// --- the scale of this panel ---

int CGraphWnd::TimeToPixel(ProgramTime t) const
{
    // The scale queries of this section ask the panel's axes on every call. The window keeps no
    // scale of its own, so a zoom takes effect at the next drawing without any notice to it.
    return m_panel.GetTimeAxis().TimeToPixel(t);
}

void CGraphWnd::GetTimeRange(int x1, int x2, ProgramTime& t1, ProgramTime& t2) const
{
    const TimeSpan span = m_panel.GetTimeAxis().GetTimeRange(x1, x2);
    t1 = span.first;
    t2 = span.last;
}

int CGraphWnd::GetTimeStep() const
{
    return m_panel.GetTimeAxis().GetStep();
}

int CGraphWnd::GetDivisionWidth() const
{
    return m_panel.GetTimeAxis().GetDivisionWidth();
}

int CGraphWnd::GetVisibleDivisions() const
{
    return m_panel.GetTimeAxis().GetVisibleDivisions();
}

int CGraphWnd::ValueToPixel(int side, double v) const
{
    return m_panel.GetValueAxis(side).ValueToPixel(v);
}

bool CGraphWnd::IsLogarithmic(int side) const
{
    return m_panel.GetValueAxis(side).IsLogarithmic();
}

int CGraphWnd::GetTickCount(int side) const
{
    return m_panel.GetValueAxis(side).GetTickCount();
}

int CGraphWnd::GetTickOffset(int side, int k) const
{
    return m_panel.GetValueAxis(side).GetTickOffset(k);
}

int CGraphWnd::GetMinorTickOffset(int side, int k, int j, int m) const
{
    return m_panel.GetValueAxis(side).GetMinorTickOffset(k, j, m);
}

// --- drawing ---

void CGraphWnd::Draw(QPainter& painter, const QRect& update, int x0, int y0, bool printer)
{
    // Serves both screen and printer. The plot keeps the widget's size and is moved by x0, y0;
    // paintEvent passes 0, 0.
    CLoggerView& view = m_panel.View();
    PlotDrawing drawing;
    drawing.size = size();
    drawing.update = update;
    drawing.offset = QPoint(x0, y0);
    drawing.onScreen = !printer;
    drawing.followEnd = view.IsAtEnd();
    for (int k = 0; k < 3; ++k)
        drawing.grid[k] = view.IsGridOn(k);
    view.Painter().Draw(painter, view.Document(), view.GetPlotPanel(m_panel.GetPanelIndex()), *this,
                        drawing);
    // The hint is help for the user at the screen and is never printed.
    if (!printer && view.ShowsNoChannel())
        DrawEmptyViewHint(painter, QRect(QPoint(x0, y0), size()));
}

void CGraphWnd::DrawEmptyViewHint(QPainter& painter, const QRect& plot) const
{
    // One line in the middle of the plot, in the comment text's colour and font size.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    // Leaves 4 pixels free on each side of the centred text; a plot narrower than 8 pixels gives a
    // width of 0 rather than a negative one.
    const QString text = metrics.elidedText(LoadString(IdsEmptyViewHint), Qt::ElideRight,
                                            std::max(plot.width() - 8, 0));
    painter.save();
    painter.setFont(font);
    painter.setPen(ColourOf(ColourObject::GraphCommentText));
    painter.drawText(plot, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void CGraphWnd::paintEvent(QPaintEvent* event)
{
    // Nothing may leave a paint handler: what cannot be drawn is logged and the rest of the
    // window goes on.
    try {
        // The painter lives inside the try block, so it has already ended when a handler below
        // logs the failure.
        QPainter painter(this);
        Draw(painter, event->rect(), 0, 0, false);
    } catch (const CException& e) {
        LogException(e, BuildTimeStamp(), "GraphWnd", __LINE__);
    } catch (...) {
        LogUnknownException(BuildTimeStamp(), "GraphWnd", __LINE__);
    }
}

// --- mouse ---

void CGraphWnd::ShowCursorValues(int x, int y)
{
    // Both coordinates set to kRepeatReadout ask for the last point again, so the values can be
    // refreshed without a mouse move.
    if (x == kRepeatReadout && y == kRepeatReadout) {
        if (!g_readout.known)
            return;
        x = g_readout.at.x();
        y = g_readout.at.y();
    } else if (!rect().contains(x, y)) {
        // While a button is held, moves arrive from outside the window too; they leave the last
        // readout standing.
        return;
    }
    g_readout = {true, QPoint(x, y)};
    CLoggerView& view = m_panel.View();
    view.ShowStatusText(1, m_panel.GetTimeAxis().FormatTimeDate(x));
    const CChannelConfig& config = view.Document().GetChannelConfig();
    const int panel = m_panel.GetPanelIndex();
    for (int side = 0; side < 2; ++side) {
        if (view.GetChannelCount(panel, side) == 0)
            continue;
        // Value axes count pixels from the bottom, the mouse from the top. In a window 200 high, y
        // = 0 becomes 199 and y = 199 becomes 0.
        const double value = m_panel.GetValueAxis(side).PixelToValue(height() - y - 1);
        QString text;
        // The first channel of the axis decides how the value is written, whatever others share
        // the axis.
        config.FormatValue(view.GetChannel(panel, side, 0), value, &text);
        view.ShowStatusText(2 + side, text);
    }
}

// A placement already running is ended first, so that each mouse grab is matched by one release.
// With the mouse grabbed, a click outside the window arrives here too, and PlaceComment can report
// it as cancelled.
void CGraphWnd::BeginCommentPlacement()
{
    if (m_placingComment)
        EndCommentPlacement();
    m_placingComment = true;
    setCursor(Qt::CrossCursor);
    grabMouse();
}

void CGraphWnd::EndCommentPlacement()
{
    if (!m_placingComment)
        return;
    m_placingComment = false;
    releaseMouse();
    unsetCursor();
}

void CGraphWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_panel.View().SetActivePanel(m_panel.GetPanelIndex());
    if (m_placingComment) {
        // Must come before PlaceComment: that opens a modal dialog or message, which could not be
        // used while this window still held the mouse.
        EndCommentPlacement();
        PlaceComment(event->pos());
        return;
    }
    m_dragStart = event->pos();
    // The band is created at the first drag and reused. Its visibility is the mark of a running
    // drag that the move and release handlers test.
    if (!m_rubberBand)
        m_rubberBand = std::make_unique<QRubberBand>(QRubberBand::Rectangle, this);
    m_rubberBand->setGeometry(QRect(m_dragStart, QSize()));
    m_rubberBand->show();
}

void CGraphWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->pos();
    ShowCursorValues(at.x(), at.y());
    // Dragging up or to the left gives a rectangle with negative size; normalizing swaps its
    // corners.
    if (m_rubberBand && m_rubberBand->isVisible())
        m_rubberBand->setGeometry(QRect(m_dragStart, at).normalized());
}

void CGraphWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // The release after a comment click ends here, since that press never showed the band.
    if (!m_rubberBand || !m_rubberBand->isVisible() || event->button() != Qt::LeftButton)
        return;
    m_rubberBand->hide();
    // The drag may end outside the window, so the rectangle is cut to the plot before its edges
    // are turned into times and values.
    ZoomToRectangle(QRect(m_dragStart, event->pos()).normalized().intersected(rect()));
}

void CGraphWnd::ZoomToRectangle(QRect r)
{
    // Exactly 10 pixels still counts as a click. Both end pixels belong to the rectangle, so a
    // drag from x = 20 to x = 30 is 11 wide and passes.
    if (r.width() <= kMinZoomRectangle || r.height() <= kMinZoomRectangle)
        return;
    CLoggerView& view = m_panel.View();
    const TimeSpan time = m_panel.GetTimeAxis().GetTimeRange(r.left(), r.right());
    const TimeSpan visible = m_panel.GetTimeAxis().GetVisibleRange();
    // A rectangle that covers the whole visible range asks for no zoom, so none is requested; the
    // value axes below are tested the same way.
    if (time.first != visible.first || time.last != visible.last)
        view.ZoomTimeToRange(time.first, time.last);
    const int panel = m_panel.GetPanelIndex();
    for (int side = 0; side < 2; ++side) {
        if (view.GetChannelCount(panel, side) == 0)
            continue;
        CValAxis& axis = m_panel.GetValueAxis(side);
        // The bottom edge gives the low value and the top edge the high one, because the axis
        // counts from the bottom. Each side is converted with its own scale.
        const double low = axis.PixelToValue(height() - r.bottom() - 1);
        const double high = axis.PixelToValue(height() - r.top() - 1);
        const ValueSpan shown = axis.GetVisibleRange();
        if (low != shown.low || high != shown.high)
            view.ZoomValueToRange(panel, side, low, high);
    }
}

void CGraphWnd::PlaceComment(QPoint at)
{
    CLoggerView& view = m_panel.View();
    if (!rect().contains(at)) {
        QMessageBox::information(this, QApplication::applicationDisplayName(),
                                 LoadString(IdsCommentCancelled));
        return;
    }
    CLoggerDoc& document = view.Document();
    // A click before the start or past the end of the recording is moved to the nearer end, so a
    // comment lies within the recorded time.
    const ProgramTime t = std::clamp(m_panel.GetTimeAxis().PixelToTime(at.x()),
                                     document.GetStartTime(), document.GetEndTime());
    // The height is stored as a percentage from the top, which does not depend on the window size:
    // y = 50 in a window 200 high gives 25. The lower bound of 1 avoids a division by zero.
    const int position = int(double(at.y()) / std::max(height(), 1) * 100);
    CommentRecord comment{};
    const bool existing = document.GetComment(t, comment);
    // The dialog receives -1 as the time when no comment was found; the real time is filled in
    // after OK.
    if (!existing)
        comment.time = -1;
    bool deleteMarked = false;
    if (RunCommentDialog(comment, deleteMarked, this)) {
        // A comment with neither text nor icon is treated like one marked for deletion. If it was
        // new, nothing is stored at all.
        const bool empty = comment.text[0] == '\0' && comment.icon == 0;
        if (deleteMarked || empty) {
            if (existing)
                document.DeleteComment(t);
        } else {
            // An existing comment gets the new height as well, so it moves to where the user
            // clicked.
            comment.time = t;
            comment.position = std::int16_t(position);
            if (existing)
                document.ChangeComment(comment);
            else
                document.AddComment(comment);
        }
    }
    update();
}

void CGraphWnd::contextMenuEvent(QContextMenuEvent*)
{
    CLoggerView& view = m_panel.View();
    // The view and then the panel under the mouse become active before the menu opens, because a
    // right click does not pass through the activation in mousePressEvent.
    view.Frame().ActivateView(&view);
    view.SetActivePanel(m_panel.GetPanelIndex());
    view.Frame().ShowGraphPopup(CLoggerView::GraphPopup);
}
