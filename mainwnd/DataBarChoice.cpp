// The current data bar's channel choice; see DataBarChoice.h.
#include "mainwnd/DataBarChoice.h"

#include "channels/ChanConf.h"

DataBarButtons DataBarButtonsFor(const DataBarChoiceState& state)
{
    const bool room =
        state.availableCount != state.visibleCount && state.visibleCount < DataBarCapacity;
    // Insert needs all that append needs plus a selected channel of the bar; selectAll needs only
    // room, whatever is selected.
    const bool append = room && state.availableSelected && !state.selectedIsVisible;
    return {append && state.visibleSelected, append, room};
}
