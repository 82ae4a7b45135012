// The main window's Options sheet: its nine pages filled from the program's state, and after
// OK the settings applied in their order.
#include "mainwnd/ui/MainFrm.h"

#include "ResourceIds.h"
#include "channels/ui/UnitsPage.h"
#include "graph/ColourPageValues.h"
#include "graph/ColourSettings.h"
#include "graph/ui/ColoursPage.h"
#include "graph/ui/GraphLinesPage.h"
#include "mainwnd/ui/AdvToolBar.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/DataBarPage.h"
#include "mainwnd/ui/OptionsSheet.h"
#include "mainwnd/ui/SoundPage.h"
#include "mainwnd/ui/ToolbarPage.h"
#include "mainwnd/ui/UpdateIntervalPage.h"
#include "recording/ui/AutoExportPage.h"
#include "remote/ui/NetworkPage.h"
#include "shell/ExceptionTools.h"
#include "shell/Logger.h"
#include "shell/Profile.h"

#include <QApplication>

// Builds the Options sheet on the given page, runs it modally and, after OK, writes each page's
// values to their owners: toolbar, channel configuration, colours, live loop, export members and
// remote settings. The pages work on values handed to them, and their results are read back only
// once the sheet is accepted. The order of applying matters, since later steps build on earlier
// ones and a failure skips the rest. The toolbar page alone is also told about a cancel.
void CMainFrame::OptionsCommandHandler(int page)
{
    CChannelConfig& config = *m_app->ChannelConfig();
    const DeviceModel& model = m_app->Proxy()->Model();
    // The sheet lives on the stack and is the parent of the pages, so they stay valid after exec()
    // returns and are destroyed at the end of this method.
    COptionsSheet sheet(this);
    auto* toolbarPage = new CToolbarDialogPage(*m_toolBar, model.usesAmbientPressure, &sheet);
    auto* barPage = new CDataBarPage(config, &sheet);
    auto* coloursPage = new CAppColDialogPage(FillColourPage(GetColourSettings()), &sheet);
    auto* linesPage =
        new CCurveColDialogPage(FillGraphLinesPage(config, GetColourSettings(),
                                                   m_app->DaylightSaving().ShowDaylightSaving()),
                                config, &sheet);
    SoundPageValues sounds;
    // Every channel is copied, switched on or not, because all of them are written back after OK.
    for (int ch = 0; ch < ChannelCount; ++ch) {
        sounds.upper[std::size_t(ch)] = m_liveLoop->GetUpperSound(ch);
        sounds.lower[std::size_t(ch)] = m_liveLoop->GetLowerSound(ch);
    }
    auto* soundPage = new CSoundPage(config, sounds, &sheet);
    auto* intervalPage =
        new CUpdateIntervalPage(config.GetDataBarUpdateInterval(), model.minUpdateInterval,
                                model.maxUpdateInterval, &sheet);
    auto* exportPage = new CAutoExportDialogPage(&sheet);
    exportPage->SetSettings(m_exportFile, m_exportPeriod);
    auto* unitsPage = new CUnitsDialogPage(config, &sheet);
    auto* networkPage =
        new CNetworkPage(LoadRemoteSettings(Settings()),
                         DefaultTopicPrefix(m_app->DeviceType(), m_app->Station()), &sheet);
    // The order of these calls must match COptionsSheet::Page, since `page` is used as a tab
    // index: 4 opens the Sound page only because it is added fifth.
    sheet.AddPage(toolbarPage);
    sheet.AddPage(barPage);
    sheet.AddPage(coloursPage);
    sheet.AddPage(linesPage);
    // The validator runs when OK is pressed; a false result keeps the sheet open on this page.
    sheet.AddPage(soundPage, [soundPage] { return soundPage->Validate(); });
    sheet.AddPage(intervalPage, [intervalPage] { return intervalPage->Validate(); });
    sheet.AddPage(exportPage, [exportPage] { return exportPage->Validate(); });
    sheet.AddPage(unitsPage);
    sheet.AddPage(networkPage, [networkPage] { return networkPage->Validate(); });
    sheet.SetCurrentPage(page);
    const bool accepted = sheet.exec() == QDialog::Accepted;
    if (accepted) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        GUARDED("MainFrm", IdsChannelConfigurationCannotChange, [&] {
            if (toolbarPage->ButtonSize() != m_toolBar->GetButtonSize())
                m_toolBar->SetButtonSize(toolbarPage->ButtonSize());
            const DataBarPageValues bar = barPage->Values();
            // The count and the array come from the same vector, so they cannot disagree; no
            // chosen channels gives a count of 0.
            config.SetDataBarChannels(int(bar.channels.size()), bar.channels.data());
            config.SetDataBarMode(bar.mode);
            m_dataBar->RefreshBar();
            // The colours first: the graph lines page's custom colours are the ones kept when
            // both pages changed them.
            ApplyColourPage(coloursPage->Values(), GetColourSettings());
            UpdateEveryDocument(CLoggerDoc::HintEverything);
            const GraphLinesValues& lines = linesPage->Values();
            ApplyGraphLinesPage(lines, config, GetColourSettings());
            m_app->DaylightSaving().SetShowDaylightSaving(lines.showDaylightSaving);
            UpdateEveryDocument(CLoggerDoc::HintEverything);
            // Channels the Sound page did not list get back the files they came with, so
            // switched-off channels keep their sounds.
            for (int ch = 0; ch < ChannelCount; ++ch)
                m_liveLoop->SetSounds(ch, soundPage->Values().upper[std::size_t(ch)],
                                      soundPage->Values().lower[std::size_t(ch)]);
            config.SetDataBarUpdateInterval(intervalPage->Values().seconds);
            config.SetModified();
            // A failed save ends the sequence here: the countdown, export, units and remote steps
            // are skipped, while the values set above stay in memory.
            if (!config.Save())
                ThrowFlow("MainFrm", __LINE__, QStringLiteral("The channels cannot be saved."));
            // Restarted only after the new interval is in the configuration, so the countdown can
            // start from it.
            m_liveLoop->RestartBarCountdown();
            const AutoExportSettings exported = exportPage->GetSettings();
            m_exportFile = exported.path;
            m_exportPeriod = exported.interval;
            LoadExportSettings();
            // Units come after the first save, so a change needs a save of its own, then fresh
            // live values and a redraw of the bar and documents.
            if (ApplyUnits(config, unitsPage->Values())) {
                config.SetModified();
                config.Save();
                m_liveLoop->LiveUpdate(true);
                m_dataBar->RefreshBar();
                UpdateEveryDocument(CLoggerDoc::HintEverything);
            }
            const RemoteSettings remote = networkPage->Values();
            // Compared with the stored settings because StartRemoteMonitoring first stops the
            // running monitor; unchanged settings leave it undisturbed.
            if (remote != LoadRemoteSettings(Settings())) {
                SaveRemoteSettings(Settings(), remote);
                StartRemoteMonitoring();
            }
            // The settings last as long as the program is not ended the clean way.
            SaveFrameKeys();
        });
        QApplication::restoreOverrideCursor();
        update();
    }
    // The toolbar page showed its edits on the toolbar at once.
    toolbarPage->GiveToolbarItsList(accepted);
}
