// The choice of channels for the current data bar on its options page: which of the page's
// buttons may act, so the bar never shows more channels than it has tiles, nor one twice.
#pragma once

struct DataBarChoiceState
{
    int availableCount;     // active channels offered
    int visibleCount;       // channels chosen for the bar
    bool availableSelected; // an offered channel is selected ...
    bool selectedIsVisible; // ... and it is already in the bar
    bool visibleSelected;   // a channel of the bar is selected
};

struct DataBarButtons
{
    bool insert;
    bool append;
    bool selectAll;
    bool operator==(const DataBarButtons&) const = default;
};

DataBarButtons DataBarButtonsFor(const DataBarChoiceState& state);
