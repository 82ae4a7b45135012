// The main window's Import command: a data file recorded elsewhere or earlier is copied into
// the data directory and added to the recording.
#include "mainwnd/ui/MainFrm.h"

#include "ResourceIds.h"
#include "recording/Import.h"
#include "recording/ui/ImportSheet.h"
#include "recording/ui/PromptFileName.h"
#include "shell/Logger.h"

void CMainFrame::ImportCommandHandler()
{
    QString path;
    if (!PromptFileName(path, true, {{IdsDataFileFilter, IdsDataFileExtension}}, IdsImportDataFile,
                        true, this))
        return;
    // On a new installation the import makes the recording.
    CLoggerDoc* recording = m_session->DocumentForImport();
    if (recording == nullptr)
        return;
    const int smallestInterval = m_app->Proxy()->Model().minRecordingInterval;
    CImportUi questions(recording->GetChannelConfig(), m_symbols, smallestInterval, this);
    BeginWaitCursor();
    const bool imported = ImportDataFile(path, *recording, smallestInterval, questions);
    EndWaitCursor();
    m_session->EndImport(imported);
    // The recording's windows follow the new file through the document's hints; the first
    // data of a new recording opens them.
    if (imported)
        RestoreRecordingWindows();
}
