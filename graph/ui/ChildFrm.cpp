// The window of a recording view; see ChildFrm.h.
#include "graph/ui/ChildFrm.h"

#include "graph/ui/LoggerView.h"

#include <QCloseEvent>

CChildFrame::CChildFrame(CLoggerView* view, std::function<bool(CChildFrame*)> mayClose,
                         QWidget* parent)
    : QMdiSubWindow(parent), m_view(view), m_mayClose(std::move(mayClose))
{
    setWidget(view);
    // An accepted close deletes this window and, with it, the view that setWidget made its child.
    setAttribute(Qt::WA_DeleteOnClose);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // Without a callback the window closes freely.
    if (m_mayClose && !m_mayClose(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
