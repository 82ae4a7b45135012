// The main window's Import command: a data file recorded elsewhere or earlier is copied into
// the data directory and added to the recording.
#include "mainwnd/ui/MainFrm.h"

#include "recording/Import.h"
#include "recording/ui/ImportSheet.h"
#include "recording/ui/PromptFileName.h"
#include "shell/Logger.h"

void CMainFrame::ImportCommandHandler()
{
    QString path;
    if (!PromptFileName(path, true, {{5889, 5890}}, 5894, true, this))
        return;
    CLoggerDoc& recording = *RecordingDocument();
    const int smallestInterval = m_app->Proxy()->Model().minRecordingInterval;
    CImportUi questions(recording.GetChannelConfig(), m_symbols, smallestInterval, this);
    BeginWaitCursor();
    const bool imported = ImportDataFile(path, recording, smallestInterval, questions);
    EndWaitCursor();
    // Importing into a recording that has no window yet shows it.
    if (imported)
        RestoreRecordingWindows();
}
