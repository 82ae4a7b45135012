// The plot of one panel: background, grid, limit lines, the curves of the panel's channels and
// the comments of the recording, drawn by the plot painter through this window's scale (the
// view's time axis and the panel's value axes). It also reads values out under the mouse,
// zooms to a dragged rectangle and places comments.
#pragma once

#include "graph/PlotScale.h"

#include <QPoint>
#include <QWidget>
#include <memory>

class CAxisWnd;
class QRubberBand;

class CGraphWnd : public QWidget, public IPlotScale
{
    Q_OBJECT

public:
    CGraphWnd(CAxisWnd& panel, QWidget* parent);
    ~CGraphWnd() override;

    // Draws the plot onto any painter; `update` is in plot coordinates, the offsets shift the
    // output (a printer page, the panels of a picture one above the other).
    void Draw(QPainter& painter, const QRect& update, int x0, int y0, bool printer);
    // The status-bar readout at a plot point; (-10000, -10000) repeats the last point.
    void ShowCursorValues(int x, int y);
    void BeginCommentPlacement();
    void EndCommentPlacement();
    bool IsPlacingComment() const { return m_placingComment; }

    // IPlotScale
    int TimeToPixel(ProgramTime t) const override;
    void GetTimeRange(int x1, int x2, ProgramTime& t1, ProgramTime& t2) const override;
    int GetTimeStep() const override;
    int GetDivisionWidth() const override;
    int GetVisibleDivisions() const override;
    int ValueToPixel(int side, double v) const override;
    bool IsLogarithmic(int side) const override;
    int GetTickCount(int side) const override;
    int GetTickOffset(int side, int k) const override;
    int GetMinorTickOffset(int side, int k, int j, int m) const override;

    static constexpr int kRepeatReadout = -10000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The line that tells how to add a channel, in the middle of a view that shows none.
    void DrawEmptyViewHint(QPainter& painter, const QRect& plot) const;
    void PlaceComment(QPoint at);
    void ZoomToRectangle(QRect rectangle);

    CAxisWnd& m_panel;
    bool m_placingComment = false;
    QPoint m_dragStart;
    std::unique_ptr<QRubberBand> m_rubberBand;
};
