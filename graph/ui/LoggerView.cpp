// The recording view: panels, scroll bars, commands, document hints; see LoggerView.h.
#include "graph/ui/LoggerView.h"

#include "channels/ChanConf.h"
#include "graph/ColourSettings.h"
#include "graph/ui/AxisWnd.h"
#include "graph/ui/FormatDialog.h"
#include "graph/ui/PaletteSystemColours.h"
#include "graph/ui/ZoomSheet.h"
#include "recording/LoggerDoc.h"
#include "shell/ui/AdvScrollBar.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopedValueRollback>
#include <QStyle>
#include <vector>

// How the view follows a growing recording and where its time scale lies on the screen, for
// watching the program from a terminal: QT_LOGGING_RULES="sylmo.graph.debug=true".
Q_LOGGING_CATEGORY(lcGraph, "sylmo.graph", QtWarningMsg)

namespace {

// The three id ranges must not overlap, because OnScroll tells the bars apart by number alone.
// Left bars count from 1 and right bars from 11, so there is room for at most ten panels before
// the left range runs into the right one, and the right range into the time bar's 21.
constexpr int kTimeBarId = 21;
constexpr int kFirstLeftBarId = 1;
constexpr int kFirstRightBarId = 11;
constexpr int kFirstPanelId = 22;
// UpdateScrollBars beyond one side: both value-axis bars of a panel, or every bar of the view.
constexpr int kScrollBoth = 3;
// These two share one parameter with LeftSide, RightSide and TimeSide, so their values must stay
// different from all three.
constexpr int kScrollAll = 4;

// The three scale fonts: height 14, default weight, a sans-serif face.
QFont ScaleFontOfHeight(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

// Ties a command of the view to the zoom step that an axis understands and to the axis it is meant
// for. A negative side is the test for the time axis throughout the view.
struct ZoomMapping
{
    int command;
    ZoomCommand zoom;
    int side; // -1 time axis
};

// The two Auto rows carry ZoomRange, which ZoomValue does not pass to the axis but turns into a
// fit to the data. No time row uses ZoomRange; a time range comes in through ZoomTimeToRange with
// its two ends.
constexpr ZoomMapping kZooms[] = {
    {CLoggerView::ZoomTimeIn, ZoomCommand::ZoomIn, -1},
    {CLoggerView::ZoomTimeOut, ZoomCommand::ZoomOut, -1},
    {CLoggerView::ZoomTimeMax, ZoomCommand::ZoomMax, -1},
    {CLoggerView::ZoomTimeMin, ZoomCommand::ZoomMin, -1},
    {CLoggerView::ZoomTimeMedium, ZoomCommand::ZoomMedium, -1},
    {CLoggerView::ZoomLeftIn, ZoomCommand::ZoomIn, LeftSide},
    {CLoggerView::ZoomLeftOut, ZoomCommand::ZoomOut, LeftSide},
    {CLoggerView::ZoomLeftMax, ZoomCommand::ZoomMax, LeftSide},
    {CLoggerView::ZoomLeftMin, ZoomCommand::ZoomMin, LeftSide},
    {CLoggerView::ZoomLeftMedium, ZoomCommand::ZoomMedium, LeftSide},
    {CLoggerView::ZoomLeftAuto, ZoomCommand::ZoomRange, LeftSide},
    {CLoggerView::ZoomRightIn, ZoomCommand::ZoomIn, RightSide},
    {CLoggerView::ZoomRightOut, ZoomCommand::ZoomOut, RightSide},
    {CLoggerView::ZoomRightMax, ZoomCommand::ZoomMax, RightSide},
    {CLoggerView::ZoomRightMin, ZoomCommand::ZoomMin, RightSide},
    {CLoggerView::ZoomRightMedium, ZoomCommand::ZoomMedium, RightSide},
    {CLoggerView::ZoomRightAuto, ZoomCommand::ZoomRange, RightSide},
};

// Doubles as the test for a zoom command: null means that the command is something else, and
// IsCommandEnabled and OnCommand then go on to their own switch.
const ZoomMapping* FindZoom(int command)
{
    for (const ZoomMapping& zoom : kZooms)
        if (zoom.command == command)
            return &zoom;
    return nullptr;
}

// The largest position of a scroll state: the first division of the last page.
int LastPosition(const ScrollState& state)
{
    // Divisions 0 to 99 with a page of 10 give 99 - 10 + 1 = 90, so the last page shows 90 to 99.
    // When the page is larger than the range, say 10 over 0 to 4, the result would be -5 and the
    // minimum is taken instead: there is nothing to scroll.
    return std::max(state.minimum, state.maximum - state.page + 1);
}

} // namespace

// Creates the scroll bars of all possible panels at once, but the window of panel 0 only;
// CreatePanelWindow adds the others as the layout needs them. Windows and bars are children of
// this widget, so Qt deletes those that are still there along with it.
CLoggerView::CLoggerView(CLoggerDoc& document, IViewFrame& frame, QWidget* parent)
    : QWidget(parent), m_document(document), m_frame(frame),
      m_channels(std::make_unique<CConfigViewChannels>(document.GetChannelConfig())),
      m_scaleFont(ScaleFontOfHeight(14)), m_unitFont(ScaleFontOfHeight(14)),
      m_nameFont(ScaleFontOfHeight(14))
{
    setObjectName(QStringLiteral("LoggerView"));
    setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < MaxPanels; ++i) {
        m_leftBars[std::size_t(i)] = new CAdvScrollBar(Qt::Vertical, this);
        m_rightBars[std::size_t(i)] = new CAdvScrollBar(Qt::Vertical, this);
        const std::pair<CAdvScrollBar*, int> bars[] = {
            {m_leftBars[std::size_t(i)], kFirstLeftBarId + i},
            {m_rightBars[std::size_t(i)], kFirstRightBarId + i}};
        for (const auto& [bar, id] : bars) {
            bar->setObjectName(QStringLiteral("c%1").arg(id));
            bar->SetMode(true, true);
            bar->SetRange(0, 5);
            // Only panel 0 has a window at this point; the bars of the others wait hidden until
            // their panel is created.
            bar->setVisible(i == 0);
            connect(bar, &CAdvScrollBar::ScrollChanged, this, &CLoggerView::OnScroll);
        }
    }
    m_timeBar = new CAdvScrollBar(Qt::Horizontal, this);
    m_timeBar->setObjectName(QStringLiteral("c%1").arg(kTimeBarId));
    m_timeBar->SetMode(true, false);
    connect(m_timeBar, &CAdvScrollBar::ScrollChanged, this, &CLoggerView::OnScroll);
    // Panel 0 has to exist from here on: the comment command and the following of new samples use
    // it without asking, and no later step removes it.
    CreatePanelWindow(0);
}

CLoggerView::~CLoggerView() = default;

// Null stands both for an index out of range and for a slot without a window, so callers may pass
// a stale or negative index, as SetActivePanel does with the former active panel.
CAxisWnd* CLoggerView::GetPanelWindow(int i) const
{
    return i >= 0 && i < MaxPanels ? m_panels[std::size_t(i)] : nullptr;
}

void CLoggerView::CreatePanelWindow(int panel)
{
    // An occupied slot is left alone, so callers can simply run this for every panel up to the
    // wanted count.
    if (m_panels[std::size_t(panel)] != nullptr)
        return;
    auto* window = new CAxisWnd(*this, panel, this);
    window->setObjectName(QStringLiteral("Axis%1").arg(kFirstPanelId + panel));
    m_panels[std::size_t(panel)] = window;
    window->show();
    m_leftBars[std::size_t(panel)]->show();
    m_rightBars[std::size_t(panel)]->show();
}

// Brings a stored layout onto the screen in a fixed order. Windows come first and get their sizes,
// then the time axis gets the document's range, and only then are the value axes restored, because
// fitting them to the data reads the visible time. The return value says whether the caller is to
// apply `placement`, which is filled in either way.
bool CLoggerView::InitialUpdate(int layoutNumber, QSize mdiClient, FramePlacement& placement)
{
    GetLayout(m_document.Layouts(), layoutNumber, m_layout);
    CViewArrangement arrangement(m_layout, *m_channels);
    bool applyPlacement = false;
    // Restore hands back the steps for the windows and axes; they are held until the panels exist
    // and the time axis is set, and carried out by ApplyChanges below.
    const ViewChanges restored = arrangement.Restore(mdiClient, applyPlacement);
    placement = m_layout.placement;
    for (int i = 0; i < m_layout.panelCount; ++i)
        CreatePanelWindow(i);
    LayOutView();
    m_timeAxis.SetRange(m_document.GetStartTime(), m_document.GetEndTime(),
                        m_document.GetCurrentInterval());
    // A zero at either end counts as no saved range, and the time axis then stays as SetRange left
    // it.
    if (m_layout.savedStart != 0 && m_layout.savedEnd != 0)
        m_timeAxis.ZoomToRange(m_layout.savedStart, m_layout.savedEnd);
    ApplyChanges(restored);
    const int active = m_layout.activePanel;
    // SetActivePanel returns early when the index does not change. With -1 in place the restored
    // panel always counts as a change, is checked against the panel count and draws its ticks as
    // the active one.
    m_layout.activePanel = -1;
    SetActivePanel(active);
    LayOutView();
    // A layout saved while the view stood at the end opens at the end of the recording as it is
    // now, even if the saved time range lies further back.
    UpdateScrollBars(0, TimeSide, m_layout.followEnd != 0);
    return applyPlacement;
}

// The stored layout does not track scrolling and zooming; those live in the axes. The copy is
// therefore completed here with the visible ranges and the position at the end, the same fields
// that InitialUpdate starts from, while m_layout itself stays unchanged.
ViewLayout CLoggerView::SaveLayout() const
{
    ViewLayout layout = m_layout;
    const TimeSpan visible = m_timeAxis.GetVisibleRange();
    layout.savedStart = visible.first;
    layout.savedEnd = visible.last;
    for (int i = 0; i < m_layout.panelCount; ++i)
        for (int side = 0; side < 2; ++side) {
            const ValueSpan span = m_panels[std::size_t(i)]->GetValueAxis(side).GetVisibleRange();
            layout.savedLow[i][side] = span.low;
            layout.savedHigh[i][side] = span.high;
        }
    layout.followEnd = IsAtEnd() ? 1 : 0;
    return layout;
}

PlotPanel CLoggerView::GetPlotPanel(int panel) const
{
    PlotPanel plot;
    // An index out of range yields a PlotPanel as its default constructor leaves it.
    if (panel < 0 || panel >= m_layout.panelCount)
        return plot;
    for (int side = 0; side < 2; ++side) {
        PlotAxisChannels& axis = plot.sides[side];
        axis.count = m_layout.channelCount[panel][side];
        for (int i = 0; i < axis.count; ++i) {
            axis.channels[i] = m_layout.channel[panel][side][i];
            axis.showLowerLimit[i] = m_layout.showLowerLimitLine[panel][side][i] != 0;
            axis.showUpperLimit[i] = m_layout.showUpperLimitLine[panel][side][i] != 0;
        }
    }
    return plot;
}

int CLoggerView::GetChannelCount(int panel, int side) const
{
    if (panel < 0 || panel >= m_layout.panelCount || side < 0 || side > 1)
        return 0;
    return m_layout.channelCount[panel][side];
}

int CLoggerView::GetChannel(int panel, int side, int i) const
{
    // GetChannelCount answers 0 for a wrong panel or side, so this single test guards all three
    // indexes before the array is read.
    if (i < 0 || i >= GetChannelCount(panel, side))
        return -1;
    return m_layout.channel[panel][side][i];
}

QString CLoggerView::GetChannelName(int panel, int side, int i) const
{
    const int ch = GetChannel(panel, side, i);
    return ch < 0 ? QString() : m_channels->GetChannelName(ch);
}

QString CLoggerView::GetAxisUnitText(int panel, int side) const
{
    // The first channel speaks for the whole axis: a unit symbol V gives the text [V], and an axis
    // without channels gives an empty text.
    const int ch = GetChannel(panel, side, 0);
    return ch < 0 ? QString() : u'[' + m_channels->GetUnitSymbol(ch) + u']';
}

bool CLoggerView::ShowsNoChannel() const
{
    for (int i = 0; i < m_layout.panelCount; ++i)
        if (GetChannelCount(i, LeftSide) > 0 || GetChannelCount(i, RightSide) > 0)
            return false;
    return true;
}

bool CLoggerView::IsGridOn(int k) const
{
    return k >= 0 && k < GridCount && m_layout.grid[k] != 0;
}

bool CLoggerView::IsAtEnd() const
{
    const ScrollState state = m_timeAxis.GetScrollInfo();
    // When the whole recording fits on one page the last position equals the minimum, so the view
    // then counts as being at the end and goes on following new samples.
    return state.position >= LastPosition(state);
}

bool CLoggerView::IsAtStart() const
{
    return m_timeAxis.GetScrollInfo().position <= 0;
}

void CLoggerView::SetActivePanel(int i)
{
    // Any index outside the current panels falls back to panel 0, so a saved or outdated number
    // cannot select a missing window.
    if (i < 0 || i >= MaxPanels || i >= m_layout.panelCount)
        i = 0;
    if (i == m_layout.activePanel)
        return;
    const int old = m_layout.activePanel;
    // The new index is stored before either panel draws, so that a panel asking which one is
    // active while drawing its ticks gets the new answer.
    m_layout.activePanel = i;
    if (CAxisWnd* panel = GetPanelWindow(old))
        panel->DrawTicksOnly();
    m_panels[std::size_t(i)]->DrawTicksOnly();
}

void CLoggerView::LayOutView()
{
    // While the print preview is open the geometry stays frozen, since Render works from
    // m_printPlot and from the positions of the panels. PrintWithDialog calls this method once
    // more after the preview has closed.
    if (m_previewing)
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The leading colons select the free function that computes the rectangles; without them the
    // name would find this method.
    const ViewGeometry geometry = ::LayOutView(size(), extent, extent, m_layout.panelCount);
    for (int i = 0; i < MaxPanels; ++i) {
        const bool shown = i < geometry.panelCount && m_panels[std::size_t(i)] != nullptr;
        m_leftBars[std::size_t(i)]->setVisible(shown);
        m_rightBars[std::size_t(i)]->setVisible(shown);
        if (!shown)
            continue;
        const PanelGeometry& panel = geometry.panels[std::size_t(i)];
        m_panels[std::size_t(i)]->setGeometry(panel.window);
        // A hidden view (a picture drawn without a screen) gets no resize events.
        m_panels[std::size_t(i)]->LayOut();
        m_leftBars[std::size_t(i)]->setGeometry(panel.leftScrollBar);
        m_rightBars[std::size_t(i)]->setGeometry(panel.rightScrollBar);
    }
    m_timeBar->setGeometry(geometry.timeScrollBar);
    m_printPlot = geometry.printPlot;

    // The bars come after the panels, so that they read their pages and positions from axes that
    // already have the new size.
    UpdateScrollBars(0, kScrollAll, false);
    ClearStatus();
    update();
}

void CLoggerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutView();
}

void CLoggerView::paintEvent(QPaintEvent*)
{
    // The corners between the scroll bars.
    QPainter painter(this);
    painter.fillRect(rect(), ColourOf(ColourObject::GraphBetweenScrollBars));
}

// `bars` picks what is refreshed: one side of `panel`, both its sides, the time bar, or
// everything. `panel` counts for the value axes only and is ignored for the time bar and for
// kScrollAll. The bars merely copy the state of the axes; an axis is moved here only when `toEnd`
// asks for it, and that is the time axis alone.
void CLoggerView::UpdateScrollBars(int panel, int bars, bool toEnd)
{
    if (bars == TimeSide || bars == kScrollAll) {
        ScrollState state = m_timeAxis.GetScrollInfo();
        // SetScrollPos reports by how much it moved, and the panels are repainted only if it did.
        if (toEnd && m_timeAxis.SetScrollPos(LastPosition(state)) != 0)
            for (int i = 0; i < m_layout.panelCount; ++i)
                m_panels[std::size_t(i)]->update();
        // Read again because the scroll to the end may just have changed the position; the first
        // copy would put the bar back at the old place.
        state = m_timeAxis.GetScrollInfo();
        m_timeBar->SetRange(state.minimum, state.maximum);
        m_timeBar->SetPage(state.page);
        m_timeBar->SetPos(state.position);
    }
    const int first = bars == kScrollAll ? 0 : panel;
    const int last = bars == kScrollAll ? m_layout.panelCount - 1 : panel;
    for (int p = std::max(first, 0); p <= last && p < m_layout.panelCount; ++p) {
        for (int side = 0; side < 2; ++side) {
            if (bars != side && bars != kScrollBoth && bars != kScrollAll)
                continue;
            CAdvScrollBar* bar = (side == 0 ? m_leftBars : m_rightBars)[std::size_t(p)];
            if (m_layout.channelCount[p][side] == 0 || m_panels[std::size_t(p)] == nullptr) {
                // An axis without channels gets a range of one position that fills its page, so
                // the bar has nowhere to go: the last position is 0 - 1 + 1 = 0.
                bar->SetRange(0, 0);
                bar->SetPage(1);
                bar->SetPos(0);
                bar->setEnabled(false);
                continue;
            }
            const ScrollState state = m_panels[std::size_t(p)]->GetValueAxis(side).GetScrollInfo();
            bar->SetRange(state.minimum, state.maximum);
            bar->SetPage(state.page);
            bar->SetPos(state.position);
            bar->setEnabled(true);
        }
    }
}

// Takes a moved bar back to its axis by the control id: 21 is the time bar, 2 the left bar of
// panel 1, and 12 the right bar of panel 1. The axis is moved first and returns the shift it
// really made; the windows then scroll by that shift. The time axis is shared, so its shift goes
// to every panel.
void CLoggerView::OnScroll(int controlId, int position)
{
    if (controlId == kTimeBarId) {
        const int shift = m_timeAxis.SetScrollPos(position);
        if (shift != 0)
            for (int i = 0; i < m_layout.panelCount; ++i)
                m_panels[std::size_t(i)]->ScrollContents(shift, TimeSide);
        return;
    }
    const bool left = controlId >= kFirstLeftBarId && controlId < kFirstLeftBarId + MaxPanels;
    const int panel = left ? controlId - kFirstLeftBarId : controlId - kFirstRightBarId;
    const int side = left ? LeftSide : RightSide;
    // An id that belongs to no bar ends up here with a negative or too large panel number and is
    // dropped.
    if (panel < 0 || panel >= m_layout.panelCount || m_layout.channelCount[panel][side] == 0)
        return;
    const int shift = m_panels[std::size_t(panel)]->GetValueAxis(side).SetScrollPos(position);
    if (shift != 0)
        m_panels[std::size_t(panel)]->ScrollContents(shift, side);
}

void CLoggerView::ShowStatusText(int pane, const QString& text)
{
    m_frame.ShowGraphStatus(pane, text);
}

void CLoggerView::ClearStatus()
{
    for (int pane = 1; pane <= 3; ++pane)
        m_frame.ShowGraphStatus(pane, QString());
}

// --- arrangement ---

void CLoggerView::ApplyAxisUpdate(int panel, int side, const AxisUpdate& update)
{
    // The order of the steps counts. Range and kind of scale are set first, because a zoom works
    // on top of them, and the scroll bar is refreshed last so that it shows the final state.
    CValAxis& axis = m_panels[std::size_t(panel)]->GetValueAxis(side);
    if (update.setRange)
        axis.SetRange(update.range.min, update.range.max, update.range.resolution);
    if (update.setLogarithmic)
        axis.SetLogarithmic(update.logarithmic);
    if (update.zoomAuto)
        ZoomAuto(panel, side);
    if (update.zoomToRange) {
        // A range that was never saved (a layout stored before the axis had channels) leaves
        // the axis to show its data.
        if (update.zoom.low == NoSavedValue || update.zoom.high == NoSavedValue)
            ZoomAuto(panel, side);
        else
            axis.ZoomToRange(update.zoom.low, update.zoom.high);
    }
    if (update.refreshScrollBar)
        UpdateScrollBars(panel, side, false);
}

void CLoggerView::ApplyChanges(const ViewChanges& changes)
{
    // Carries out in the windows what CViewArrangement decided for the layout. The steps run in
    // the given order, since a later one may need a window that an earlier one created, or an axis
    // that must be copied before its panel goes. No channel list is written here.
    for (const ViewStep& step : changes.steps) {
        switch (step.kind) {
        case ViewStep::Kind::AssignAxes:
            if (CAxisWnd* panel = GetPanelWindow(step.panel)) {
                for (int side = 0; side < 2; ++side)
                    ApplyAxisUpdate(step.panel, side, step.axes[std::size_t(side)]);
                ClearStatus();
                panel->update();
                panel->Graph().update();
            }
            break;
        case ViewStep::Kind::AddPanel:
            CreatePanelWindow(step.panel);
            // The new window gets its size at once, so that a following step sets up axes that
            // already know their length.
            LayOutView();
            break;
        case ViewStep::Kind::MoveAxis: {
            CAxisWnd* from = GetPanelWindow(step.panel);
            CAxisWnd* to = GetPanelWindow(step.toPanel);
            if (from == nullptr || to == nullptr)
                break;
            // The visible span is taken from the old axis, while range and scale come with the
            // step. The target needs its range before the zoom, as the span is applied within it.
            const ValueSpan visible = from->GetValueAxis(step.fromSide).GetVisibleRange();
            CValAxis& target = to->GetValueAxis(step.toSide);
            target.SetRange(step.range.min, step.range.max, step.range.resolution);
            target.SetLogarithmic(step.logarithmic);
            target.ZoomToRange(visible.low, visible.high);
            break;
        }
        case ViewStep::Kind::RemovePanel: {
            // Panel 0 is never removed, so the view keeps at least one window.
            if (step.panel <= 0 || step.panel >= MaxPanels || !m_panels[std::size_t(step.panel)])
                break;
            delete m_panels[std::size_t(step.panel)];
            // The windows above the gap move down one slot: after panel 1 of 0, 1, 2 is removed,
            // the former panel 2 sits in slot 1. The last slot is then cleared, or two slots could
            // hold the same window and it could be deleted twice. A later step's index refers to
            // the shifted array.
            for (int i = step.panel; i + 1 < MaxPanels; ++i)
                m_panels[std::size_t(i)] = m_panels[std::size_t(i + 1)];
            m_panels[MaxPanels - 1] = nullptr;
            break;
        }
        }
    }
    // The windows still carry the index they were created with, so after removals each is told its
    // new slot before the view is laid out and repainted. The active panel starts again at 0,
    // because the old number may now mean another panel or none.
    if (changes.compacted) {
        for (int i = 0; i < MaxPanels; ++i)
            if (m_panels[std::size_t(i)] != nullptr)
                m_panels[std::size_t(i)]->SetPanelIndex(i);
        m_layout.activePanel = 0;
        LayOutView();
        for (int i = 0; i < m_layout.panelCount; ++i)
            m_panels[std::size_t(i)]->update();
    }
    // Comes after the renumbering, so that the loop finds each window under the same index as its
    // channels in the layout.
    if (changes.zoomAllAuto)
        for (int i = 0; i < m_layout.panelCount; ++i)
            for (int side = 0; side < 2; ++side)
                if (m_layout.channelCount[i][side] > 0) {
                    ZoomAuto(i, side);
                    UpdateScrollBars(i, side, false);
                }
    if (changes.beep)
        QApplication::beep();
}

// Collects the lowest and highest value of each channel on the axis and passes them, together with
// the configured range of these channels, to AutoRange. A channel without data adds no entry.
// `panel` and `side` must be valid, as they address the channel list directly.
ValueSpan CLoggerView::GetAutoRange(int panel, int side) const
{
    const int count = GetChannelCount(panel, side);
    const std::span<const std::int32_t> list(m_layout.channel[panel][side], std::size_t(count));
    // Only the visible stretch of time counts, so the same axis can get a different range after
    // the time axis has been scrolled or zoomed.
    const TimeSpan visible = m_timeAxis.GetTimeRange(-1, -1);
    std::vector<DataExtremes> data;
    for (const std::int32_t ch : list) {
        // The document's extremes are already in the shown unit.
        double low = 0, high = 0;
        if (m_document.GetMinMax(ch, visible.first, visible.last, low, high))
            data.push_back({low, high});
    }
    return AutoRange(ConfiguredRange(*m_channels, list), data);
}

// Changes the axis only. Repainting and refreshing the scroll bar are left to the caller, which
// may have several axes to fit first.
void CLoggerView::ZoomAuto(int panel, int side)
{
    if (m_layout.channelCount[panel][side] == 0)
        return;
    const ValueSpan span = GetAutoRange(panel, side);
    m_panels[std::size_t(panel)]->GetValueAxis(side).ZoomToRange(span.low, span.high);
}

void CLoggerView::ToggleDataBarChannel(const CChannelConfig& global, int slot)
{
    // The arrangement lives for this one command. Its steps are carried out straight away, because
    // until then the windows do not match the layout.
    CViewArrangement arrangement(m_layout, *m_channels);
    ApplyChanges(arrangement.ToggleDataBarChannel(global, slot, !m_document.IsRecordingDoc()));
}

void CLoggerView::ToggleChannel(int ch)
{
    CViewArrangement arrangement(m_layout, *m_channels);
    ApplyChanges(arrangement.ToggleChannel(ch));
}

void CLoggerView::ApplyFormat(const ViewLayout& edited)
{
    // The lists are assigned without resetting their flags: the dialog gave a new axis its
    // defaults already, and what the user set there on top is kept.
    int count = 0;
    // Counts the filled panels from 0 up to the first one without channels: with 0 and 1 filled
    // and 2 empty the count is 2. An edit that leaves no channel at all gives 0, which is raised
    // to 1 so that panel 0 stays.
    while (count < MaxPanels &&
           (edited.channelCount[count][LeftSide] > 0 || edited.channelCount[count][RightSide] > 0))
        ++count;
    count = std::max(count, 1);
    if (count != m_layout.panelCount)
        m_layout.activePanel = 0;
    // Surplus windows are deleted and their slots cleared, so that CreatePanelWindow sees them as
    // free when a panel is added later.
    for (int i = count; i < MaxPanels; ++i) {
        delete m_panels[std::size_t(i)];
        m_panels[std::size_t(i)] = nullptr;
    }
    m_layout.panelCount = count;
    for (int i = 0; i < count; ++i)
        CreatePanelWindow(i);
    // The flags of all panels and sides lie one after another in memory, so each array is copied
    // in one run from its first element. This happens before the channel lists are assigned below,
    // which leaves the flags as they are.
    std::copy(&edited.logarithmic[0][0], &edited.logarithmic[0][0] + MaxPanels * 2,
              &m_layout.logarithmic[0][0]);
    const int flags = MaxPanels * 2 * MaxAxisChannels;
    std::copy(&edited.showUpperLimitLine[0][0][0], &edited.showUpperLimitLine[0][0][0] + flags,
              &m_layout.showUpperLimitLine[0][0][0]);
    std::copy(&edited.showLowerLimitLine[0][0][0], &edited.showLowerLimitLine[0][0][0] + flags,
              &m_layout.showLowerLimitLine[0][0][0]);
    // Gives every panel its final size before its axes receive their ranges. The second call
    // further down brings the scroll bars in line with the result.
    LayOutView();
    CViewArrangement arrangement(m_layout, *m_channels);
    for (int p = 0; p < count; ++p) {
        ViewChanges changes;
        changes.steps.push_back(arrangement.SetPanelAxes(
            p, edited.channelCount[p][LeftSide], edited.channelCount[p][RightSide],
            edited.channel[p][LeftSide], edited.channel[p][RightSide], false));
        ApplyChanges(changes);
        // The scale is set from the copied flags after the step has run, so the choice made in the
        // dialog has the last word.
        for (int side = 0; side < 2; ++side)
            if (m_layout.channelCount[p][side] > 0)
                m_panels[std::size_t(p)]->GetValueAxis(side).SetLogarithmic(
                    m_layout.logarithmic[p][side] != 0);
    }
    std::copy(std::begin(edited.grid), std::end(edited.grid), std::begin(m_layout.grid));
    LayOutView();
    RepaintAll();
}

// --- zoom ---

void CLoggerView::ZoomTime(int command)
{
    const ZoomMapping* zoom = FindZoom(command);
    // The zeros are mere placeholders: no time row of the table asks for ZoomRange, the one
    // command that comes with a range.
    if (zoom != nullptr && zoom->side < 0)
        ApplyTimeZoom(zoom->zoom, 0, 0);
}

void CLoggerView::ZoomTimeToRange(ProgramTime t1, ProgramTime t2)
{
    ApplyTimeZoom(ZoomCommand::ZoomRange, t1, t2);
}

void CLoggerView::ApplyTimeZoom(ZoomCommand zoom, ProgramTime t1, ProgramTime t2)
{
    // Must be read before the zoom, which may change it; the comparison below decides whether the
    // panels need a new layout.
    const int divisionWidth = m_timeAxis.GetDivisionWidth();
    if (!m_timeAxis.Zoom(zoom, t1, t2))
        return;
    if (divisionWidth != m_timeAxis.GetDivisionWidth()) {
        // The plot width follows the division width: the panels are laid out again and keep
        // the values they showed.
        std::array<std::array<ValueSpan, 2>, MaxPanels> ranges{};
        // All spans are saved before the first panel is laid out, and put back per panel right
        // after its LayOut.
        for (int i = 0; i < m_layout.panelCount; ++i)
            for (int side = 0; side < 2; ++side)
                ranges[std::size_t(i)][std::size_t(side)] =
                    m_panels[std::size_t(i)]->GetValueAxis(side).GetVisibleRange();
        for (int i = 0; i < m_layout.panelCount; ++i) {
            m_panels[std::size_t(i)]->LayOut();
            for (int side = 0; side < 2; ++side)
                m_panels[std::size_t(i)]->GetValueAxis(side).ZoomToRange(
                    ranges[std::size_t(i)][std::size_t(side)].low,
                    ranges[std::size_t(i)][std::size_t(side)].high);
        }
    }
    RepaintAll();
    UpdateScrollBars(0, TimeSide, false);
    ClearStatus();
}

void CLoggerView::ZoomValue(int command, int side, int panel)
{
    const ZoomMapping* zoom = FindZoom(command);
    // Only the kind of zoom is taken from the table; the axis is the one given by `side`. A time
    // command is ignored here.
    if (zoom == nullptr || zoom->side < 0)
        return;
    // -1 stands for the active panel. If that or any other index is out of range, panel 0 is made
    // active and zoomed instead.
    if (panel == -1)
        panel = m_layout.activePanel;
    if (panel < 0 || panel >= m_layout.panelCount) {
        SetActivePanel(0);
        panel = 0;
    }
    if (m_layout.channelCount[panel][side] == 0)
        return;
    CValAxis& axis = m_panels[std::size_t(panel)]->GetValueAxis(side);
    bool changed;
    // ZoomAuto does not report whether it changed anything, so the span and the step index are
    // compared before and after. Nothing is repainted if both are the same.
    if (zoom->zoom == ZoomCommand::ZoomRange) {
        const ValueSpan before = axis.GetVisibleRange();
        const int stepBefore = axis.GetStepIndex();
        ZoomAuto(panel, side);
        const ValueSpan after = axis.GetVisibleRange();
        changed = after.low != before.low || after.high != before.high ||
                  axis.GetStepIndex() != stepBefore;
    } else {
        changed = axis.Zoom(zoom->zoom);
    }
    if (changed)
        AfterValueZoom(panel, side);
}

void CLoggerView::ZoomValueToRange(int panel, int side, double low, double high)
{
    // A wrong panel or side also counts 0 channels, so this test guards the array access below as
    // well.
    if (GetChannelCount(panel, side) == 0)
        return;
    if (m_panels[std::size_t(panel)]->GetValueAxis(side).ZoomToRange(low, high))
        AfterValueZoom(panel, side);
}

// Repaints no more than a value zoom touches: the strip of this side and the plot with its curves.
// The status panes are cleared because a readout made on the old scale no longer fits.
void CLoggerView::AfterValueZoom(int panel, int side)
{
    CAxisWnd& window = *m_panels[std::size_t(panel)];
    window.InvalidateStrip(side);
    window.Graph().update();
    UpdateScrollBars(panel, side, false);
    ClearStatus();
}

void CLoggerView::ScrollTimeByLine(int lines)
{
    ScrollBarBy(m_timeBar, lines);
}

void CLoggerView::ScrollValueByLine(int panel, int side, int lines)
{
    if (GetChannelCount(panel, side) > 0)
        ScrollBarBy((side == LeftSide ? m_leftBars : m_rightBars)[std::size_t(panel)], lines);
}

// Moves a bar as if the user had done it. With a range of 0 to 99, a page of 10 and the position
// 88, five lines would lead to 93, which is cut to the last page at 90. OnScroll is called
// directly afterwards, so that the axis and the windows follow the bar.
void CLoggerView::ScrollBarBy(CAdvScrollBar* bar, int lines)
{
    const int last = std::max(bar->GetRangeMin(), bar->GetRangeMax() - bar->GetPage() + 1);
    const int position = std::clamp(bar->GetPos() + lines, bar->GetRangeMin(), last);
    if (position == bar->GetPos())
        return;
    bar->SetPos(position);
    OnScroll(bar->ControlId(), position);
}

// --- commands ---

bool CLoggerView::IsCommandEnabled(int command) const
{
    if (const ZoomMapping* zoom = FindZoom(command)) {
        if (zoom->side < 0)
            return m_timeAxis.CanZoom(zoom->zoom);
        const int panel = m_layout.activePanel;
        // Also covers an active panel that is out of range, since its count is 0.
        if (GetChannelCount(panel, zoom->side) == 0)
            return false;
        // Fitting to the data is offered whenever the axis has a channel; the other zooms depend
        // on whether the axis can still go that way.
        return zoom->zoom == ZoomCommand::ZoomRange ||
               m_panels[std::size_t(panel)]->GetValueAxis(zoom->side).CanZoom(zoom->zoom);
    }
    switch (command) {
    case Comment:
    case Print:
    case PrintDirect:
    case PrintPreview:
        return true;
    case NextComment: {
        // A next comment counts only if it lies after the centre of the view and there is still
        // room to scroll. GoToComment applies the same conditions, with the centre as its starting
        // point.
        const ProgramTime next = m_document.GetNextCommentTime(m_timeAxis.GetCenterTime());
        return !IsAtEnd() && next > m_timeAxis.GetCenterTime();
    }
    case PreviousComment: {
        const ProgramTime previous = m_document.GetPrevCommentTime(m_timeAxis.GetCenterTime());
        return !IsAtStart() && previous >= 0 && previous < m_timeAxis.GetCenterTime();
    }
    case ZoomAndRange:
    case Format:
        return true;
    default:
        return false;
    }
}

void CLoggerView::OnCommand(int command)
{
    // Asked again here, so a command that arrives while it is disabled has no effect, whichever
    // way it was sent.
    if (!IsCommandEnabled(command))
        return;
    if (const ZoomMapping* zoom = FindZoom(command)) {
        if (zoom->side < 0)
            ZoomTime(command);
        else
            ZoomValue(command, zoom->side, -1);
        return;
    }
    switch (command) {
    case Comment:
        // Placement starts in the plot of panel 0, whichever panel is active.
        m_panels[0]->Graph().BeginCommentPlacement();
        break;
    case ZoomAndRange:
        RunZoomSheet(*this, this);
        break;
    case Format: {
        ViewLayout edited;
        // The dialog fills a separate layout, and ApplyFormat takes it over only if the dialog
        // returns true; otherwise `edited` is thrown away.
        if (RunFormatDialog(m_layout, *m_channels, edited, this))
            ApplyFormat(edited);
        break;
    }
    case NextComment:
        GoToComment(true);
        break;
    case PreviousComment:
        GoToComment(false);
        break;
    case Print:
    case PrintDirect:
        PrintWithDialog(false);
        break;
    case PrintPreview:
        PrintWithDialog(true);
        break;
    default:
        break;
    }
}

void CLoggerView::GoToComment(bool next)
{
    if (next ? IsAtEnd() : IsAtStart())
        return;
    const ProgramTime centre = m_timeAxis.GetCenterTime();
    const ProgramTime t =
        next ? m_document.GetNextCommentTime(centre) : m_document.GetPrevCommentTime(centre);
    // A negative time means that there is no such comment. One at the centre itself is refused
    // too, so the command leads strictly forwards or backwards.
    if (t < 0 || (next ? t <= centre : t >= centre))
        return;
    // If the time axis did not move, the picture and the bars are still right and nothing is
    // redrawn.
    if (!m_timeAxis.CenterOn(t))
        return;
    UpdateScrollBars(0, TimeSide, false);
    RepaintAll();
    ClearStatus();
}

void CLoggerView::RepaintAll()
{
    for (int i = 0; i < m_layout.panelCount; ++i) {
        m_panels[std::size_t(i)]->update();
        m_panels[std::size_t(i)]->Graph().update();
    }
}

// --- keys ---

bool CLoggerView::focusNextPrevChild(bool next)
{
    // Tab walks the panels, not the scroll bars.
    if (m_layout.panelCount > 1) {
        const int count = m_layout.panelCount;
        const int active = m_layout.activePanel;
        // Panels are numbered from the bottom up, so Tab goes down the screen: with three panels
        // from 2 to 1 to 0 and then back to 2. Adding count - 1 instead of subtracting 1 keeps the
        // remainder from becoming negative at panel 0.
        SetActivePanel(next ? (active + count - 1) % count : (active + 1) % count);
    }
    // Reported as handled even with a single panel, so Tab never takes the focus out of the view.
    return true;
}

void CLoggerView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape sets the cancel flag in the document's copy state and goes no further; all other
        // keys get the default treatment.
        m_document.CopyState().SetCancel(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- document hints ---

void CLoggerView::OnUpdate(int hint)
{
    switch (hint) {
    case CLoggerDoc::HintEverything:
    case CLoggerDoc::HintCommentAdded:
    case CLoggerDoc::HintCommentChanged:
    case CLoggerDoc::HintCommentDeleted:
        RepaintAll();
        break;
    // The layout holds channel numbers whose configuration may have changed, so every panel is
    // assigned anew before the repaint.
    case CLoggerDoc::HintConfiguration: {
        CViewArrangement arrangement(m_layout, *m_channels);
        ApplyChanges(arrangement.ReassignAllPanels());
        RepaintAll();
        break;
    }
    case CLoggerDoc::HintWindowsRestored:
        UpdateScrollBars(0, TimeSide, true);
        break;
    case CLoggerDoc::HintSampleAppended:
        FollowNewSample();
        break;
    case CLoggerDoc::HintFilesChanged:
    case CLoggerDoc::HintDataImported:
    case CLoggerDoc::HintMinIntervalChanged: {
        // Must be asked before SetRange: with a longer recording the old position would no longer
        // be the last one, and the view would stop following.
        const bool atEnd = IsAtEnd();
        m_timeAxis.SetRange(m_document.GetStartTime(), m_document.GetEndTime(),
                            m_document.GetCurrentInterval());
        for (int i = 0; i < m_layout.panelCount; ++i)
            m_panels[std::size_t(i)]->LayOut();
        // Goes to the new end only if the view stood at the old one; otherwise the user's place in
        // the recording is kept.
        UpdateScrollBars(0, TimeSide, atEnd);
        RepaintAll();
        ClearStatus();
        break;
    }
    default:
        break;
    }
}

// Runs for each appended sample, so it redraws as little as it can. A view at the end moves on by
// whole divisions and shifts the existing picture; a view further back stays where it is.
void CLoggerView::FollowNewSample()
{
    // Taken before SetEnd, because the new end may move the last position past the current one.
    const bool following = IsAtEnd();
    const EndUpdate end = m_timeAxis.SetEnd(m_document.GetEndTime());
    // The position on the screen is worked out only when the debug category is switched on.
    if (lcGraph().isDebugEnabled()) {
        const CAxisWnd& bottom = *m_panels[0];
        const QPoint at =
            bottom.mapToGlobal(QPoint(0, bottom.height() - CAxisWnd::kTimeScaleMargin));
        qCDebug(lcGraph, "time scale at %d %d %d %d", at.x(), at.y(), bottom.width(),
                CAxisWnd::kTimeScaleMargin);
    }
    if (!following) {
        // The picture stays, but the recording has grown, so the bar still needs its new range.
        UpdateScrollBars(0, TimeSide, false);
        qCDebug(lcGraph, "follow: stays at division %d", m_timeAxis.GetScrollPos());
        return;
    }
    const int width = m_timeAxis.GetDivisionWidth();
    if (end.result > 0) {
        m_timeAxis.ScrollBy(end.result);
        // Divisions become pixels here: 2 divisions of 50 pixels move the picture 100 pixels to
        // the left.
        const int shift = end.result * width;
        for (int i = 0; i < m_layout.panelCount; ++i) {
            CGraphWnd& graph = m_panels[std::size_t(i)]->Graph();
            // Shifting pays only while enough of the old picture remains: with 10 visible
            // divisions up to 8 are shifted, and from 9 on the plot is redrawn. A view without
            // channels is redrawn as well, because its hint text would otherwise wander off with
            // the picture.
            if (end.result < m_timeAxis.GetVisibleDivisions() - 1 && !ShowsNoChannel())
                graph.scroll(-shift, 0);
            else
                graph.update();
        }
        // The time scale lies under panel 0, so only that window has to renew its bottom strip.
        m_panels[0]->InvalidateStrip(CAxisWnd::BottomStrip);
        UpdateScrollBars(0, TimeSide, true);
        ClearStatus();
        qCDebug(lcGraph, "follow: scrolled by %d division(s) to division %d", end.result,
                m_timeAxis.GetScrollPos());
    }
    // Reached with and without a scroll, since the newest division can gain data in place. From
    // division 7 at 50 pixels each, everything right of x = 350 is redrawn; a negative division is
    // taken as 0 and means the whole plot.
    const int dirty = std::max(0, end.firstDirtyDivision) * width;
    for (int i = 0; i < m_layout.panelCount; ++i) {
        CGraphWnd& graph = m_panels[std::size_t(i)]->Graph();
        graph.update(QRect(dirty, 0, graph.width() - dirty, graph.height()));
    }
}

// --- printing ---

void CLoggerView::Render(QPainter& painter, const QRect& target, bool printer)
{
    // The panel with the highest number is on top; its y becomes the zero line from which the
    // offsets of all panels are measured.
    const CAxisWnd* top = m_panels[std::size_t(m_layout.panelCount - 1)];
    if (top == nullptr || m_printPlot.isEmpty())
        return;
    painter.save();
    // The view's picture keeps its proportions when it and the page differ in orientation,
    // and fills the page when they agree.
    const bool viewTall = m_printPlot.height() > m_printPlot.width();
    const bool pageTall = target.height() > target.width();
    QRect viewport = target;
    if (viewTall != pageTall) {
        // The smaller of the two ratios lets the whole picture fit: a plot of 800 by 400 on a page
        // of 1000 by 2000 has ratios 1.25 and 5, and is drawn 1000 by 500 at the page's upper left
        // corner.
        const double scale = std::min(double(target.width()) / m_printPlot.width(),
                                      double(target.height()) / m_printPlot.height());
        viewport.setSize(
            QSize(int(m_printPlot.width() * scale), int(m_printPlot.height() * scale)));
    }
    painter.setViewport(viewport);
    // With window and viewport set, the panels draw in the same pixel coordinates as on the screen
    // and the painter scales them to the page.
    painter.setWindow(m_printPlot);
    // A picture has no active panel: every frame in the colours of a panel that is not active.
    const QScopedValueRollback<bool> rendering(m_rendering, true);
    const int topY = top->y();
    for (int i = m_layout.panelCount - 1; i >= 0; --i) {
        CAxisWnd& panel = *m_panels[std::size_t(i)];
        const int y0 = panel.y() - topY;
        panel.Draw(painter, panel.rect(), y0, printer);
        CGraphWnd& graph = panel.Graph();
        painter.save();
        // Keeps curves and lines inside their own plot. The save and restore around it end the
        // clipping before the next panel draws its frame.
        painter.setClipRect(QRect(graph.x(), y0 + graph.y(), graph.width(), graph.height()));
        graph.Draw(painter, graph.rect(), graph.x(), y0 + graph.y(), printer);
        painter.restore();
    }
    painter.restore();
}

void CLoggerView::PrintWithDialog(bool preview)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, 1);
    // Shared by both ways of printing. The preview may call it several times, each time with the
    // printer set up as the preview then wants it, so it reads the page size afresh from its
    // argument.
    const auto print = [this](QPrinter* target) {
        QPainter painter(target);
        // The painter's origin is the corner of the printable area.
        const QRect printable = target->pageLayout().paintRectPixels(target->resolution());
        if (painter.isActive())
            Render(painter, QRect(QPoint(0, 0), printable.size()), true);
    };
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, print);
        // Set before the frame changes to preview mode and cleared after it has changed back, so
        // the resizing in between does not disturb the layout being drawn. The LayOutView that
        // follows catches up with the final size.
        m_previewing = true;
        m_frame.SetPreviewMode(true);
        dialog.exec();
        m_frame.SetPreviewMode(false);
        m_previewing = false;
        LayOutView();
        return;
    }
    QPrintDialog dialog(&printer, this);
    // One page: no page range, no selection, no copies.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() == QDialog::Accepted)
        print(&printer);
}
