// One panel of a recording view: the frame around its plot, the left and right value scales,
// the strip above the plot with the units and channel names and, in the bottom panel, the
// time scale. It owns the panel's two value axes and its plot window.
#pragma once

#include "graph/ValAxis.h"
#include "graph/ui/GraphWnd.h"

#include <QRect>
#include <QWidget>

class CLoggerView;
class CTimeAxis;

class CAxisWnd : public QWidget
{
    Q_OBJECT

public:
    // The strips InvalidateStrip repaints.
    enum Strip
    {
        LeftStrip = 0,
        RightStrip = 1,
        BottomStrip = 2,
        TopStrip = 4,
    };
    // Height of the time scale below the bottom panel's plot, and the margin of the others.
    static constexpr int kTimeScaleMargin = 42;
    static constexpr int kPanelMargin = 4;
    static constexpr int kPlotTop = 23;

    CAxisWnd(CLoggerView& view, int panelIndex, QWidget* parent);

    void SetPanelIndex(int i);
    int GetPanelIndex() const { return m_panelIndex; }
    CValAxis& GetValueAxis(int side) { return side == 0 ? m_leftAxis : m_rightAxis; }
    const CValAxis& GetValueAxis(int side) const { return side == 0 ? m_leftAxis : m_rightAxis; }
    const CTimeAxis& GetTimeAxis() const;
    CGraphWnd& Graph() { return *m_graph; }
    CLoggerView& View() const { return m_view; }

    int BottomMargin() const;

    void InvalidateStrip(int strip);
    // Redraws the frame and the short ticks in the active or inactive colours.
    void DrawTicksOnly();
    // After a scroll of the time axis (TimeSide) or of a value axis (LeftSide, RightSide).
    void ScrollContents(int pixels, int side);
    // Lays the panel out for its size: time axis width, centred plot, rectangles, axis heights.
    void LayOut();

    // Draws the panel (everything but the plot) onto any painter: the screen, a printer page or
    // an image. `update` is in panel coordinates; y0 shifts the output down.
    void Draw(QPainter& painter, const QRect& update, int y0, bool printer);
    // Handles a wheel notch over the panel (the view routes it here); false when not handled.
    bool HandleWheel(QPoint position, int delta, bool control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DrawTopStrip(QPainter& painter, int y0);
    void DrawFrame(QPainter& painter, int y0, bool printer, bool active);

    CLoggerView& m_view;
    int m_panelIndex;
    CValAxis m_leftAxis{true};
    CValAxis m_rightAxis{false};
    CGraphWnd* m_graph;
    QRect m_frameRect;
    QRect m_leftStrip;
    QRect m_rightStrip;
    QRect m_bottomStrip;
    QRect m_topStrip;
    int m_leftWidth = 60;
    int m_rightWidth = 60;
};
