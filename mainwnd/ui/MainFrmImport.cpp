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
    // The recording's windows follow the new file through the document's hints; a recording
    // document always has its windows here, and it never was pristine (it exists only after
    // the first recording started).
    BeginWaitCursor();
    ImportDataFile(path, recording, smallestInterval, questions);
    EndWaitCursor();
}
