// Geometry of the current data bar; see CurDataBarLayout.h.
#include "mainwnd/CurDataBarLayout.h"

#include <algorithm>

int CurDataBarWidth(int dataBarMode)
{
    switch (dataBarMode) {
    case 0:
        return 150;
    case 2:
        return 240;
    default:
        return 190;
    }
}

CurDataBarLayout ComputeCurDataBarLayout(int clientWidth, int clientHeight, int channels)
{
    CurDataBarLayout layout;
    // Returning here leaves valid false and keeps the division below from dividing by zero.
    if (channels <= 0)
        return layout;
    const int height = clientHeight / channels;
    if (height < 10)
        return layout;
    layout.valid = true;
    // With 400 pixels and 3 channels each share is 133, capped to 80, so the lowest 160 pixels
    // stay free.
    layout.tileHeight = std::min(height, 80);
    const int tile = layout.tileHeight;
    layout.largeSymbols = tile >= 58;
    layout.symbol = layout.largeSymbols ? BarRect{8, 8, 52, 52} : BarRect{8, 0, 34, 26};
    // The small symbol ends at 26; below a tile height of 31 it shrinks to keep 5 pixels free
    // under it.
    if (tile < 31)
        layout.symbol.bottom = std::max(layout.symbol.top + 1, tile - 5);

    layout.name.left = layout.symbol.right + 10;
    layout.name.top = layout.largeSymbols ? 4 : 2;
    layout.name.right = clientWidth - 12;
    layout.name.bottom = tile - (layout.largeSymbols ? 6 : 4);

    layout.nameShown = tile >= 30;
    layout.valueFramed = tile >= 21;
    if (layout.nameShown) {
        layout.value.left = layout.symbol.right + 12;
        // The value starts 35 percent down the name rectangle: a tile of 80 has a name from 4 to
        // 74, so the value runs from 30 to 72.
        layout.value.top = layout.name.top + 2 + (layout.name.Height() * 35) / 100;
        layout.value.right = layout.name.right - 2;
        layout.value.bottom = layout.name.bottom - 2;
    } else {
        // Without a name line the value takes the name's place.
        layout.value = layout.name;
    }
    if (!layout.valueFramed) {
        layout.value.top = 3;
        layout.value.bottom = tile - 5;
    }
    return layout;
}
