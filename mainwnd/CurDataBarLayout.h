// Geometry of the current data bar: one tile per channel shown, its symbol, name and value
// rectangles. Pure computation, so the drawing code only paints what this decided.
#pragma once

struct BarRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const BarRect&) const = default;
};

struct CurDataBarLayout
{
    bool valid = false; // false: nothing is drawn
    int tileHeight = 0; // at most 80
    bool largeSymbols = false;
    bool nameShown = false;
    bool valueFramed = false;
    BarRect symbol; // within the first tile; tile k is shifted down by k * tileHeight
    BarRect name;
    BarRect value;
};

// Widths of the bar for dataBarMode 0 ("Small"), 1 ("Normal") and 2 ("Wide").
int CurDataBarWidth(int dataBarMode);

// The layout for `channels` tiles in a client area of the given size.
CurDataBarLayout ComputeCurDataBarLayout(int clientWidth, int clientHeight, int channels);
