// The main window's document windows: the recording views, their layouts, and what the views
// ask of the frame.
#include "mainwnd/ui/MainFrm.h"

#include "graph/ViewLayout.h"
#include "graph/ui/ChildFrm.h"
#include "mainwnd/ui/CurDataBar.h"
#include "shell/Logger.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

std::vector<CLoggerView*> CMainFrame::RecordingViews() const
{
    std::vector<CLoggerView*> views;
    for (QMdiSubWindow* window : m_documents->subWindowList(QMdiArea::CreationOrder))
        if (auto* frame = qobject_cast<CChildFrame*>(window))
            views.push_back(frame->View());
    return views;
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
    auto* view = new CLoggerView(*document, *this);
    auto* frame = new CChildFrame(
        view, [this](CChildFrame* window) { return MayCloseWindow(window); }, m_documents);
    frame->setWindowTitle(QApplication::applicationDisplayName());
    m_documents->addSubWindow(frame);
    const QSize client = m_documents->viewport()->size();
    frame->resize(std::max(client.width() * 3 / 4, 400), std::max(client.height() * 3 / 4, 300));
    FramePlacement placement;
    const bool placed = view->InitialUpdate(m_viewCounter++, client, placement);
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

void CMainFrame::RestoreRecordingWindows()
{
    CLoggerDoc* document = RecordingDocument();
    if (document == nullptr || !RecordingViews().empty())
        return;
    const int count = std::max(document->Layouts().Count(), 1);
    for (int i = 0; i < count; ++i)
        OpenRecordingWindow();
    UpdateAllViews(CLoggerDoc::HintWindowsRestored);
}

bool CMainFrame::MayCloseWindow(const QMdiSubWindow* window) const
{
    // The frame closing down closes every window; a user keeps the last one.
    if (m_shutDown)
        return true;
    const std::vector<CLoggerView*> views = RecordingViews();
    return !(views.size() == 1 && qobject_cast<const CChildFrame*>(window) != nullptr);
}

void CMainFrame::CloseRecordingWindows()
{
    const std::vector<CLoggerView*> views = RecordingViews();
    if (CLoggerDoc* document = RecordingDocument(); document != nullptr && !views.empty()) {
        CLayoutBlock& block = document->Layouts();
        const int count = std::min(int(views.size()), CLayoutBlock::MaxLayouts);
        for (int i = 0; i < count; ++i)
            PutLayout(block, i + 1, views[std::size_t(i)]->SaveLayout());
        block.SetCount(count);
    }
    for (QMdiSubWindow* window : m_documents->subWindowList())
        delete window;
}

void CMainFrame::UpdateAllViews(int hint)
{
    for (CLoggerView* view : RecordingViews())
        view->OnUpdate(hint);
}

void CMainFrame::ShowGraphStatus(int pane, const QString& text)
{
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
        m_barVisibleBeforePreview = m_dataBar->isVisible();
        m_dataBar->hide();
    } else if (m_barVisibleBeforePreview) {
        m_dataBar->show();
    }
}
