// Laying out and drawing the calibration chart.
#include "graph/ui/AdvCalibrationChart.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "graph/ui/PaletteSystemColours.h"
#include "shell/Messages.h"
#include "shell/ui/BitmapAdvCtrl.h"
#include "shell/ui/DialogLayout.h"
#include "shell/ui/Draw3dFrame.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Dialog layouts that name this control get it, not its Qt base class.
[[maybe_unused]] const bool kAdvCalibrationChartRegistered =
    RegisterControlClass<CAdvCalibrationChart>();

// Text anchors: a box reaching far to one side of the anchor, aligned to the anchor's edge.
constexpr int Far = 1000;

QRect RightBottomAt(int x, int y)
{
    // QRect's second corner is inclusive, so the box ends one pixel before the anchor in both
    // directions.
    return QRect(QPoint(x - Far, y - Far), QPoint(x - 1, y - 1));
}

QRect CentredBelow(int x, int top)
{
    return QRect(x - Far, top, 2 * Far, Far);
}

QRect RightTopAt(int x, int top)
{
    return QRect(QPoint(x - Far, top), QPoint(x - 1, top + Far));
}

} // namespace

CAdvCalibrationChart::CAdvCalibrationChart(QWidget* parent)
    : QPushButton(parent), m_correctedCaption(LoadString(IdsCorrected)),
      m_measuredCaption(LoadString(IdsMeasured))
{
    // ShowCalibration measures the labels with this widget font and the painter starts with the
    // same one, so the measured widths match what is drawn.
    QFont chartFont(QStringLiteral("DejaVu Sans"));
    chartFont.setStyleHint(QFont::SansSerif);
    chartFont.setPixelSize(12);
    setFont(chartFont);
}

// Uses the configuration and widget size of the moment. Call it after SetConfiguration, and again
// after a resize, since neither recomputes the layout or the label texts.
void CAdvCalibrationChart::ShowCalibration(int channel, double measuredA, double correctedA,
                                           double measuredB, double correctedB)
{
    m_channel = channel;
    // These ranges stand when there is no configuration or it has no record for the channel.
    CalibrationChartRanges ranges{0, 100, 0, 100};
    if (m_configuration != nullptr) {
        const ChannelRecord* record = m_configuration->Record(channel);
        if (record != nullptr)
            ranges = {m_configuration->ToDisplayUnit(channel, record->calRangeMin),
                      m_configuration->ToDisplayUnit(channel, record->calRangeMax),
                      m_configuration->GetDisplayMin(channel),
                      m_configuration->GetDisplayMax(channel)};
    }
    // Sorting puts the smaller value at the left or bottom label even if a range is stored
    // reversed. The names may refer directly to members of ranges, so ranges must not change
    // before values is filled; the layout receives it unsorted.
    const auto [xLo, xHi] = std::minmax(ranges.measuredLow, ranges.measuredHigh);
    const auto [yLo, yHi] = std::minmax(ranges.correctedLow, ranges.correctedHigh);
    // The order must match the AxisText enum, because the index also selects the text that
    // DrawAxes places. A measured range of 0 to 50 puts 25 at index 5, MeasuredMiddle.
    const double values[AxisTextCount] = {
        yLo, xLo, yHi, xHi, yLo + (yHi - yLo) * 0.5, xLo + (xHi - xLo) * 0.5};
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < AxisTextCount; ++i) {
        // Without a configuration nothing refills the text, so clearing removes the labels of an
        // earlier call.
        m_texts[i].clear();
        if (m_configuration != nullptr)
            m_configuration->FormatValueWithUnit(channel, values[i], &m_texts[i]);
        widest = std::max(widest, metrics.horizontalAdvance(m_texts[i]));
    }
    m_layout = LayoutCalibrationChart(size(), widest, ranges, measuredA, correctedA, measuredB,
                                      correctedB);
    update();
}

// Works in widget coordinates, so paintEvent has to call it before setting the clip and moving the
// origin to the plot.
void CAdvCalibrationChart::DrawAxes(QPainter& painter) const
{
    const CalibrationChartLayout& l = m_layout;
    Draw3dFrame(painter, rect(), 2, QPen(SystemQColor(SystemColour::ButtonShadow)),
                QPen(SystemQColor(SystemColour::ButtonHighlight)));
    const int left = l.plotLeft;
    const int top = l.plotTop;
    const int right = l.plotLeft + l.plotWidth;
    const int bottom = l.plotTop + l.plotHeight;
    painter.setPen(Qt::black);
    DrawLineExcludingEnd(painter, {left, top}, {left, bottom});
    DrawLineExcludingEnd(painter, {left, bottom}, {right, bottom});
    // The end pixel is excluded, so each tick covers the axis column and two pixels outside it.
    // The labels end at left - 6, clear of the ticks.
    for (int y : {top, bottom, top + l.plotHeight / 2})
        DrawLineExcludingEnd(painter, {left, y}, {left - 3, y});
    for (int x : {left, right, left + l.plotWidth / 2})
        DrawLineExcludingEnd(painter, {x, bottom}, {x, bottom + 3});

    const int rightBottom = Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine;
    const int centredTop = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    // The box's bottom edge lies about half a text line below the tick, which centres the label on
    // it vertically.
    painter.drawText(RightBottomAt(left - 5, top + 7), rightBottom, m_texts[CorrectedHigh]);
    painter.drawText(RightBottomAt(left - 5, bottom + 6), rightBottom, m_texts[CorrectedLow]);
    painter.drawText(RightBottomAt(left - 5, top + l.plotHeight / 2 + 6), rightBottom,
                     m_texts[CorrectedMiddle]);
    painter.drawText(CentredBelow(left, bottom + 5), centredTop, m_texts[MeasuredLow]);
    painter.drawText(CentredBelow(right, bottom + 5), centredTop, m_texts[MeasuredHigh]);
    painter.drawText(CentredBelow(left + l.plotWidth / 2, bottom + 5), centredTop,
                     m_texts[MeasuredMiddle]);
    painter.drawText(QRect(3, 2, Far, Far), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     m_correctedCaption);
    painter.drawText(RightTopAt(width() - 6, bottom + 21),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, m_measuredCaption);
}

void CAdvCalibrationChart::paintEvent(QPaintEvent* event)
{
    GuardControlEvent(__LINE__, [&] {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::lightGray);
        const CalibrationChartLayout& l = m_layout;
        const QRect plot(l.plotLeft, l.plotTop, l.plotWidth, l.plotHeight);
        // An update that lies wholly inside the plot needs no frame, ticks or labels, so only the
        // lines and crosses are redrawn.
        if (!plot.contains(event->rect()))
            DrawAxes(painter);

        // The clip starts one pixel right of the vertical axis and ends one above the horizontal
        // axis, so the lines cannot paint over either. The 4 pixels extra at the top and right
        // leave room for crosses at those edges. It is set in widget coordinates and therefore
        // before the translate.
        painter.setClipRect(
            QRect(QPoint(l.plotLeft + 1, l.plotTop - 4),
                  QPoint(l.plotLeft + l.plotWidth + 4, l.plotTop + l.plotHeight - 1)));
        painter.translate(l.plotLeft, l.plotTop);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // Drawn first, so the black correction line covers the dotted one where they coincide.
        painter.drawLine(l.identity);
        painter.setPen(Qt::black);
        for (const QPoint& p : {l.pointA, l.pointB}) {
            // Ending at +6 with the last pixel excluded gives arms from -5 to +5, a cross 11
            // pixels wide centred on the point.
            DrawLineExcludingEnd(painter, {p.x(), p.y() - 5}, {p.x(), p.y() + 6});
            DrawLineExcludingEnd(painter, {p.x() - 5, p.y()}, {p.x() + 6, p.y()});
        }
        painter.drawLine(l.correction);
    });
}
