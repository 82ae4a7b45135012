// The content of one panel's plot: background, grid, limit staircases, the curves of the
// panel's channels and the comments of the recording, drawn onto any painter (the plot window,
// a printer page, an image). Only the update rectangle's time span is read and drawn.
#pragma once

#include "channels/LimitState.h"
#include "graph/PlotScale.h"
#include "recording/ColumnExtremes.h"
#include "shell/ui/BitmapAdvCtrl.h"

#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <array>
#include <vector>

class CLoggerDoc;
class QPainter;

// A channel's or grid's line style as a pen.
QPen LineStylePen(const LineStyle& style);

// Where and how one plot is drawn.
struct PlotDrawing
{
    QSize size;             // the plot's client size w x h
    QRect update;           // the part to draw, in plot pixels
    QPoint offset;          // where the plot's top-left corner lies on the painter's device
    bool onScreen = true;   // a printer page gets no background
    bool followEnd = false; // the view follows the end of the recording
    bool grid[3] = {};      // grid lines of the left axis, the right axis, the time axis
};

class CPlotPainter
{
public:
    // Loads the comment icons from the resource library.
    CPlotPainter();

    // Draws `panel` of `doc`, with the document's channel configuration and the program's
    // colour settings. Throws the program's flow error (source "GraphWnd") when the document
    // cannot supply the samples of the update span.
    void Draw(QPainter& painter, CLoggerDoc& doc, const PlotPanel& panel, const IPlotScale& scale,
              const PlotDrawing& drawing);

private:
    struct Pass;
    struct Pens
    {
        QPen pen[3]; // by LimitState: inside, above, below
    };
    // A point of a curve with what the next point is compared with.
    struct CurvePoint
    {
        QPoint at;
        double value;
        LimitState state;
    };

    void DrawGrid(const Pass& pass);
    void DrawHorizontalGridLine(const Pass& pass, int y);
    void DrawLimitLines(const Pass& pass);
    void DrawStaircase(const Pass& pass, int side, int channel, bool upper, int first, int count);
    void DrawCurve(const Pass& pass, int side, int channel);
    void DrawSamples(const Pass& pass, const DataSegment& segment, int side, int channel,
                     const Pens& pens);
    void DrawColumns(const Pass& pass, const DataSegment& segment, int side, int channel,
                     const Pens& pens, int samplesPerColumn);
    void DrawBar(const Pass& pass, int side, int channel, const Pens& pens, int x, ProgramTime t,
                 float low, float high);
    void SplitAtLimits(const Pass& pass, const CurvePoint& from, const CurvePoint& to, double lower,
                       double upper, const Pens& pens);
    void DrawComments(const Pass& pass);

    // The polyline being collected, drawn in m_linePen.
    void StartLine(QPoint at, const QPen& pen);
    void AddPoint(QPainter& painter, QPoint at);
    void EndLine(QPainter& painter);

    std::array<CAdvBitmap, 4> m_icons; // by comment icon number 1 ... 4
    QFont m_commentFont;
    // Reused from pass to pass, so drawing allocates nothing per sample.
    std::vector<DataSegment> m_segments;
    std::vector<QPoint> m_points;
    std::array<ColumnExtremes, 256> m_columns;
    std::size_t m_batch = 0;
    QPen m_linePen;
};
