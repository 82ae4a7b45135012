// The main window's document windows: the recording views, their layouts, and what the views
// ask of the frame.
#include "mainwnd/ui/MainFrm.h"

#include "ResourceIds.h"
#include "graph/ViewLayout.h"
#include "graph/ui/ChildFrm.h"
#include "mainwnd/ui/CurDataBar.h"
#include "mainwnd/ui/FileDocument.h"
#include "shell/Logger.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

// Ties documents to their windows without a list of its own: ViewsOf walks the MDI area and picks
// the child windows whose view shows the given document. OpenRecordingWindow and
// OpenDocumentWindow work with a layout number and let the view restore what is stored under it;
// closing writes the layouts back, numbered from 1 in creation order. Layouts therefore have to be
// saved while the views still exist. MayCloseWindow is handed to each child window to decide
// whether it may close.
std::vector<CLoggerView*> CMainFrame::ViewsOf(const CLoggerDoc* document) const
{
    std::vector<CLoggerView*> views;
    if (document == nullptr)
        return views;
    for (QMdiSubWindow* window : m_documents->subWindowList(QMdiArea::CreationOrder))
        if (auto* frame = qobject_cast<CChildFrame*>(window);
            frame != nullptr && &frame->View()->Document() == document)
            views.push_back(frame->View());
    return views;
}

std::vector<CLoggerView*> CMainFrame::RecordingViews() const
{
    return ViewsOf(RecordingDocument());
}

// Falls back to the recording when no view is open, so document commands still have a target.
CLoggerDoc* CMainFrame::ActiveDocument() const
{
    if (CLoggerView* view = ActiveView())
        return &view->Document();
    return RecordingDocument();
}

CLoggerView* CMainFrame::ActiveView() const
{
    auto* frame = qobject_cast<CChildFrame*>(m_documents->activeSubWindow());
    if (frame == nullptr) {
        // Without an active window (the frame itself has the focus) the last opened one serves.
        const QList<QMdiSubWindow*> windows = m_documents->subWindowList();
        frame = windows.isEmpty() ? nullptr : qobject_cast<CChildFrame*>(windows.last());
    }
    return frame != nullptr ? frame->View() : nullptr;
}

CLoggerView* CMainFrame::OpenRecordingWindow()
{
    CLoggerDoc* document = RecordingDocument();
    if (document == nullptr)
        return nullptr;
    // The number is used up even when nothing is stored under it, so the next window asks for the
    // following layout.
    const int layoutNumber = m_viewCounter++;
    ViewLayout stored;
    // Only the result counts here; the layout is applied through InitialUpdate, which gets the
    // number.
    const bool restored = GetLayout(document->Layouts(), layoutNumber, stored);
    CLoggerView* view = OpenDocumentWindow(*document, layoutNumber);
    // A window without a stored arrangement shows the first channel of the current data bar
    // instead of an empty graph (a data file's first window shows all its channels).
    if (!restored && view != nullptr && view->ShowsNoChannel() && m_app != nullptr &&
        m_app->ChannelConfig() != nullptr)
        view->ToggleDataBarChannel(*m_app->ChannelConfig(), 0);
    return view;
}

CLoggerView* CMainFrame::OpenDocumentWindow(CLoggerDoc& document, int layoutNumber)
{
    auto* view = new CLoggerView(document, *this);
    auto* frame = new CChildFrame(
        view, [this](CChildFrame* window) { return MayCloseWindow(window); }, m_documents);
    frame->setWindowTitle(document.IsRecordingDoc()
                              ? QApplication::applicationDisplayName()
                              : QFileInfo(document.GetFile(0).name).fileName());
    m_documents->addSubWindow(frame);
    const QSize client = m_documents->viewport()->size();
    // Three quarters of the viewport but at least 400 by 300: 1000 by 360 gives 750 by 300, as 270
    // is too low.
    frame->resize(std::max(client.width() * 3 / 4, 400), std::max(client.height() * 3 / 4, 300));
    FramePlacement placement;
    const bool placed = view->InitialUpdate(layoutNumber, client, placement);
    // QRect takes both corners as inside, hence the minus one: left 10 and right 410 give a width
    // of 400.
    if (placed)
        frame->setGeometry(QRect(QPoint(placement.left, placement.top),
                                 QPoint(placement.right - 1, placement.bottom - 1)));
    if (placement.showCommand == 3)
        frame->showMaximized();
    else if (placement.showCommand == 2)
        frame->showMinimized();
    else
        frame->show();
    return view;
}

// Does nothing while a recording view is open, so a repeated call adds no duplicates.
void CMainFrame::RestoreRecordingWindows()
{
    CLoggerDoc* document = RecordingDocument();
    if (document == nullptr || !RecordingViews().empty())
        return;
    // Three stored layouts open three windows; none still opens one.
    const int count = std::max(document->Layouts().Count(), 1);
    for (int i = 0; i < count; ++i)
        OpenRecordingWindow();
    UpdateAllViews(CLoggerDoc::HintWindowsRestored);
}

bool CMainFrame::MayCloseWindow(const QMdiSubWindow* window)
{
    // The frame closing down closes every window.
    const auto* frame = qobject_cast<const CChildFrame*>(window);
    if (m_shutDown || frame == nullptr)
        return true;
    CLoggerDoc& document = frame->View()->Document();
    const std::vector<CLoggerView*> views = ViewsOf(&document);
    if (views.size() > 1)
        return true;
    CFileDocument* file = FileDocumentOf(&document);
    if (file == nullptr) {
        // The recording keeps its last window.
        QMessageBox::information(this, QApplication::applicationDisplayName(),
                                 LoadString(IdsLastRecordingWindow));
        return false;
    }
    // The last window of a file document closes the document.
    if (!SaveModified(*file))
        return false;
    // Stored here because the later CloseFileDocument finds no views and then leaves the layouts
    // alone. One window is left, so it becomes number 1 of 1.
    PutLayout(document.Layouts(), 1, frame->View()->SaveLayout());
    document.Layouts().SetCount(1);
    // Queued because the window is still in the middle of closing and its view still uses the
    // document, which CloseOrphanedDocuments deletes.
    QMetaObject::invokeMethod(this, &CMainFrame::CloseOrphanedDocuments, Qt::QueuedConnection);
    return true;
}

void CMainFrame::CloseRecordingWindows()
{
    // The file documents end first; their changes were asked about by the close sequence.
    while (!m_fileDocuments.empty())
        CloseFileDocument(*m_fileDocuments.back(), false);
    const std::vector<CLoggerView*> views = RecordingViews();
    if (CLoggerDoc* document = RecordingDocument(); document != nullptr && !views.empty()) {
        CLayoutBlock& block = document->Layouts();
        // Views beyond MaxLayouts are not stored. Without views the block stays as it was.
        const int count = std::min(int(views.size()), CLayoutBlock::MaxLayouts);
        for (int i = 0; i < count; ++i)
            PutLayout(block, i + 1, views[std::size_t(i)]->SaveLayout());
        block.SetCount(count);
    }
    // Last, since deleting a window takes its view, and SaveLayout needs the view. The loop runs
    // over a copy of the list.
    for (QMdiSubWindow* window : m_documents->subWindowList())
        delete window;
}

// The recording's hints; a file document tells its own views.
void CMainFrame::UpdateAllViews(int hint)
{
    for (CLoggerView* view : RecordingViews())
        view->OnUpdate(hint);
}

void CMainFrame::ShowGraphStatus(int pane, const QString& text)
{
    // Other pane numbers are ignored, which keeps the index inside the panes used here.
    if (pane >= 1 && pane <= 3)
        m_panes[pane]->setText(text);
}

void CMainFrame::ShowGraphPopup(int index)
{
    ShowContextMenu(ContextPopup(index));
}

void CMainFrame::ActivateView(QWidget* view)
{
    for (QMdiSubWindow* window : m_documents->subWindowList())
        if (window->widget() == view)
            m_documents->setActiveSubWindow(window);
}

void CMainFrame::SetPreviewMode(bool previewing)
{
    if (m_dataBar == nullptr)
        return;
    if (previewing) {
        // Remembers the state so that a bar the user had hidden stays hidden afterwards. Entering
        // twice without leaving would store false and keep the bar hidden.
        m_barVisibleBeforePreview = m_dataBar->isVisible();
        m_dataBar->hide();
    } else if (m_barVisibleBeforePreview) {
        m_dataBar->show();
    }
}
