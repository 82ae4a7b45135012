// The horizontal time axis of a recording view, shared by all its panels: turns the recording's
// time range and the plot width into zoom levels (a ladder of time steps from 1 s to 4 weeks),
// a scroll position, the mapping between plot pixels and times, and the tick label texts.
// The distance between two major ticks is a step; the stretch between them a division.
#pragma once

#include "graph/ZoomCommand.h"
#include "shell/ProgramTime.h"
#include "shell/ScrollRange.h"

#include <QString>
#include <array>
#include <cstdint>

// Times rounded down and up to a multiple of a step, in 32-bit arithmetic with the division
// truncating toward zero (recording times are positive).
std::int32_t FloorTo(std::int32_t x, std::int32_t step);
std::int32_t CeilTo(std::int32_t x, std::int32_t step);

struct TimeSpan
{
    ProgramTime first = 0;
    ProgramTime last = 0;
};

// The two lines of a time label.
struct TimeLabel
{
    QString time;
    QString date;
};

// What a growing recording did to the axis (CTimeAxis::SetEnd).
struct EndUpdate
{
    // -1: redraw from firstDirtyDivision on; 0: no division was added; d > 0: d divisions were
    // added (a view that follows the end scrolls by d).
    std::int32_t result = 0;
    std::int32_t firstDirtyDivision = 0;
};

class CTimeAxis
{
public:
    // The time steps in seconds, finest first: 1, 2, 5, 10, 20, 30 s; 1, 2, 5, 10, 20, 30 min;
    // 1, 2, 4, 8, 12 h; 1, 2, 4 days; 1, 2, 3, 4 weeks.
    static constexpr int kStepCount = 24;
    static constexpr std::array<std::int32_t, kStepCount> kSteps = {
        1,    2,    5,     10,    20,    30,    60,     120,    300,    600,     1200,    1800,
        3600, 7200, 14400, 28800, 43200, 86400, 172800, 345600, 604800, 1209600, 1814400, 2419200};
    // A division is never narrower than this.
    static constexpr int kMinDivisionWidth = 64;

    // A 100-minute range from 1 January 1999, 12:00, at 10-minute intervals, 100 px wide.
    CTimeAxis();

    // A new recording range; the interval is replaced by the largest step not above it, which
    // becomes the finest zoom level. An end not after the start makes a range of one interval.
    // Resets the zoom to the finest step. Returns the number of zoom levels.
    std::int32_t SetRange(ProgramTime start, ProgramTime end, std::int32_t interval);
    // The recording grew (or shrank) to `end`; the scroll position stays.
    EndUpdate SetEnd(ProgramTime end);
    // The plot width in pixels; the plot shows a whole number of divisions of at least 64 px.
    void SetWidth(std::int32_t px);

    // Returns whether anything changed; t1, t2 are the span of ZoomRange only. A range fit makes
    // the divisions wider than 64 px; the next zoom command first restores the normal width.
    bool Zoom(ZoomCommand command, ProgramTime t1 = 0, ProgramTime t2 = 0);
    bool ZoomToRange(ProgramTime t1, ProgramTime t2)
    {
        return Zoom(ZoomCommand::ZoomRange, t1, t2);
    }
    // Whether the command would act, for enabling menu items.
    bool CanZoom(ZoomCommand command) const;

    // Scrolls so that t is in the middle; returns whether the scroll position changed.
    bool CenterOn(ProgramTime t);
    // Scrolls to the first visible division pos; returns by how many pixels the plot contents
    // move to the right (0 when nothing changed).
    std::int32_t SetScrollPos(std::int32_t pos);
    bool ScrollBy(std::int32_t divisions);

    TimeSpan GetVisibleRange() const;
    ProgramTime GetCenterTime() const;
    // minimum 0, maximum divisionCount - 1, the scroll position, page = visible divisions.
    ScrollState GetScrollInfo() const;

    std::int32_t GetTickCount() const { return m_visibleDivisions + 1; }
    std::int32_t GetTickOffset(std::int32_t k) const { return k * m_divisionWidth; }
    std::int32_t GetDivisionWidth() const { return m_divisionWidth; }
    // Seconds per pixel divided by n; with n the sample interval, samples per pixel column.
    std::int32_t GetSecondsPerPixel(std::int32_t n) const;

    // Always a sample time (a multiple of the interval).
    ProgramTime PixelToTime(std::int32_t x) const;
    // A time outside the recording gives width + 1, which is off the plot.
    std::int32_t TimeToPixel(ProgramTime t) const;
    // The times between two plot columns; a negative column stands for that edge of the
    // visible range. A negative result makes both times 0.
    TimeSpan GetTimeRange(std::int32_t x1, std::int32_t x2) const;

    // Label texts at plot column x, shown moved by the daylight-saving bias with the marker
    // when the rule puts the time into summer time; empty outside the plot.
    TimeLabel FormatTimeAt(std::int32_t x) const;
    // Tick k (0 .. visible divisions); empty texts for other k.
    TimeLabel FormatTick(std::int32_t k) const;
    // Time, two blanks, date: the status-bar form.
    QString FormatTimeDate(std::int32_t x) const;

    ProgramTime GetRangeStart() const { return m_rangeStart; }
    ProgramTime GetRangeEnd() const { return m_rangeEnd; }
    std::int32_t GetInterval() const { return m_interval; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetStep() const { return kSteps[std::size_t(m_stepIndex)]; }
    std::int32_t GetStepIndex() const { return m_stepIndex; }
    std::int32_t GetMinStepIndex() const { return m_minStepIndex; }
    std::int32_t GetMaxStepIndex() const { return m_maxStepIndex; }
    std::int32_t GetScrollPos() const { return m_scrollPos; }
    std::int32_t GetVisibleDivisions() const { return m_visibleDivisions; }

private:
    void FitToWidth();
    void ComputeMaxStepIndex();
    void Align();
    std::int32_t ClampScroll(std::int32_t pos) const;
    ProgramTime EndOfRange(ProgramTime end, std::int32_t interval) const;
    // The division width that the plain fit to the width gives.
    std::int32_t FittedDivisionWidth() const;

    ProgramTime m_rangeStart;
    ProgramTime m_rangeEnd;
    std::int32_t m_interval = 600;
    std::int32_t m_width = 100;
    std::int32_t m_stepIndex = 0;
    std::int32_t m_minStepIndex = 0;
    std::int32_t m_maxStepIndex = kStepCount - 1;
    ProgramTime m_alignedStart;
    ProgramTime m_alignedEnd;
    std::int32_t m_divisionCount = 10;
    std::int32_t m_scrollPos = 0;
    std::int32_t m_visibleDivisions = 2;
    std::int32_t m_divisionWidth = 64;
};
