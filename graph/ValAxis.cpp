// Zoom levels, scrolling, pixel mapping and labels of a value axis.
#include "graph/ValAxis.h"

#include "shell/ProgramTime.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSmallest = 1e-30;
constexpr double kLargest = 1e30;
// Labels beyond these magnitudes are written in exponent form.
constexpr double kPlainLimit = 1e6;
constexpr double kPlainLogLow = 1e-6;
// A linear division is a multiple of this many pixels, and never less.
constexpr std::int32_t kDivisionGrain = 10;
constexpr std::int32_t kNormalDivisionHeight = 50;

// The nearest integer, held within 32 bits: a range of billions of divisions at the finest
// step (a wide range with a fine resolution) must not overflow the conversion.
std::int32_t NearestInt(double x)
{
    if (std::isnan(x))
        return 0;
    return RoundToInt(std::clamp(x, double(INT32_MIN), double(INT32_MAX)));
}

// Conversion toward zero, held within 32 bits like NearestInt.
std::int32_t TruncatedInt(double x)
{
    if (std::isnan(x))
        return 0;
    return std::int32_t(std::clamp(x, double(INT32_MIN), double(INT32_MAX)));
}

// Digits after the decimal point that show a multiple of s.
std::int32_t DecimalsFor(double s)
{
    const double f = std::floor(std::log10(s));
    return f < 0 ? NearestInt(std::ceil(std::fabs(f))) : 0;
}

double Power10(std::int32_t e)
{
    return std::pow(10.0, e);
}

} // namespace

CValAxis::CValAxis(bool isLeft) : m_isLeft(isLeft)
{
    SetRange(0, 10, 0.1);
}

void CValAxis::SetRange(double min, double max, double resolution)
{
    m_rangeMin = min;
    m_rangeMax = max;
    m_resolution = std::clamp(resolution, kSmallest, kLargest);

    const double p = Power10(NearestInt(std::floor(std::log10(m_resolution))));
    m_lowestDecade = p;
    double s = p;
    std::int32_t mantissa = 0;
    if (5 * p <= m_resolution) {
        s = 5 * p;
        mantissa = 2;
    } else if (2 * p <= m_resolution) {
        s = 2 * p;
        mantissa = 1;
    }

    m_ladder.clear();
    std::int32_t previousCount = -1;
    for (;;) {
        ValueStep rung;
        rung.step = s;
        rung.mantissa = mantissa;
        rung.alignedMin = std::floor(m_rangeMin / s) * s;
        rung.alignedMax = std::ceil(m_rangeMax / s) * s;
        rung.divisionCount = NearestInt(std::ceil((rung.alignedMax - rung.alignedMin) / s));
        rung.decimals = DecimalsFor(s);
        // Rungs finer than 32 bits of divisions all read INT32_MAX: they are not the end of
        // the ladder, which comes where a coarser step stops lowering the count.
        if (previousCount > 0 && previousCount == rung.divisionCount &&
            rung.divisionCount != INT32_MAX)
            break;
        m_ladder.push_back(rung);
        previousCount = rung.divisionCount;
        // 1 -> 2 -> 5 -> 10 times the power of ten.
        s *= mantissa == 1 ? 2.5 : 2;
        mantissa = (mantissa + 1) % 3;
        if (rung.divisionCount <= 1)
            break;
    }
    // The coarsest rung shows the whole range in one division.
    ValueStep& last = m_ladder.back();
    if (last.divisionCount != 1) {
        last.divisionCount = 1;
        last.step *= 2;
    }
    m_ladder.shrink_to_fit();

    if (m_rangeMin > 0) {
        const double min10 = std::clamp(m_rangeMin, kSmallest, kLargest);
        m_lowestDecade = Power10(NearestInt(std::floor(std::log10(min10))));
    }
    // A maximum of 0 or below has no logarithm; one decade above the bottom stands for it.
    double top = m_rangeMax > 0 ? std::min(m_rangeMax, kLargest) : m_lowestDecade * 10;
    top = Power10(NearestInt(std::ceil(std::log10(top))));
    if (top <= m_lowestDecade)
        top = m_lowestDecade * 10;
    m_decadeCount = NearestInt(std::ceil(std::log10(top) - std::log10(m_lowestDecade)));
}

void CValAxis::SetHeight(std::int32_t px)
{
    m_height = px;
    FitToHeight(kNoWantedCount);
}

bool CValAxis::SetLogarithmic(bool logarithmic)
{
    const bool previous = m_logarithmic;
    m_logarithmic = logarithmic;
    return previous;
}

const ValueStep& CValAxis::GetStep() const
{
    // SetRange keeps the zoom, so until the view's following ZoomRange the index may lie past
    // a shortened ladder; the last rung (one division) stands in for it then.
    return m_ladder[std::size_t(std::clamp(m_stepIndex, 0, std::int32_t(m_ladder.size()) - 1))];
}

std::int32_t CValAxis::CurrentDivisionCount() const
{
    return GetStep().divisionCount;
}

void CValAxis::FitToHeight(std::int32_t wanted)
{
    const std::int32_t h = m_height;
    const std::int32_t n = h / kNormalDivisionHeight;
    m_visibleDivisions = (wanted == kNoWantedCount || std::max(n, 1) < wanted) ? n : wanted;
    m_visibleDivisions = std::max(m_visibleDivisions, 1);
    // While a panel is being resized to a few pixels, divisions keep their smallest height
    // rather than collapsing to nothing.
    m_divisionHeight =
        std::max((h / m_visibleDivisions) / kDivisionGrain * kDivisionGrain, kDivisionGrain);
    m_visibleDivisions = std::max(h / m_divisionHeight, 1);
    const std::int32_t count = CurrentDivisionCount();
    if (count < m_visibleDivisions) {
        // A short range is stretched over the whole height.
        m_divisionHeight = (h / count) / kDivisionGrain * kDivisionGrain;
        m_visibleDivisions = std::max(h / m_divisionHeight, 1);
    }
    m_scrollPos = ClampScroll(m_scrollPos);
    FitDecadeHeight();
}

void CValAxis::FitDecadeHeight()
{
    m_visibleDecades = std::max(m_visibleDecades, 1);
    // At least one pixel, so that pixels still map to values on a scale squeezed to nothing.
    m_decadeHeight = std::max((m_height - 1) / m_visibleDecades, 1);
}

std::int32_t CValAxis::ClampScroll(std::int32_t pos) const
{
    return std::max(std::min(pos, CurrentDivisionCount() - m_visibleDivisions), 0);
}

std::int32_t CValAxis::ClampDecadeScroll(std::int32_t pos) const
{
    return std::max(std::min(pos, m_decadeCount - m_visibleDecades), 0);
}

std::int32_t CValAxis::MaxStepIndex() const
{
    std::int32_t i = std::int32_t(m_ladder.size()) - 1;
    while (i >= 0 && m_ladder[std::size_t(i)].divisionCount <= m_visibleDivisions)
        --i;
    return std::clamp(i + 1, 0, std::int32_t(m_ladder.size()) - 1);
}

std::int32_t CValAxis::MediumDecades() const
{
    return std::max(m_decadeCount / 2, 1);
}

bool CValAxis::Zoom(ZoomCommand command, double low, double high)
{
    return m_logarithmic ? ZoomLogarithmic(command, low, high) : ZoomLinear(command, low, high);
}

bool CValAxis::ZoomLinear(ZoomCommand command, double low, double high)
{
    // The relative position in the middle of the scale stays in the middle.
    const double centre =
        double(m_visibleDivisions / 2 + m_scrollPos) / double(CurrentDivisionCount());
    const std::int32_t maxStep = MaxStepIndex();
    std::int32_t wanted = kNoWantedCount;
    switch (command) {
    case ZoomCommand::ZoomIn:
        if (m_stepIndex <= 0)
            return false;
        --m_stepIndex;
        break;
    case ZoomCommand::ZoomOut:
        if (m_stepIndex >= maxStep)
            return false;
        ++m_stepIndex;
        break;
    case ZoomCommand::ZoomMax:
        if (m_stepIndex <= 0)
            return false;
        m_stepIndex = 0;
        break;
    case ZoomCommand::ZoomMin:
        if (m_stepIndex >= maxStep)
            return false;
        m_stepIndex = maxStep;
        break;
    case ZoomCommand::ZoomMedium: {
        const auto medium = std::int32_t(m_ladder.size() / 2);
        if (m_stepIndex == medium)
            return false;
        m_stepIndex = medium;
        break;
    }
    case ZoomCommand::ZoomRange: {
        // The fit starts from the finest rung, so that the divisions available for the span do
        // not depend on how far the scale was zoomed out before (or on an index left past a
        // ladder that SetRange shortened).
        m_stepIndex = 0;
        FitToHeight(kNoWantedCount);
        const auto last = std::int32_t(m_ladder.size()) - 1;
        std::int32_t chosen = last;
        double lo = m_ladder.back().alignedMin;
        for (std::int32_t i = 0; i <= last; ++i) {
            const double s = m_ladder[std::size_t(i)].step;
            const double first = NearestInt(std::floor(low / s)) * s;
            const std::int32_t n = NearestInt((NearestInt(std::ceil(high / s)) * s - first) / s);
            if (n <= m_visibleDivisions) {
                chosen = i;
                lo = first;
                wanted = n;
                break;
            }
        }
        m_stepIndex = chosen;
        const ValueStep& rung = m_ladder[std::size_t(chosen)];
        m_scrollPos = NearestInt((lo - rung.alignedMin) / rung.step);
        break;
    }
    default:
        return false;
    }
    FitToHeight(wanted);
    if (command != ZoomCommand::ZoomRange)
        m_scrollPos = std::int32_t(CurrentDivisionCount() * centre) - m_visibleDivisions / 2;
    m_scrollPos = ClampScroll(m_scrollPos);
    return true;
}

bool CValAxis::ZoomLogarithmic(ZoomCommand command, double low, double high)
{
    switch (command) {
    case ZoomCommand::ZoomIn:
        if (m_visibleDecades <= 1)
            return false;
        --m_visibleDecades;
        break;
    case ZoomCommand::ZoomOut:
        if (m_visibleDecades >= m_decadeCount)
            return false;
        ++m_visibleDecades;
        break;
    case ZoomCommand::ZoomMax:
        if (m_visibleDecades <= 1)
            return false;
        m_visibleDecades = 1;
        break;
    case ZoomCommand::ZoomMin:
        if (m_visibleDecades >= m_decadeCount)
            return false;
        m_visibleDecades = m_decadeCount;
        m_decadeScroll = 0;
        break;
    case ZoomCommand::ZoomMedium:
        if (m_visibleDecades == MediumDecades())
            return false;
        m_visibleDecades = MediumDecades();
        break;
    case ZoomCommand::ZoomRange: {
        std::int32_t first = m_decadeCount - 1;
        double d = m_lowestDecade;
        for (std::int32_t i = 0; i < m_decadeCount; ++i, d *= 10) {
            if (d > low) {
                first = i - 1;
                break;
            }
        }
        first = std::max(first, 0);
        std::int32_t last = 1;
        double e = m_lowestDecade * Power10(m_decadeCount);
        for (std::int32_t j = m_decadeCount; j >= 1; --j, e *= 0.1) {
            if (e < high) {
                last = j + 1;
                break;
            }
        }
        last = std::min(last, m_decadeCount);
        if (last <= first) {
            first = 0;
            last = m_decadeCount;
        }
        m_decadeScroll = first;
        m_visibleDecades = last - first;
        break;
    }
    default:
        return false;
    }
    // More visible decades must not run past the top decade.
    m_decadeScroll = ClampDecadeScroll(m_decadeScroll);
    FitDecadeHeight();
    return true;
}

bool CValAxis::CanZoom(ZoomCommand command) const
{
    const bool finer = m_logarithmic ? m_visibleDecades > 1 : m_stepIndex > 0;
    const bool coarser =
        m_logarithmic ? m_visibleDecades < m_decadeCount : m_stepIndex < MaxStepIndex();
    switch (command) {
    case ZoomCommand::ZoomIn:
    case ZoomCommand::ZoomMax:
        return finer;
    case ZoomCommand::ZoomOut:
    case ZoomCommand::ZoomMin:
        return coarser;
    case ZoomCommand::ZoomMedium:
        return m_logarithmic ? m_visibleDecades != MediumDecades()
                             : m_stepIndex != std::int32_t(m_ladder.size() / 2);
    case ZoomCommand::ZoomRange:
        return true;
    }
    return false;
}

std::int32_t CValAxis::SetScrollPos(std::int32_t pos)
{
    std::int32_t& scroll = m_logarithmic ? m_decadeScroll : m_scrollPos;
    if (pos == scroll)
        return 0;
    const std::int32_t old = scroll;
    scroll = m_logarithmic ? ClampDecadeScroll(pos) : ClampScroll(pos);
    return (scroll - old) * (m_logarithmic ? m_decadeHeight : m_divisionHeight);
}

std::int32_t CValAxis::ScrollBy(std::int32_t divisions)
{
    return SetScrollPos((m_logarithmic ? m_decadeScroll : m_scrollPos) + divisions);
}

ValueSpan CValAxis::GetVisibleRange() const
{
    if (m_logarithmic)
        return {m_lowestDecade * Power10(m_decadeScroll),
                m_lowestDecade * Power10(m_decadeScroll + m_visibleDecades)};
    const ValueStep& rung = GetStep();
    const double low = rung.alignedMin + m_scrollPos * rung.step;
    return {low, low + m_visibleDivisions * rung.step};
}

ScrollState CValAxis::GetScrollInfo() const
{
    if (m_logarithmic)
        return {0, m_decadeCount - 1, m_decadeScroll, 1, m_visibleDecades};
    return {0, CurrentDivisionCount() - 1, m_scrollPos, 1, m_visibleDivisions};
}

std::int32_t CValAxis::GetTickCount() const
{
    return (m_logarithmic ? m_visibleDecades : m_visibleDivisions) + 1;
}

std::int32_t CValAxis::GetTickOffset(std::int32_t k) const
{
    return k * (m_logarithmic ? m_decadeHeight : m_divisionHeight);
}

QString CValAxis::FormatLinear(double v, std::int32_t decimals) const
{
    if (v > kPlainLimit || v < -kPlainLimit)
        return QString::asprintf("%e", v);
    return QString::asprintf("%.*f", decimals, v);
}

QString CValAxis::FormatLogarithmic(double v)
{
    if (v < kPlainLogLow || v > kPlainLimit)
        return QString::asprintf("%e", v);
    const std::int32_t e = NearestInt(std::floor(std::log10(v)));
    return QString::asprintf("%.*f", e >= 0 ? 0 : -e, v);
}

QString CValAxis::FormatTickLabel(std::int32_t k) const
{
    if (k < 0 || k >= GetTickCount())
        return {};
    if (m_logarithmic)
        return FormatLogarithmic(m_lowestDecade * Power10(m_decadeScroll + k));
    const ValueStep& rung = GetStep();
    return FormatLinear((m_scrollPos + k) * rung.step + rung.alignedMin, rung.decimals);
}

std::int32_t CValAxis::GetMinorTickCount() const
{
    if (m_logarithmic)
        return 8;
    const std::int32_t mantissa = GetStep().mantissa;
    if (mantissa == 0 || m_divisionHeight > 299)
        return 9;
    return mantissa == 1 ? 1 : 4;
}

std::int32_t CValAxis::GetMinorTickOffset(std::int32_t k, std::int32_t j, std::int32_t m) const
{
    if (m_logarithmic)
        return k * m_decadeHeight + std::int32_t(std::log10(j + 1) * m_decadeHeight);
    std::int32_t minor = 0;
    if (m == 1)
        minor = m_divisionHeight / 2;
    else if (m == 4)
        minor = (m_divisionHeight / 5) * j;
    else if (m == 9)
        minor = (m_divisionHeight / 10) * j;
    return k * m_divisionHeight + minor;
}

QString CValAxis::FormatMinorTickLabel(std::int32_t k, std::int32_t j, std::int32_t m) const
{
    if (k < 0 || k >= GetTickCount() || m < 1)
        return {};
    if (m_logarithmic)
        return FormatLogarithmic((j + 1) * m_lowestDecade * Power10(m_decadeScroll + k));
    const ValueStep& rung = GetStep();
    const double minorStep = rung.step / (m + 1);
    // A tenth of a step of 1 needs a decimal that the step's own labels do without.
    return FormatLinear(minorStep * j + (m_scrollPos + k) * rung.step + rung.alignedMin,
                        std::max(rung.decimals, DecimalsFor(minorStep)));
}

bool CValAxis::IsMinorTickLabelled(std::int32_t j, std::int32_t m) const
{
    if (m_logarithmic) {
        // j + 1 is the multiple of the decade: 220 px per decade label 2, 3, 4, 5, 6 and 8.
        const std::int32_t h = m_decadeHeight;
        if (h >= 290)
            return true;
        if (h >= 220)
            return j <= 5 || j == 7;
        if (h >= 170)
            return j == 1 || j == 2 || j == 4 || j == 6;
        if (h >= 130)
            return j == 1 || j == 3 || j == 6;
        if (h >= 90)
            return j == 1 || j == 5;
        if (h >= 60)
            return j == 2;
        return false;
    }
    if (m_stepIndex <= 0)
        return false;
    const std::int32_t h = m_divisionHeight;
    if (h >= 300)
        return true;
    if (h >= 150)
        return m <= 4 || j % 2 == 0;
    if (h >= 50)
        return m == 1;
    return false;
}

double CValAxis::PixelToValue(std::int32_t y) const
{
    double v;
    if (m_logarithmic) {
        v = m_lowestDecade * Power10(m_decadeScroll + y / m_decadeHeight) *
            std::pow(10.0, double(y % m_decadeHeight) / m_decadeHeight);
    } else {
        const ValueStep& rung = GetStep();
        v = (m_scrollPos + y / m_divisionHeight + double(y % m_divisionHeight) / m_divisionHeight) *
                rung.step +
            rung.alignedMin;
    }
    return std::floor(v / m_resolution) * m_resolution;
}

std::int32_t CValAxis::ValueToPixel(double v) const
{
    if (v > m_rangeMax || v < m_rangeMin)
        return kOutsideRange;
    if (!m_logarithmic) {
        const ValueStep& rung = GetStep();
        return TruncatedInt(((v - rung.alignedMin) / rung.step - m_scrollPos) * m_divisionHeight);
    }
    if (v < m_lowestDecade)
        return m_decadeScroll == 0 ? kBelowLowestDecade : kBelowLowestDecadeScrolled;
    const double g = std::log10(v);
    const double floorG = std::floor(g);
    // The lowest decade is an exact power of ten; rounding its logarithm keeps a logarithm of
    // 0.001 that comes out a hair above -3 from moving every point one decade down.
    const std::int32_t decade = NearestInt(floorG) - NearestInt(std::log10(m_lowestDecade));
    return (decade - m_decadeScroll) * m_decadeHeight + std::int32_t((g - floorG) * m_decadeHeight);
}
