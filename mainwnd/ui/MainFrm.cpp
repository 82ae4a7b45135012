// The main window; see MainFrm.h.
#include "mainwnd/ui/MainFrm.h"

#include "shell/Logger.h"
#include "shell/Messages.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_documents(new QMdiArea(this)), m_messagePane(new QLabel(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    setCentralWidget(m_documents);
    // The frame resource's first text is the application name shown in the title.
    setWindowTitle(LoadString(5303).section(u'\n', 0, 0));
    statusBar()->addWidget(m_messagePane, 1);
    m_messagePane->setObjectName(QStringLiteral("MessagePane"));
    m_messagePane->setText(IdleMessage());
    resize(900, 600);
}

QString CMainFrame::IdleMessage() const
{
    if (const CLoggerApp* app = CLoggerApp::Instance(); app && app->Vendor().hasIdleMessage)
        return app->Vendor().idleMessage;
    return LoadString(57345);
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}
