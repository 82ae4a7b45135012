// A vertical value axis of a panel (each panel has a left and a right one): turns the value
// range of the channels assigned to it and the plot height into zoom levels (a ladder of
// 1-2-5 steps, or whole decades on a logarithmic axis), a scroll position, the mapping between
// pixels and values, and the tick label texts. Pixel offsets count upward from the bottom edge
// of the scale.
#pragma once

#include "graph/ZoomCommand.h"
#include "shell/ScrollRange.h"

#include <QString>
#include <cstdint>
#include <vector>

// One rung of the linear ladder.
struct ValueStep
{
    double step = 1;
    std::int32_t mantissa = 0; // 0: step is 1 x 10^n; 1: 2 x 10^n; 2: 5 x 10^n
    double alignedMin = 0;     // the range's minimum rounded down to the step
    double alignedMax = 0;     // the range's maximum rounded up to the step
    std::int32_t divisionCount = 1;
    std::int32_t decimals = 0; // digits after the decimal point of the labels
};

struct ValueSpan
{
    double low = 0;
    double high = 0;
};

class CValAxis
{
public:
    // Answers of ValueToPixel for values that are not drawn.
    static constexpr std::int32_t kOutsideRange = -100;
    static constexpr std::int32_t kBelowLowestDecade = -1;            // scrolled to the bottom
    static constexpr std::int32_t kBelowLowestDecadeScrolled = -1000; // scrolled up

    // Range 0 .. 10 at resolution 0.1, 100 px high, linear.
    explicit CValAxis(bool isLeft = true);

    bool IsLeft() const { return m_isLeft; }

    // Builds the ladder and the decade scale for the channels' combined range and finest
    // resolution. Zoom and scroll stay as they are until the next fit (the view follows with a
    // ZoomRange).
    void SetRange(double min, double max, double resolution);
    // The scale height in pixels; divisions are multiples of 10 px.
    void SetHeight(std::int32_t px);
    // Returns the previous setting.
    bool SetLogarithmic(bool logarithmic);
    bool IsLogarithmic() const { return m_logarithmic; }

    // Returns whether anything changed; low, high are the span of ZoomRange only.
    bool Zoom(ZoomCommand command, double low = 0, double high = 0);
    bool ZoomToRange(double low, double high) { return Zoom(ZoomCommand::ZoomRange, low, high); }
    bool CanZoom(ZoomCommand command) const;

    // Scrolls to the first visible division (decade); returns by how many pixels the plot
    // contents move up (0 when nothing changed).
    std::int32_t SetScrollPos(std::int32_t pos);
    std::int32_t ScrollBy(std::int32_t divisions);
    ValueSpan GetVisibleRange() const;
    // minimum 0, maximum division (decade) count - 1, the scroll position, page = visible
    // divisions (decades).
    ScrollState GetScrollInfo() const;

    std::int32_t GetTickCount() const;
    std::int32_t GetTickOffset(std::int32_t k) const;
    // Label of major tick k (0 .. visible count), empty for other k.
    QString FormatTickLabel(std::int32_t k) const;
    // Minor ticks between two major ticks: 1, 4 or 9 (logarithmic: 8, at 2 .. 9 times the
    // decade).
    std::int32_t GetMinorTickCount() const;
    // Minor tick j (1 .. m) above major tick k, m being GetMinorTickCount().
    std::int32_t GetMinorTickOffset(std::int32_t k, std::int32_t j, std::int32_t m) const;
    QString FormatMinorTickLabel(std::int32_t k, std::int32_t j, std::int32_t m) const;
    // Whether minor tick j of m gets a label: only as many as the division (decade) height
    // leaves room for, and none at the finest linear rung.
    bool IsMinorTickLabelled(std::int32_t j, std::int32_t m) const;

    // The value at pixel offset y, rounded down to a multiple of the resolution.
    double PixelToValue(std::int32_t y) const;
    // The pixel offset of v; kOutsideRange and the kBelowLowestDecade answers are not drawn.
    std::int32_t ValueToPixel(double v) const;

    // The coarsest useful rung: the finest at which the whole range fits.
    std::int32_t MaxStepIndex() const;

    double GetRangeMin() const { return m_rangeMin; }
    double GetRangeMax() const { return m_rangeMax; }
    double GetResolution() const { return m_resolution; }
    std::int32_t GetHeight() const { return m_height; }
    const std::vector<ValueStep>& GetLadder() const { return m_ladder; }
    // The current rung (the nearest one while the index lies past a shortened ladder).
    const ValueStep& GetStep() const;
    std::int32_t GetStepIndex() const { return m_stepIndex; }
    std::int32_t GetScrollPos() const { return m_scrollPos; }
    std::int32_t GetVisibleDivisions() const { return m_visibleDivisions; }
    std::int32_t GetDivisionHeight() const { return m_divisionHeight; }
    double GetLowestDecade() const { return m_lowestDecade; }
    std::int32_t GetDecadeCount() const { return m_decadeCount; }
    std::int32_t GetVisibleDecades() const { return m_visibleDecades; }
    std::int32_t GetDecadeScroll() const { return m_decadeScroll; }
    std::int32_t GetDecadeHeight() const { return m_decadeHeight; }

private:
    static constexpr std::int32_t kNoWantedCount = -1;

    void FitToHeight(std::int32_t wanted);
    void FitDecadeHeight();
    bool ZoomLinear(ZoomCommand command, double low, double high);
    bool ZoomLogarithmic(ZoomCommand command, double low, double high);
    std::int32_t CurrentDivisionCount() const;
    std::int32_t ClampScroll(std::int32_t pos) const;
    std::int32_t ClampDecadeScroll(std::int32_t pos) const;
    std::int32_t MediumDecades() const;
    QString FormatLinear(double v, std::int32_t decimals) const;
    static QString FormatLogarithmic(double v);

    bool m_isLeft;
    double m_rangeMin = 0;
    double m_rangeMax = 100;
    double m_resolution = 1;
    std::int32_t m_height = 100;
    bool m_logarithmic = false;
    double m_lowestDecade = 1;
    std::int32_t m_decadeCount = 1;
    std::int32_t m_visibleDecades = 1;
    std::int32_t m_decadeScroll = 0;
    std::int32_t m_decadeHeight = 50;
    std::vector<ValueStep> m_ladder;
    std::int32_t m_stepIndex = 0;
    std::int32_t m_scrollPos = 0;
    std::int32_t m_visibleDivisions = 2;
    std::int32_t m_divisionHeight = 50;
};
