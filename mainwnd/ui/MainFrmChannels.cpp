// The main window's commands that change what the channels compute and show: Channels,
// Limits, Calibrate and the Options sheet, each with its sequence after OK and its message
// when that fails.
#include "mainwnd/ui/MainFrm.h"

#include "channels/ui/CalibrationWizard.h"
#include "channels/ui/LimitsDialog.h"
#include "mainwnd/ui/CurDataBar.h"
#include "shell/ExceptionTools.h"
#include "shell/Logger.h"

void CMainFrame::CalibrateCommandHandler()
{
    CChannelConfig& config = *m_app->ChannelConfig();
    if (!RunCalibrationWizard(config, this))
        return;
    GUARDED("MainFrm", 5858, [&] {
        if (!config.Save())
            ThrowFlow("MainFrm", __LINE__, QStringLiteral("The channels cannot be saved."));
        m_liveLoop->LiveUpdate(true);
        m_dataBar->RefreshBar();
        UpdateAllViews(CLoggerDoc::HintEverything);
    });
}

void CMainFrame::EditLimits(QWidget* parent)
{
    CChannelConfig& config = *m_app->ChannelConfig();
    if (!RunLimitsDialog(config, parent))
        return;
    GUARDED("MainFrm", 5862, [&] {
        SetStatusTextId(5820);
        // Thresholds on the wrong side of their limit move onto it.
        config.Validate();
        config.SetModified();
        if (!config.Save())
            ThrowFlow("MainFrm", __LINE__, QStringLiteral("The limits cannot be saved."));
        if (!m_app->Proxy()->FillParameterBlock(config.GetRecordingInterval()))
            ThrowFlow("MainFrm", __LINE__,
                      QStringLiteral("The measuring device did not take the settings."));
        m_dataBar->RefreshBar();
        if (IsRecording() && RecordingDocument() != nullptr)
            RecordingDocument()->AddLimitRecord();
        UpdateAllViews(CLoggerDoc::HintEverything);
    });
    ClearStatusText();
}
