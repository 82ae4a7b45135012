// The windows of the program as a run without them sees them: every view, status text, sound,
// dialog and progress display is left out, and every question gets the answer that goes on
// without asking (exit on a port problem, no cancel). sylmo-cli and the tests build on it and
// override only what they say or record.
#pragma once

#include "device/MeasuringDeviceProxy.h"
#include "recording/LiveLoop.h"
#include "recording/LoggerDoc.h"
#include "recording/QueuedReadings.h"

class CQuietHost : public IDocumentHost,
                   public ILiveLoopHost,
                   public IDeviceConnectionUi,
                   public ITransferProgress
{
public:
    // IDocumentHost
    void UpdateAllViews(int) override {}
    void SetStatusText(unsigned) override {}
    void ShowProblem(const QString&) override {}
    void ShowInformation(const QString&) override {}

    // ILiveLoopHost
    bool CountDownExitDialog() override { return false; }
    bool HasDataBar() const override { return false; }
    void RepaintDataBarTile(int, int, double) override {}
    void UpdateCurrentDataRow(int, double) override {}
    void PlaySound(const QString&) override {}

    // IDeviceConnectionUi (SetStatusText is shared with ITransferProgress)
    void SetStatusText(const QString&) override {}
    void CloseSplash() override {}
    void ShowNotice(const QString&) override {}
    void ShowInterfaceDialog(CMeasuringDeviceProxy&) override {}
    ConnectChoice AskAboutPortProblem(const QString&, const QString&) override
    {
        return ConnectChoice::Exit;
    }
    void RequestExit() override {}

    // ITransferProgress
    void SetDownloading(bool) override {}
    void SetPending(int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void OpenProgress(int, int) override {}
    void StepProgress() override {}
    bool TestCancel() override { return false; }
    bool Confirm(const QString&) override { return false; }
    void CloseProgress() override {}
};
