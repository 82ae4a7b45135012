// Zoom levels, scrolling, pixel mapping and labels of the time axis.
#include "graph/TimeAxis.h"

#include "shell/DaylightSaving.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>

// Keeps the state of a time axis and derives the mapping between pixels and times from it. The
// recording range is widened to whole steps, the plot width gives the number and width of visible
// divisions, and the scroll position counts divisions from the widened start. Changes run in a
// fixed order: fit the width, find the coarsest useful step, align the range, then place the
// scroll position, each using results of the one before. Pixel mapping and labels only read this
// state. The rounding here truncates toward zero, so it rounds down for non-negative times only.
std::int32_t FloorTo(std::int32_t x, std::int32_t step)
{
    return (x / step) * step;
}

std::int32_t CeilTo(std::int32_t x, std::int32_t step)
{
    // With step 60, 120 stays 120 and 125 becomes 180.
    const std::int32_t floor = FloorTo(x, step);
    // Done wider so that a range end in the last weeks before 2038 does not wrap around.
    return floor < x ? std::int32_t(std::int64_t(floor) + step) : floor;
}

CTimeAxis::CTimeAxis()
    : m_rangeStart(MakeProgramTime(1999, 1, 1, 12, 0, 0)), m_rangeEnd(m_rangeStart + 6000),
      m_alignedStart(m_rangeStart), m_alignedEnd(m_rangeStart + 6000)
{
    SetRange(m_rangeStart, m_rangeEnd, m_interval);
}

ProgramTime CTimeAxis::EndOfRange(ProgramTime end, std::int32_t interval) const
{
    // Reads m_rangeStart, so a caller changing both ends must store the start first. An empty
    // range would have no divisions, hence the one interval.
    end = std::max(end, m_rangeStart);
    return end == m_rangeStart ? m_rangeStart + interval : end;
}

std::int32_t CTimeAxis::SetRange(ProgramTime start, ProgramTime end, std::int32_t interval)
{
    m_rangeStart = start;
    m_rangeEnd = EndOfRange(end, interval);
    m_interval = kSteps[kStepCount - 1];
    m_minStepIndex = kStepCount - 1;
    // Looks for the first step above the interval and takes the one before it. An interval of 90
    // stops at 120 and gives 60, index 6. Anything below 2 gives 1, and 4 weeks or more keeps the
    // last step set above.
    for (int i = 1; i < kStepCount; ++i) {
        if (interval < kSteps[std::size_t(i)]) {
            m_interval = kSteps[std::size_t(i - 1)];
            m_minStepIndex = i - 1;
            break;
        }
    }
    // The fit comes first because the coarsest level depends on the number of visible divisions.
    FitToWidth();
    ComputeMaxStepIndex();
    m_stepIndex = m_minStepIndex;
    Align();
    return m_maxStepIndex - m_minStepIndex + 1;
}

EndUpdate CTimeAxis::SetEnd(ProgramTime end)
{
    const std::int32_t oldStepIndex = m_stepIndex;
    const std::int32_t oldCount = m_divisionCount;
    const ProgramTime oldAlignedEnd = m_alignedEnd;
    m_rangeEnd = EndOfRange(end, m_interval);
    ComputeMaxStepIndex();
    Align();
    // The finest level is unchanged here, so the step can only have become finer, when a shrunken
    // range lowered the coarsest level. Every division then means a different time.
    if (m_stepIndex != oldStepIndex)
        return {-1, 0};
    // The end moved within the last division. With 12 divisions scrolled to 4, redrawing starts at
    // visible division 6, one before the last.
    if (m_divisionCount == oldCount && m_alignedEnd == oldAlignedEnd)
        return {0, std::max(m_divisionCount - m_scrollPos - 2, 0)};
    if (m_divisionCount <= m_visibleDivisions)
        return {-1, std::max(oldCount - m_scrollPos - 1, 0)};
    const std::int32_t added = m_divisionCount - oldCount;
    // Assumes the view scrolls along by the added divisions. With 10 visible and 2 added, 8 and 9
    // are new, and 7 is redrawn too because it was the last one before.
    return {added, m_visibleDivisions - added - 1};
}

void CTimeAxis::SetWidth(std::int32_t px)
{
    // Setting the same width again keeps the wider divisions of a range fit, which FitToWidth
    // would undo.
    if (px != m_width) {
        m_width = px;
        FitToWidth();
    }
    ComputeMaxStepIndex();
    m_scrollPos = ClampScroll(m_scrollPos);
}

std::int32_t CTimeAxis::FittedDivisionWidth() const
{
    // A width below one pixel (a window being shrunk to nothing) still maps pixels to times.
    const std::int32_t width = std::max(m_width, 1);
    // A plot of 200 px holds 3 divisions of 66 px, leaving 2 px over. Below 64 px one division
    // takes the full width. The result is at least 1, so the mappings can divide by it.
    return width / std::max(width / kMinDivisionWidth, 1);
}

void CTimeAxis::FitToWidth()
{
    m_visibleDivisions = std::max(m_width / kMinDivisionWidth, 1);
    m_divisionWidth = FittedDivisionWidth();
}

void CTimeAxis::ComputeMaxStepIndex()
{
    m_maxStepIndex = kStepCount - 1;
    for (int i = 0; i < kStepCount; ++i) {
        const std::int32_t s = kSteps[std::size_t(i)];
        // Takes the first step at which the whole range fits the plot. For 43200 to 49200 and one
        // visible division, step 3600 needs two divisions and 7200 needs one, so index 13 is the
        // result.
        if ((CeilTo(m_rangeEnd, s) - FloorTo(m_rangeStart, s)) / s <= m_visibleDivisions) {
            m_maxStepIndex = i;
            break;
        }
    }
    // A short range may already fit below the finest level. std::clamp in Align requires that the
    // maximum is not below the minimum.
    m_maxStepIndex = std::max(m_maxStepIndex, m_minStepIndex);
}

void CTimeAxis::Align()
{
    // Zoom may step one level past either end and relies on this clamp.
    m_stepIndex = std::clamp(m_stepIndex, m_minStepIndex, m_maxStepIndex);
    const std::int32_t step = GetStep();
    m_alignedStart = FloorTo(m_rangeStart, step);
    m_alignedEnd = CeilTo(m_rangeEnd, step);
    m_divisionCount = (m_alignedEnd - m_alignedStart) / step;
}

std::int32_t CTimeAxis::ClampScroll(std::int32_t pos) const
{
    // The limit of 0 is applied last, because the difference is negative when all divisions fit
    // the plot.
    return std::max(std::min(pos, m_divisionCount - m_visibleDivisions), 0);
}

bool CTimeAxis::Zoom(ZoomCommand command, ProgramTime t1, ProgramTime t2)
{
    if (command < ZoomCommand::ZoomIn || command > ZoomCommand::ZoomRange)
        return false;
    // Must be read before the fit, which can change the visible divisions and thereby the middle.
    ProgramTime centre = GetCenterTime();
    const std::int32_t oldDivisionWidth = m_divisionWidth;
    // A previous range fit is undone first, so every command starts from the normal divisions.
    FitToWidth();
    ComputeMaxStepIndex();
    // Lets a command act at its end of the ladder when it has just undone a range fit.
    const bool widthChanged = m_divisionWidth != oldDivisionWidth;
    const bool atFinest = m_stepIndex <= m_minStepIndex;
    const bool atCoarsest = m_stepIndex >= m_maxStepIndex || m_stepIndex >= kStepCount - 1;
    switch (command) {
    case ZoomCommand::ZoomIn:
        if (atFinest && !widthChanged)
            return false;
        --m_stepIndex;
        break;
    case ZoomCommand::ZoomOut:
        if (atCoarsest && !widthChanged)
            return false;
        ++m_stepIndex;
        break;
    case ZoomCommand::ZoomMax:
        if (atFinest && !widthChanged)
            return false;
        m_stepIndex = m_minStepIndex;
        break;
    case ZoomCommand::ZoomMin:
        if (atCoarsest && !widthChanged)
            return false;
        m_stepIndex = m_maxStepIndex;
        break;
    case ZoomCommand::ZoomMedium: {
        // Half the number of levels, not the middle index: the clamp below lifts it to the
        // finest level when the finest level is coarser than that.
        const std::int32_t medium = (m_maxStepIndex - m_minStepIndex) / 2;
        if (m_stepIndex == medium && !widthChanged)
            return false;
        m_stepIndex = medium;
        break;
    }
    case ZoomCommand::ZoomRange: {
        // Stays in force if no level can hold the span.
        m_stepIndex = m_maxStepIndex;
        for (int i = m_minStepIndex; i <= m_maxStepIndex; ++i) {
            const std::int32_t s = kSteps[std::size_t(i)];
            // At 640 px, a span from 0 to 10800 needs 18 divisions at step 600, too many for 10,
            // but 9 at step 1200, which makes them 71 px wide. A span of no length can give 0, so
            // the count is raised to 1 before dividing.
            const std::int32_t n = (CeilTo(t2, s) - FloorTo(t1, s)) / s;
            if (n <= m_visibleDivisions) {
                // The span fills the plot with divisions wider than the normal ones.
                m_visibleDivisions = std::max(n, 1);
                m_divisionWidth = std::max(m_width, 1) / m_visibleDivisions;
                m_stepIndex = i;
                break;
            }
        }
        centre = t1 + (t2 - t1) / 2;
        break;
    }
    }
    // A range fit can lower the visible divisions, which may raise the coarsest level. CenterOn
    // needs the aligned start and division count, so it comes last.
    ComputeMaxStepIndex();
    Align();
    CenterOn(centre);
    return true;
}

bool CTimeAxis::CanZoom(ZoomCommand command) const
{
    // A range fit is recognised by its division width alone; no flag is kept for it.
    if (m_divisionWidth != FittedDivisionWidth())
        return true; // after a range fit every command restores the normal divisions
    switch (command) {
    case ZoomCommand::ZoomIn:
    case ZoomCommand::ZoomMax:
        return m_stepIndex > m_minStepIndex;
    case ZoomCommand::ZoomOut:
    case ZoomCommand::ZoomMin:
        return m_stepIndex < m_maxStepIndex && m_stepIndex < kStepCount - 1;
    case ZoomCommand::ZoomMedium:
        return m_stepIndex != (m_maxStepIndex - m_minStepIndex) / 2;
    case ZoomCommand::ZoomRange:
        return true;
    }
    return false;
}

bool CTimeAxis::CenterOn(ProgramTime t)
{
    if (m_alignedStart < 0 || t < 0)
        return false;
    const std::int32_t step = GetStep();
    const std::int32_t old = m_scrollPos;
    // With 10 visible divisions, step 600 and an aligned start of 0, centring on 9000 gives
    // position 10 before clamping. GetCenterTime halves the divisions the same way, so it returns
    // 9000 again.
    m_scrollPos = ClampScroll((t - (m_visibleDivisions / 2) * step - m_alignedStart) / step);
    return m_scrollPos != old;
}

std::int32_t CTimeAxis::SetScrollPos(std::int32_t pos)
{
    if (pos == m_scrollPos)
        return 0;
    const std::int32_t old = m_scrollPos;
    m_scrollPos = ClampScroll(pos);
    // Uses the clamped position, so the distance matches the real move. From 3 to 5 with 64 px
    // divisions the result is -128: the contents move left.
    return (old - m_scrollPos) * m_divisionWidth;
}

bool CTimeAxis::ScrollBy(std::int32_t divisions)
{
    m_scrollPos = ClampScroll(m_scrollPos + divisions);
    return true;
}

TimeSpan CTimeAxis::GetVisibleRange() const
{
    const ProgramTime first = m_alignedStart + m_scrollPos * GetStep();
    // The end can lie past the recording when it has fewer divisions than the plot shows.
    return {first, first + m_visibleDivisions * GetStep()};
}

ProgramTime CTimeAxis::GetCenterTime() const
{
    return m_alignedStart + (m_visibleDivisions / 2 + m_scrollPos) * GetStep();
}

ScrollState CTimeAxis::GetScrollInfo() const
{
    return {0, m_divisionCount - 1, m_scrollPos, 1, m_visibleDivisions};
}

std::int32_t CTimeAxis::GetSecondsPerPixel(std::int32_t n) const
{
    // Both divisions drop the remainder, so less than one sample per pixel gives 0: step 600, n 10
    // and 64 px is 60 / 64.
    return n > 0 ? GetStep() / n / m_divisionWidth : 0;
}

ProgramTime CTimeAxis::PixelToTime(std::int32_t x) const
{
    const std::int32_t step = GetStep();
    const std::int32_t k = x / m_divisionWidth;
    const double f = double(x % m_divisionWidth) / m_divisionWidth;
    // With an aligned start of 0, step 600, 64 px divisions and scroll position 2, x = 96 is one
    // and a half divisions in, so t is 2100. An interval of 600 then rounds it down to 1800.
    const auto t = std::int32_t(m_alignedStart + double(m_scrollPos + k) * step + step * f);
    return FloorTo(t, m_interval);
}

std::int32_t CTimeAxis::TimeToPixel(ProgramTime t) const
{
    if (t < m_rangeStart || t > m_rangeEnd)
        return m_width + 1;
    // Times in the recording but left of the visible part come out negative, and those to the
    // right exceed the width, so callers still have to clip.
    return std::int32_t((double(t - m_alignedStart) / GetStep() - m_scrollPos) * m_divisionWidth);
}

TimeSpan CTimeAxis::GetTimeRange(std::int32_t x1, std::int32_t x2) const
{
    const std::int32_t step = GetStep();
    TimeSpan span;
    span.first = x1 < 0 ? m_alignedStart + step * m_scrollPos : PixelToTime(x1);
    // For a given column a whole step is added, so the span ends one division after the time of
    // x2.
    span.last = x2 < 0 ? m_alignedStart + step * (m_visibleDivisions + m_scrollPos)
                       : PixelToTime(x2) + step;
    if (span.first < 0 || span.last < 0)
        span = {0, 0};
    return span;
}

TimeLabel CTimeAxis::FormatTimeAt(std::int32_t x) const
{
    // x equal to the width is accepted because the last tick can fall exactly there.
    if (x < 0 || x > m_width)
        return {};
    const ProgramTime t = PixelToTime(x);
    const CDaylightSaving& rule = DaylightSavingRule();
    const bool summer = rule.IsDaylightSaving(t);
    const std::int64_t shown = summer ? std::int64_t(t) - rule.Bias() : std::int64_t(t);
    // Read as UTC so that Qt adds no time zone shift of its own; the summer time shift is already
    // in the number.
    const QDateTime fields = QDateTime::fromSecsSinceEpoch(shown, QTimeZone::utc());
    const QLocale locale = QLocale::system();
    // Seconds are only worth showing while ticks are less than a minute apart.
    TimeLabel label{locale.toString(fields.time(), LocaleTimeFormat(GetStep() <= 59)),
                    locale.toString(fields.date(), QLocale::ShortFormat)};
    if (summer)
        label.time += rule.Marker();
    return label;
}

TimeLabel CTimeAxis::FormatTick(std::int32_t k) const
{
    if (k < 0 || k > m_visibleDivisions)
        return {};
    return FormatTimeAt(k * m_divisionWidth);
}

QString CTimeAxis::FormatTimeDate(std::int32_t x) const
{
    const TimeLabel label = FormatTimeAt(x);
    // Outside the plot both texts are empty and just the two blanks remain.
    return label.time + QStringLiteral("  ") + label.date;
}
