// The Exit Program dialog on the offscreen platform: its countdown and its two answers.
#include "mainwnd/ui/ExitProgramDialog.h"
#include "shell/Messages.h"
#include "shell/ui/DialogLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString CountdownText(QDialog& dialog)
{
    return Control<QLabel>(&dialog, 1234)->text();
}

TEST(ExitProgramDialog, ShowsTitleAndTwentyNineSecondsAtOnce)
{
    CExitProgramDialog dialog("Tessaro");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The checks below dereference both labels, so a missing one has to end the test here.
    ASSERT_TRUE(Control<QLabel>(&dialog, 1234) && Control<QLabel>(&dialog, 1235));
    EXPECT_EQ(dialog.windowTitle(), "Exit Tessaro");
    EXPECT_EQ(Control<QLabel>(&dialog, 1235)->text(), "");
    EXPECT_EQ(CountdownText(dialog), "Exit now?\n(Closes in 29 seconds.)");
}

TEST(ExitProgramDialog, EachTickCountsDownAndTheThirtiethEndsAsYes)
{
    CExitProgramDialog dialog("Tessaro");
    dialog.show();
    // The test calls CountDown() itself, so no real seconds pass. The display starts at 29: tick 1
    // shows 28, tick 29 shows 0 with the dialog still open, and the thirtieth call returns false
    // and closes it as accepted.
    for (int tick = 1; tick < 30; ++tick) {
        ASSERT_TRUE(dialog.CountDown()) << tick;
        EXPECT_EQ(CountdownText(dialog), FormatString(5837, QString::number(29 - tick)));
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_FALSE(dialog.CountDown());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// One way of answering by mouse: the button's control id, the ticks that pass before the click,
// and the result the dialog must end with.
struct AnswerCase
{
    int button;
    int ticksBefore;
    QDialog::DialogCode result;
};

class Answer : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(Answer, EndsTheDialogWithItsResult)
{
    const AnswerCase& c = GetParam();
    CExitProgramDialog dialog("Tessaro");
    dialog.show();
    for (int tick = 0; tick < c.ticksBefore; ++tick)
        dialog.CountDown();
    QTest::mouseClick(Control<QPushButton>(&dialog, c.button), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.result);
}

// Button 6 accepts and button 7 rejects. The case with 29 ticks clicks at the last moment the
// dialog is still open, at 0 seconds: the refusal must still win over the accepting end that one
// more tick would bring.
INSTANTIATE_TEST_SUITE_P(Buttons, Answer,
                         testing::Values(AnswerCase{6, 0, QDialog::Accepted},
                                         AnswerCase{7, 0, QDialog::Rejected},
                                         AnswerCase{7, 29, QDialog::Rejected}));

TEST(ExitProgramDialog, EscapeAnswersNo)
{
    CExitProgramDialog dialog("Tessaro");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // QDialog itself turns Escape into a rejection, the same result as button 7.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
