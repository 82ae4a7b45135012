// The main window's commands that change what the channels compute and show: Channels,
// Limits, Calibrate and the Options sheet, each with its sequence after OK and its message
// when that fails.
#include "mainwnd/ui/MainFrm.h"

#include "ResourceIds.h"
#include "channels/ui/CalibrationWizard.h"
#include "channels/ui/EditChannelsDialog.h"
#include "channels/ui/LimitsDialog.h"
#include "mainwnd/ui/CurDataBar.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"

#include "shell/Logger.h"
#include <QApplication>
#include <QMessageBox>
#include <algorithm>

// The commands here edit the shared channel configuration in a dialog and, after OK, work outward
// from it: the configuration is saved, the device gets a new parameter block where limits or
// channels changed, and then the data bar and the recording's views are refreshed. The steps run
// inside GUARDED, so a ThrowFlow from a failed one skips the rest and control continues behind the
// block. A setting the device refuses is therefore already saved.
void CMainFrame::CalibrateCommandHandler()
{
    CChannelConfig& config = *m_app->ChannelConfig();
    if (!RunCalibrationWizard(config, this))
        return;
    GUARDED("MainFrm", IdsCalibrationCannotFinish, [&] {
        if (!config.Save())
            ThrowFlow("MainFrm", __LINE__, QStringLiteral("The channels cannot be saved."));
        m_liveLoop->LiveUpdate(true);
        m_dataBar->RefreshBar();
        UpdateAllViews(CLoggerDoc::HintEverything);
    });
}

// The caller passes the parent because the limits can also be opened on top of the start-recording
// dialog.
void CMainFrame::EditLimits(QWidget* parent)
{
    CChannelConfig& config = *m_app->ChannelConfig();
    if (!RunLimitsDialog(config, parent))
        return;
    GUARDED("MainFrm", IdsLimitsNotApplied, [&] {
        SetStatusTextId(IdsTransmittingParameterBlock);
        // Thresholds on the wrong side of their limit move onto it.
        config.Validate();
        config.SetModified();
        if (!config.Save())
            ThrowFlow("MainFrm", __LINE__, QStringLiteral("The limits cannot be saved."));
        if (!m_app->Proxy()->FillParameterBlock(config.GetRecordingInterval()))
            ThrowFlow("MainFrm", __LINE__,
                      QStringLiteral("The measuring device did not take the settings."));
        m_dataBar->RefreshBar();
        // Reached only after the device has taken the settings, so a refused change adds no limit
        // record to the running recording.
        if (IsRecording() && RecordingDocument() != nullptr)
            RecordingDocument()->AddLimitRecord();
        UpdateAllViews(CLoggerDoc::HintEverything);
    });
    ClearStatusText();
}

void CMainFrame::ChannelsCommandHandler()
{
    CChannelConfig& config = *m_app->ChannelConfig();
    // Copied before the dialog can edit config, as CompareBasicSettings needs the former settings
    // to find the changed channels.
    const CChannelConfig old(config);
    if (!RunEditChannelsDialog(config, this))
        return;
    bool basicChanged = false;
    m_liveLoop->SetLiveEnabled(false);
    GUARDED("MainFrm", IdsChannelConfigurationCannotChange, [&] {
        SetStatusTextId(IdsTransmittingParameterBlock);
        bool changed[ChannelCount] = {};
        basicChanged = old.CompareBasicSettings(config, changed);
        // A channel that measures something else starts from its sensor's defaults.
        for (int ch = 0; ch < ChannelCount; ++ch)
            if (changed[ch])
                config.ApplyDescription(ch);
        // These follow ApplyDescription so that the defaults it brings in are checked, calibrated
        // and saved with the user's own entries.
        config.Validate();
        config.RecomputeAllCalibrations();
        config.LoadSymbolBitmaps();
        config.SetModified();
        if (!config.Save())
            ThrowFlow("MainFrm", __LINE__, QStringLiteral("The channels cannot be saved."));
        const DeviceModel& model = m_app->Proxy()->Model();
        if (!m_app->Proxy()->FillParameterBlock(config.GetRecordingInterval()))
            ThrowFlow("MainFrm", __LINE__,
                      QStringLiteral("The measuring device did not take the settings."));
        // The device's limit caps the interval: 10 with a maximum of 5 becomes 5, while 3 stays 3.
        config.SetDataBarUpdateInterval(
            std::min(config.GetDataBarUpdateInterval(), model.maxUpdateInterval));
        // The removal always runs; the count is asked only when it returns false, which also fills
        // a bar that was empty before.
        if (config.RemoveInactiveFromDataBar() || config.GetDataBarCount() == 0)
            config.FillDataBarWithActive();
        m_symbols.Load(config);
        m_dataBar->RefreshBar();
        UpdateAllViews(CLoggerDoc::HintConfiguration);
    });
    // Outside the guarded block, so the status text goes and live measuring resumes after a
    // failure too.
    ClearStatusText();
    m_liveLoop->SetLiveEnabled(true);
    m_liveLoop->LiveUpdate(true);
    if (basicChanged)
        QMessageBox::information(this, QApplication::applicationDisplayName(),
                                 LoadString(IdsBasicSettingsChanged));
}
