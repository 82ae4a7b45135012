// The view of a recording document: up to ten panels one above the other, a scroll bar left
// and right of each for its value axes and one for the shared time axis. It decides which
// channels each axis shows (through the view arrangement), applies the zoom, scroll and
// comment commands, follows a growing recording, prints its panels, and keeps its whole
// arrangement in a layout record that the document stores.
#pragma once

#include "graph/TimeAxis.h"
#include "graph/ViewArrangement.h"
#include "graph/ViewLayout.h"
#include "graph/ui/PlotPainter.h"

#include <QFont>
#include <QWidget>
#include <array>
#include <memory>

class CAdvScrollBar;
class CAxisWnd;
class CChannelConfig;
class CLoggerDoc;
class QPrinter;

// What the view asks of the main window.
class IViewFrame
{
public:
    virtual ~IViewFrame() = default;
    // The status bar's panes of the graph: 1 time, 2 left value, 3 right value.
    virtual void ShowGraphStatus(int pane, const QString& text) = 0;
    // Opens popup `index` of the context-menu resource at the mouse position; its commands
    // come back to the view through the frame.
    virtual void ShowGraphPopup(int index) = 0;
    // Makes the window holding `view` the active document window.
    virtual void ActivateView(QWidget* view) = 0;
    // A print preview takes the whole window: the frame hides its bars while it is shown.
    virtual void SetPreviewMode(bool previewing) = 0;
};

class CLoggerView : public QWidget
{
    Q_OBJECT

public:
    // The view commands (menu ids).
    enum Command
    {
        NextComment = 32784,
        PreviousComment = 32785,
        Format = 32786,
        Comment = 32788,
        ZoomAndRange = 32789,
        ZoomTimeIn = 32790,
        ZoomTimeMax = 32791,
        ZoomTimeMedium = 32792,
        ZoomTimeMin = 32793,
        ZoomTimeOut = 32794,
        ZoomLeftIn = 32795,
        ZoomLeftMax = 32796,
        ZoomLeftMedium = 32797,
        ZoomLeftMin = 32798,
        ZoomLeftAuto = 32799,
        ZoomLeftOut = 32800,
        ZoomRightIn = 32801,
        ZoomRightMax = 32802,
        ZoomRightMedium = 32803,
        ZoomRightMin = 32804,
        ZoomRightAuto = 32805,
        ZoomRightOut = 32806,
        Print = 57607,
        PrintDirect = 57608,
        PrintPreview = 57609,
    };
    // The context menus of the panels, by position in the context-menu resource.
    enum Popup
    {
        AxisLeftPopup = 2,
        AxisRightPopup = 3,
        AxisBottomPopup = 4,
        AxisTopPopup = 5,
        GraphPopup = 6,
    };

    CLoggerView(CLoggerDoc& document, IViewFrame& frame, QWidget* parent = nullptr);
    ~CLoggerView() override;

    // Restores layout record n of the document (the default record for any other n) and
    // builds the panels; `placement` receives the frame placement to apply, clamped into
    // `mdiClient`, and the answer says whether there is one.
    bool InitialUpdate(int layoutNumber, QSize mdiClient, FramePlacement& placement);
    // The arrangement with the visible ranges as they are now, for the document to store.
    ViewLayout SaveLayout() const;

    CLoggerDoc& Document() const { return m_document; }
    CTimeAxis& GetTimeAxis() { return m_timeAxis; }
    const CTimeAxis& GetTimeAxis() const { return m_timeAxis; }
    CAxisWnd* GetPanelWindow(int i) const;
    int GetPanelCount() const { return m_layout.panelCount; }
    int GetActivePanel() const { return m_layout.activePanel; }
    // Whether panel i draws its frame and ticks in the active colours: the active panel on
    // screen; a picture or a printed page has no active panel.
    bool IsHighlighted(int i) const { return !m_rendering && i == m_layout.activePanel; }
    void SetActivePanel(int i);
    const ViewLayout& Layout() const { return m_layout; }
    // No panel shows a channel: the plot says how to add one (and is drawn whole, not scrolled).
    bool ShowsNoChannel() const;
    // The panel's channels as the plot drawing takes them.
    PlotPanel GetPlotPanel(int panel) const;
    int GetChannelCount(int panel, int side) const;
    int GetChannel(int panel, int side, int i) const;
    QString GetChannelName(int panel, int side, int i) const;
    QString GetAxisUnitText(int panel, int side) const;
    bool IsGridOn(int k) const;
    bool IsAtEnd() const;
    bool IsAtStart() const;
    CPlotPainter& Painter() { return m_painter; }

    const QFont& ScaleFont() const { return m_scaleFont; }
    const QFont& UnitFont() const { return m_unitFont; }
    const QFont& NameFont() const { return m_nameFont; }

    // Commands: whether one is enabled now, and carrying it out.
    bool IsCommandEnabled(int command) const;
    void OnCommand(int command);
    // A channel tile of the current data bar was clicked.
    void ToggleDataBarChannel(const CChannelConfig& global, int slot);
    // Shows channel `ch` of the document where the view puts a new channel, or takes it away.
    void ToggleChannel(int ch);
    // Rebuilds the panels from an arrangement edited in the Axis Assignment and Format dialog:
    // as many panels as have an axis from the bottom up, their flags, lists and grids.
    void ApplyFormat(const ViewLayout& edited);
    // A hint of the document (CLoggerDoc::Hint).
    void OnUpdate(int hint);

    void ZoomTime(int command);
    void ZoomValue(int command, int side, int panel);
    // The range zooms of a dragged rectangle.
    void ZoomTimeToRange(ProgramTime t1, ProgramTime t2);
    void ZoomValueToRange(int panel, int side, double low, double high);
    // The span Auto would show on that axis now: its channels' data in the visible time.
    ValueSpan GetAutoRange(int panel, int side) const;
    // One line of a scroll bar, as a wheel notch over a panel scrolls.
    void ScrollTimeByLine(int lines);
    void ScrollValueByLine(int panel, int side, int lines);
    // Updates the scroll bars `bars` names (LeftSide or RightSide of `panel`, TimeSide, both
    // sides of `panel`, or every bar) from their axes; `toEnd` first scrolls the time axis to
    // its end.
    void UpdateScrollBars(int panel, int bars, bool toEnd);
    // Shows `text` in status pane `pane` of the frame (1 time, 2 left value, 3 right value).
    void ShowStatusText(int pane, const QString& text);
    void ClearStatus();
    IViewFrame& Frame() const { return m_frame; }

    // Draws every panel onto `painter` as they are laid out on screen, fitted into `target`
    // (a printer page, a picture): the print and the headless plot use this.
    void Render(QPainter& painter, const QRect& target, bool printer);
    // The system's print dialog (which also prints into a PDF file), or a preview.
    void PrintWithDialog(bool preview);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void CreatePanelWindow(int panel);
    void LayOutView();
    void ApplyChanges(const ViewChanges& changes);
    void ApplyAxisUpdate(int panel, int side, const AxisUpdate& update);
    void ApplyTimeZoom(ZoomCommand zoom, ProgramTime t1, ProgramTime t2);
    void AfterValueZoom(int panel, int side);
    void ScrollBarBy(CAdvScrollBar* bar, int lines);
    void ZoomAuto(int panel, int side);
    void OnScroll(int controlId, int position);
    void FollowNewSample();
    void GoToComment(bool next);
    void RepaintAll();

    CLoggerDoc& m_document;
    IViewFrame& m_frame;
    ViewLayout m_layout;
    std::unique_ptr<IViewChannels> m_channels;
    CTimeAxis m_timeAxis;
    std::array<CAxisWnd*, MaxPanels> m_panels{};
    std::array<CAdvScrollBar*, MaxPanels> m_leftBars{};
    std::array<CAdvScrollBar*, MaxPanels> m_rightBars{};
    CAdvScrollBar* m_timeBar = nullptr;
    CPlotPainter m_painter;
    QFont m_scaleFont;
    QFont m_unitFont;
    QFont m_nameFont;
    QRect m_printPlot;
    bool m_previewing = false;
    bool m_rendering = false; // Render draws a picture or a page
};
