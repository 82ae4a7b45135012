// Window layouts for the seeds of the layout store targets: a view of three panels and the
// default one, the way the graph stores them into a layout block.
#pragma once

#include "graph/ViewLayout.h"

namespace fuzzing {

inline CLayoutBlock TwoLayouts()
{
    CLayoutBlock block;
    ViewLayout panels;
    panels.panelCount = 3;
    panels.activePanel = 1;
    panels.channelCount[1][LeftSide] = 2;
    panels.channel[1][LeftSide][0] = 0;
    panels.channel[1][LeftSide][1] = 2;
    panels.savedStart = 1279497600;
    panels.savedEnd = 1279497600 + 3600;
    PutLayout(block, 1, panels);
    PutLayout(block, 2, ViewLayout());
    block.SetCount(2);
    return block;
}

// Reads every layout of the block as a restored window would.
inline int ReadEveryLayout(const CLayoutBlock& block)
{
    int channels = 0;
    for (int n = 1; n <= CLayoutBlock::MaxLayouts; ++n) {
        ViewLayout layout;
        if (GetLayout(block, n, layout))
            channels += layout.channelCount[layout.activePanel][LeftSide];
    }
    return channels;
}

} // namespace fuzzing
