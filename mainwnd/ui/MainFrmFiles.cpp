// The main window's file documents: data files opened in windows of their own next to the
// recording, their Open, Close, Save and Save As commands, the recent-file list and files
// dropped on the window.
#include "mainwnd/ui/MainFrm.h"

#include "ResourceIds.h"
#include "graph/ui/ChildFrm.h"
#include "mainwnd/ui/FileDocument.h"
#include "recording/ui/PromptFileName.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace {

// The local files of a drag, or none when anything else is dragged.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

} // namespace

std::vector<CLoggerDoc*> CMainFrame::FileDocuments() const
{
    std::vector<CLoggerDoc*> documents;
    for (const std::unique_ptr<CFileDocument>& file : m_fileDocuments)
        documents.push_back(&file->Document());
    return documents;
}

CFileDocument* CMainFrame::FileDocumentOf(const CLoggerDoc* document) const
{
    for (const std::unique_ptr<CFileDocument>& file : m_fileDocuments)
        if (&file->Document() == document)
            return file.get();
    return nullptr;
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    if (m_app == nullptr)
        return false;
    for (const std::unique_ptr<CFileDocument>& file : m_fileDocuments) {
        if (!SameFile(file->Path(), path))
            continue;
        const std::vector<CLoggerView*> views = ViewsOf(&file->Document());
        if (!views.empty())
            ActivateView(views.front());
        return true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetStatusTextId(IdsLoadingDataFile);
    auto file = std::make_unique<CFileDocument>(*this);
    ChannelConfigContext context = m_app->ChannelConfig()->Context();
    // A file's own channels compute nothing live.
    context.inputs = nullptr;
    const bool opened =
        file->Document().OpenFile(QFileInfo(path).absoluteFilePath(), m_app->DataPath(), context);
    ClearStatusText();
    QApplication::restoreOverrideCursor();
    if (!opened) {
        // A file that is gone or damaged leaves the list; the message said why.
        m_recentFiles.Remove(path);
        SaveRecentFiles();
        return false;
    }
    CFileDocument& document = *file;
    m_fileDocuments.push_back(std::move(file));
    CLoggerDoc& doc = document.Document();
    const int stored = doc.Layouts().Count();
    for (int i = 0; i < std::max(stored, 1); ++i)
        OpenDocumentWindow(doc, document.NextLayoutNumber());
    // A file seen for the first time shows what it holds: its channels, each where the view
    // puts a new channel, instead of an empty graph.
    if (stored == 0)
        if (CLoggerView* view = ViewsOf(&doc).front())
            for (int ch = 0; ch < ChannelCount; ++ch)
                if (doc.GetRecord(ch).on != 0)
                    view->ToggleChannel(ch);
    document.UpdateAllViews(CLoggerDoc::HintWindowsRestored);
    m_recentFiles.Add(document.Path());
    SaveRecentFiles();
    UpdateCommandStates();
    return true;
}

void CMainFrame::FileOpenCommandHandler()
{
    QString path = m_app->DataPath();
    if (CFileDocument* file = FileDocumentOf(ActiveDocument()))
        path = QFileInfo(file->Path()).absolutePath();
    if (PromptFileName(path, true, {{IdsDataFileFilter, IdsDataFileExtension}}, IdsOpen, true,
                       this))
        OpenDocumentFile(path);
}

bool CMainFrame::IsRecordingFile(const QString& path) const
{
    const CLoggerDoc* recording = RecordingDocument();
    if (recording == nullptr)
        return false;
    for (int i = 0; i < recording->GetFileCount(); ++i)
        if (SameFile(recording->GetFile(i).name, path))
            return true;
    return false;
}

bool CMainFrame::SaveFileDocument(CFileDocument& file, bool newName)
{
    CLoggerDoc& document = file.Document();
    QString path = file.Path();
    // An old file is saved in the current format under a new name; a file of the recording is
    // written by the recording alone (it may be growing right now).
    if (newName || document.NeedsNewName() || IsRecordingFile(path)) {
        path = QFileInfo(path).absolutePath() + u'/' + document.ProposedFileName();
        for (;;) {
            if (!PromptFileName(path, false, {{IdsDataFileFilter, IdsDataFileExtension}}, IdsSaveAs,
                                false, this))
                return false;
            if (!IsRecordingFile(path))
                break;
            QMessageBox::warning(this, QApplication::applicationDisplayName(),
                                 FormatString(IdsFileBelongsRecording, path));
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = document.SaveFileDocument(path);
    QApplication::restoreOverrideCursor();
    if (!saved)
        return false;
    const QString title = QFileInfo(path).fileName();
    for (CLoggerView* view : ViewsOf(&document))
        if (QWidget* window = view->parentWidget())
            window->setWindowTitle(title);
    m_recentFiles.Add(path);
    SaveRecentFiles();
    return true;
}

bool CMainFrame::SaveModified(CFileDocument& file)
{
    if (!file.Document().IsModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QApplication::applicationDisplayName(),
        FormatString(IdsSaveChanges, QFileInfo(file.Path()).fileName()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return SaveFileDocument(file, false);
    file.Document().DiscardChanges();
    return true;
}

bool CMainFrame::CloseFileDocument(CFileDocument& file, bool ask)
{
    if (ask && !SaveModified(file))
        return false;
    // Changes nobody asked to keep are not written behind the user's back.
    file.Document().DiscardChanges();
    CLoggerDoc& document = file.Document();
    const std::vector<CLoggerView*> views = ViewsOf(&document);
    CLayoutBlock& block = document.Layouts();
    const int count = std::min(int(views.size()), CLayoutBlock::MaxLayouts);
    for (int i = 0; i < count; ++i)
        PutLayout(block, i + 1, views[std::size_t(i)]->SaveLayout());
    if (count > 0)
        block.SetCount(count);
    for (CLoggerView* view : views)
        delete view->parentWidget();
    try {
        document.Close(false);
    } catch (const CException&) {
        // Logged by the document; the windows are gone either way.
    }
    std::erase_if(m_fileDocuments, [&file](const std::unique_ptr<CFileDocument>& entry) {
        return entry.get() == &file;
    });
    UpdateCommandStates();
    return true;
}

void CMainFrame::CloseOrphanedDocuments()
{
    for (std::size_t i = m_fileDocuments.size(); i-- > 0;)
        if (ViewsOf(&m_fileDocuments[i]->Document()).empty())
            CloseFileDocument(*m_fileDocuments[i], false);
}

void CMainFrame::SaveRecentFiles()
{
    m_recentFiles.Save(Settings());
    Settings().Flush();
    UpdateRecentFileMenu();
}

void CMainFrame::UpdateRecentFileMenu()
{
    QAction* first = m_actions.value(FileRecentCommand);
    if (first == nullptr)
        return;
    auto* menu = qobject_cast<QMenu*>(first->parent());
    for (int i = 1; i < CRecentFileList::Size; ++i)
        delete m_actions.take(FileRecentCommand + i);
    const QStringList& paths = m_recentFiles.Paths();
    // Without entries the list shows its grey placeholder.
    first->setText(paths.isEmpty() ? LoadString(FileRecentCommand).section(u'\n', 1, 1)
                                   : m_recentFiles.MenuText(0));
    QAction* previous = first;
    for (int i = 1; i < int(paths.size()) && menu != nullptr; ++i) {
        const int command = FileRecentCommand + i;
        auto* action = new QAction(m_recentFiles.MenuText(i), menu);
        action->setObjectName(QStringLiteral("c%1").arg(command));
        action->setStatusTip(first->statusTip());
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        const QList<QAction*> actions = menu->actions();
        const qsizetype at = actions.indexOf(previous);
        menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, action);
        m_actions.insert(command, action);
        previous = action;
    }
    first->setEnabled(!paths.isEmpty());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_app != nullptr && !LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // The message boxes of a damaged file must not run inside the drag's own event handling.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            activateWindow();
            for (const QString& file : files)
                OpenDocumentFile(file);
        },
        Qt::QueuedConnection);
}

void CMainFrame::UpdateEveryDocument(int hint)
{
    UpdateAllViews(hint);
    for (const std::unique_ptr<CFileDocument>& file : m_fileDocuments)
        file->UpdateAllViews(hint);
}
