// Moving the proxy's queued readings into the recording document, with progress and cancel.
#include "device/MeasuringDeviceProxy.h"

#include "shell/Messages.h"

#include <vector>

namespace {

// Moves one reading; the pending count drops whether or not one was obtained.
void MoveOne(CMeasuringDeviceProxy& proxy, IReadingSink& document, bool updateViews)
{
    std::vector<double> values(static_cast<std::size_t>(proxy.Model().inputs), 0.0);
    if (proxy.GetNextSample(values.data(), static_cast<int>(values.size())))
        document.AppendPoint(values.data(), updateViews);
}

} // namespace

// False means there was no document or the device info could not be read, and progress is
// untouched then; an empty queue and a cancelled transfer both return true.
bool MoveQueuedReadings(CMeasuringDeviceProxy& proxy, IReadingSink* document,
                        ITransferProgress& progress)
{
    int pending = 0;
    if (document == nullptr || !proxy.GetStandaloneInfo(&pending, nullptr, nullptr, nullptr))
        return false;
    progress.SetPending(pending);
    if (pending == 0)
        return true;
    progress.SetDownloading(true);
    progress.SetStatusText(LoadString(6006));
    const auto moved = [&](bool updateViews) {
        MoveOne(proxy, *document, updateViews);
        progress.SetPending(--pending);
    };
    // With 12 pending the range is 0 to 11: the loop moves and steps 11 times, and the last
    // reading follows outside it.
    if (pending >= 10) {
        progress.OpenProgress(0, pending - 1);
        while (pending > 1) {
            // The question comes only once TestCancel reports true; declining it resumes the
            // transfer.
            if (progress.TestCancel() && progress.Confirm(LoadString(5974)))
                break;
            moved(false);
            progress.StepProgress();
        }
        // Runs after a cancel too: stopping at 7 pending still moves one more and leaves 6.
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
