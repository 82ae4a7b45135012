// Scroll commands and the inverted position mapping.
#include "shell/ScrollRange.h"

#include <algorithm>

// Works out how far a scroll bar can go, where a command moves it, and how bar positions map to
// logical ones, which may run the opposite way. MaxPos is the last position that still shows a
// full page: 0 to 99 with page 10 gives 90. It never falls below nMin, which keeps the clamps in
// the other methods valid.
int ScrollRange::MaxPos() const
{
    // A page of 0 behaves as a page of 1, as on the desktop the program was first written for.
    return std::max(nMin, nMax - std::max(page - 1, 0));
}

int ScrollRange::Target(ScrollCode code, int pos, int trackPos, bool trackThumb) const
{
    const int maxPos = MaxPos();
    switch (code) {
    case ScrollCode::LineUp:
        return std::max(pos - 1, nMin);
    case ScrollCode::LineDown:
        return std::min(pos + 1, maxPos);
    case ScrollCode::PageUp:
        return std::max(pos - page, nMin);
    case ScrollCode::PageDown:
        return std::min(pos + page, maxPos);
    case ScrollCode::ThumbTrack:
        // Without live tracking the position stays put until ThumbPosition arrives.
        if (!trackThumb)
            return pos;
        [[fallthrough]];
    case ScrollCode::ThumbPosition:
        return std::clamp(trackPos, nMin, maxPos);
    case ScrollCode::Top:
        return nMin;
    case ScrollCode::Bottom:
        return maxPos;
    }
    return pos;
}

int ScrollRange::ToBar(int logical, bool inverted) const
{
    const int maxPos = MaxPos();
    if (!inverted)
        return std::clamp(logical, nMin, maxPos);
    if (logical > maxPos)
        return nMin;
    if (logical < nMin)
        return maxPos;
    // Mirrors the range: with 0 to 90, logical 20 becomes 70, and ToLogical turns 70 back into 20.
    return nMin + maxPos - logical;
}

int ScrollRange::ToLogical(int bar, bool inverted) const
{
    return inverted ? nMin + MaxPos() - bar : bar;
}
