// Moving readings from the device proxy's sampling queue into the recording document: one
// reading each tick of the live loop, the first reading of a fresh recording, and everything
// that waited while the program was busy (after a restart, before the program ends), the
// last with progress and cancel.
#pragma once

#include <QString>

class CLoggerDoc;
class CMeasuringDeviceProxy;

// Progress and cancel while queued readings move into the recording (the Transmitting Data
// Blocks dialog, the wait cursor and the main window's downloading mark). Main thread only.
class ITransferProgress
{
public:
    virtual ~ITransferProgress() = default;
    virtual void SetStatusText(const QString& text) = 0;
    // The main frame's downloading mark and pending count.
    virtual void SetDownloading(bool downloading) = 0;
    virtual void SetPending(int pending) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The progress dialog over the main window: range lower..upper, step 1.
    virtual void OpenProgress(int lower, int upper) = 0;
    virtual void StepProgress() = 0;
    // True when Cancel was pressed since the last test (keeps the dialog responsive).
    virtual bool TestCancel() = 0;
    // Asks `question` with Yes and No; true for Yes.
    virtual bool Confirm(const QString& question) = 0;
    virtual void CloseProgress() = 0;
};

// Takes the oldest queued reading from the proxy and appends it to `document` as one sample
// row; `updateViews` redraws the views. False when the queue held no reading.
bool MoveOneQueuedReading(CMeasuringDeviceProxy& proxy, CLoggerDoc& document, bool updateViews);

// Moves the proxy's queued readings into `document` (null: no open recording, false). The
// last reading moved redraws the views; with 10 or more pending a progress dialog with Cancel
// is shown. True when the transfer ran (also when cancelled or nothing was queued).
bool MoveQueuedReadings(CMeasuringDeviceProxy& proxy, CLoggerDoc* document,
                        ITransferProgress& progress);
