// The problem dialog on the offscreen platform, driven through its control ids.
#include "shell/ui/ProblemDialog.h"
#include "shell/ui/DialogLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens the problem dialog with a message and a log text and works it through its control ids. The
// log starts hidden and disabled; the details button shows it and makes the dialog taller. Copying
// and closing are tested on dialogs of their own, so no test depends on the state another one
// left.
TEST(ProblemDialog, ShowsTheMessageAndHidesTheLogUntilDetails)
{
    CProblemDialog dialog("Program cannot be started.", "record one\r\nrecord two\r\n");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "A Problem has Raised its Ugly Head");
    auto* message = Control<QLabel>(&dialog, 1237);
    auto* log = Control<QPlainTextEdit>(&dialog, 1238);
    auto* details = Control<QPushButton>(&dialog, 1240);
    // The pointers are used without further checks below, so a missing control has to end the test
    // here.
    ASSERT_TRUE(message && log && details && Control<QPushButton>(&dialog, 1236) &&
                Control<QPushButton>(&dialog, 1));
    EXPECT_EQ(message->text(), "Program cannot be started.");
    EXPECT_FALSE(log->isVisible());
    EXPECT_FALSE(log->isEnabled());
    // Taken while the log is hidden, as the measure for the growth: the height must more than
    // double and the width stay.
    const QSize small = dialog.size();

    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(log->isEnabled());
    EXPECT_TRUE(log->isReadOnly());
    // The edit field keeps lines, not their endings, so CR LF comes back as a single line feed.
    EXPECT_EQ(log->toPlainText(), "record one\nrecord two\n");
    EXPECT_GT(dialog.height(), small.height() * 2);
    EXPECT_EQ(dialog.width(), small.width());
}

TEST(ProblemDialog, CopyPutsMessageAndLogOnTheClipboard)
{
    CProblemDialog dialog("Disk full.", "the log");
    QTest::mouseClick(Control<QPushButton>(&dialog, 1236), Qt::LeftButton);
    // The clipboard text joins message and log with CR LF. It is complete although the log was not
    // opened.
    EXPECT_EQ(QApplication::clipboard()->text(), "Disk full.\r\nthe log");
}

TEST(ProblemDialog, AnEmptyLogSaysSo)
{
    CProblemDialog dialog("Message", "");
    dialog.ShowDetails();
    EXPECT_EQ(Control<QPlainTextEdit>(&dialog, 1238)->toPlainText(), "No Exceptions Logged(!)");
}

TEST(ProblemDialog, CloseEndsTheDialog)
{
    CProblemDialog dialog("Message", "log");
    dialog.show();
    QTest::mouseClick(Control<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Closing counts as accepting, so the result is not Rejected.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
