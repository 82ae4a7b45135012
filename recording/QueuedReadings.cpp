// Moving the proxy's queued readings into the recording document; see QueuedReadings.h.
#include "recording/QueuedReadings.h"

#include "ResourceIds.h"
#include "device/MeasuringDeviceProxy.h"
#include "recording/LoggerDoc.h"
#include "shell/Messages.h"

#include <algorithm>
#include <vector>

// Drains the proxy's queue into the document one reading at a time, for a single tick or for a
// whole backlog. The backlog path fixes the pending count at the start and counts it down,
// redrawing the views only with the final reading, since a redraw for each would be wasted work.
bool MoveOneQueuedReading(CMeasuringDeviceProxy& proxy, CLoggerDoc& document, bool updateViews)
{
    std::vector<double> reading(static_cast<std::size_t>(std::max(proxy.Model().inputs, 1)), 0.0);
    if (!proxy.GetNextSample(reading.data(), static_cast<int>(reading.size())))
        return false;
    document.AppendPoint(reading.data(), updateViews);
    return true;
}

bool MoveQueuedReadings(CMeasuringDeviceProxy& proxy, CLoggerDoc* document,
                        ITransferProgress& progress)
{
    int pending = 0;
    if (document == nullptr || !proxy.GetStandaloneInfo(&pending, nullptr, nullptr, nullptr))
        return false;
    progress.SetPending(pending);
    if (pending == 0)
        return true;
    progress.SetDownloading(true);
    progress.SetStatusText(LoadString(IdsTransmittingRecordedData));
    // The pending count drops whether or not a reading was obtained.
    const auto moved = [&](bool updateViews) {
        MoveOneQueuedReading(proxy, *document, updateViews);
        progress.SetPending(--pending);
    };
    if (pending >= 10) {
        // With 12 pending the range is 0 to 11: the loop makes 11 steps and the last reading is
        // moved after it.
        progress.OpenProgress(0, pending - 1);
        while (pending > 1) {
            // Cancelling only leaves the loop, so one more reading is still moved to redraw the
            // views.
            if (progress.TestCancel() && progress.Confirm(LoadString(IdsCancelTransmission)))
                break;
            moved(false);
            progress.StepProgress();
        }
        moved(true);
        progress.CloseProgress();
    } else {
        progress.BeginWaitCursor();
        while (pending > 1)
            moved(false);
        moved(true);
        progress.EndWaitCursor();
    }
    progress.SetStatusText(QString());
    progress.SetDownloading(false);
    return true;
}
