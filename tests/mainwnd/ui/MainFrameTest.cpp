// The main window as start-up leaves it: title, document area, status bar text.
#include "mainwnd/ui/MainFrm.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MainFrame, OpensWithTitleEmptyDocumentAreaAndReadyText)
{
    CMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.windowTitle(), "Tessaro");
    ASSERT_NE(frame.DocumentArea(), nullptr);
    EXPECT_TRUE(frame.DocumentArea()->subWindowList().isEmpty());
    auto* pane = frame.statusBar()->findChild<QLabel*>("MessagePane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), "Ready. Press F1 for help.");
}

} // namespace
