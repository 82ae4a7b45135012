// Positions of a scroll bar that may run inverted: what each scroll command does to the bar's
// position, and how the bar's own position maps to the logical position its owner works with
// (on an inverted vertical bar the upper arrow raises the logical position).
#pragma once

#include <cstdint>

// What a dialog reads from and writes back into a scroll bar.
struct ScrollState
{
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t position = 0; // logical
    std::int32_t valid = 0;    // 1 once read from a bar
    std::int32_t page = 0;
};

enum class ScrollCode
{
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbPosition, // the thumb was released (or the wheel moved it)
    ThumbTrack,    // the thumb is being dragged
    Top,
    Bottom,
};

struct ScrollRange
{
    int nMin = 0;
    int nMax = 0;
    int page = 1;

    // The largest bar position, nMax - page + 1, never below nMin.
    int MaxPos() const;
    // The bar position after a scroll command at bar position pos; trackPos is where the
    // thumb is dragged to. Without thumb tracking, dragging keeps the position.
    int Target(ScrollCode code, int pos, int trackPos, bool trackThumb) const;
    // Logical position -> bar position; out-of-range logical positions land on the nearer end.
    int ToBar(int logical, bool inverted) const;
    int ToLogical(int bar, bool inverted) const;
};
