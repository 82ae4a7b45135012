// The scroll bar driven by mouse and keys: the inverted spin bar, thumb dragging with and
// without tracking, and the change message after every command.
#include "shell/ui/AdvScrollBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives a real scroll bar with mouse and key events and checks the logical position, the thumb
// and the reported changes. The fixture sets up a bar of 0..10 with page 1; a test then picks the
// range, tracking and direction. Mouse positions come from the style's own layout of the bar, and
// a signal spy collects the reports, which carry the control id and the position. In inverted mode
// the bar's own value and the logical position run in opposite directions.
class AdvScrollBarTest : public testing::Test
{
protected:
    AdvScrollBarTest()
    {
        // The control id in the reports comes from the digits of this name: "c1418" reports 1418.
        bar.setObjectName("c1418");
        bar.resize(20, 200);
        bar.SetRange(0, 10);
        bar.SetPage(1);
    }

    // Asks the style where a part of the bar lies. The option copies the bar's present state, so
    // the answer is out of date once the bar moves and has to be fetched again. Both slider
    // position and value are passed, because they differ during a drag without tracking.
    QRect Part(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    }

    // Sends the event directly, so its effects are complete on return. The held buttons describe
    // the state after the event: a release holds none, while a press or move still holds the left
    // one.
    void Mouse(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, bar.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }

    // Drags the thumb down by `steps` moves of 10 pixels; returns the positions reported
    // while dragging.
    QList<int> DragThumbDown(int steps)
    {
        // The spy starts before the press, so a report caused by the press itself would break the
        // expected count of one per move. The button is not released, which leaves the drag in
        // progress for the caller.
        QSignalSpy spy(&bar, &CAdvScrollBar::ScrollChanged);
        QPoint at = Part(QStyle::SC_ScrollBarSlider).center();
        Mouse(QEvent::MouseButtonPress, at);
        for (int i = 0; i < steps; ++i) {
            at += QPoint(0, 10);
            Mouse(QEvent::MouseMove, at);
        }
        QList<int> reported;
        for (const QList<QVariant>& signal : spy) {
            EXPECT_EQ(signal.at(0).toInt(), 1418);
            reported.append(signal.at(1).toInt());
        }
        return reported;
    }

    CAdvScrollBar bar;
};

TEST_F(AdvScrollBarTest, InvertedSpinBarRaisesTheValueWithTheUpperArrow)
{
    bar.SetMode(true, true);
    bar.SetPos(10);
    EXPECT_EQ(bar.value(), 0); // the thumb at the top
    bar.SetPos(5);
    bar.show();
    QSignalSpy spy(&bar, &CAdvScrollBar::ScrollChanged);
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                      Part(QStyle::SC_ScrollBarSubLine).center());
    // Logical 5 is bar 5; the upper arrow moves the bar to 4, which is logical 10 - 4 = 6.
    EXPECT_EQ(bar.GetPos(), 6);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1418);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 6);

    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                      Part(QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(bar.GetPos(), 5);
    QTest::keyClick(&bar, Qt::Key_Home); // scroll to the top
    EXPECT_EQ(bar.GetPos(), 10);
    EXPECT_EQ(spy.last().at(1).toInt(), 10);
    // At the top the upper arrow changes nothing, and still reports.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                      Part(QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(bar.GetPos(), 10);
    // Four commands so far: upper arrow, lower arrow, Home and the upper arrow without effect.
    EXPECT_EQ(spy.size(), 4);
    EXPECT_EQ(spy.last().at(1).toInt(), 10);
    QTest::keyClick(&bar, Qt::Key_End);
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST_F(AdvScrollBarTest, OutOfRangePositionsLandOnTheNearerEnd)
{
    bar.SetMode(true, true);
    bar.SetPos(11);
    EXPECT_EQ(bar.GetPos(), 10);
    bar.SetPos(-4);
    EXPECT_EQ(bar.GetPos(), 0);
    // The second flag turns inversion off; the limit stays 10 - 1 + 1 = 10 in the plain direction.
    bar.SetMode(true, false);
    bar.SetPos(99);
    EXPECT_EQ(bar.GetPos(), 10);
}

TEST_F(AdvScrollBarTest, WithoutTrackingDraggingReportsTheOldPositionUntilRelease)
{
    bar.SetRange(0, 100);
    bar.SetMode(false, false);
    bar.SetPos(0);
    bar.show();
    const QList<int> reported = DragThumbDown(3);
    ASSERT_EQ(reported.size(), 3);
    for (int position : reported)
        EXPECT_EQ(position, 0);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_GT(bar.sliderPosition(), 0); // the thumb follows the mouse

    // A fresh spy leaves out the reports of the drag and counts just the one of the release.
    QSignalSpy spy(&bar, &CAdvScrollBar::ScrollChanged);
    // Released at the thumb's present centre, so the release does not move it noticeably further.
    Mouse(QEvent::MouseButtonRelease, Part(QStyle::SC_ScrollBarSlider).center());
    EXPECT_GT(bar.GetPos(), 0);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), bar.GetPos());
}

TEST_F(AdvScrollBarTest, WithTrackingDraggingMovesThePositionContinuously)
{
    // With 100 steps on a bar 200 pixels long, a move of 10 pixels is worth several positions. In
    // the fixture's range of 0..10 a move could leave the position unchanged.
    bar.SetRange(0, 100);
    bar.SetMode(true, true);
    bar.SetPos(100);
    bar.show();
    const QList<int> reported = DragThumbDown(3);
    ASSERT_EQ(reported.size(), 3);
    // Down on the screen means lower logical positions here, so the reports fall from 100.
    EXPECT_LT(reported[0], 100);
    EXPECT_LT(reported[1], reported[0]);
    EXPECT_LT(reported[2], reported[1]);
    EXPECT_EQ(bar.GetPos(), reported[2]);
}

TEST_F(AdvScrollBarTest, PagedBarStopsAtTheLastPage)
{
    bar.SetRange(0, 109);
    bar.SetPage(10);
    bar.SetPos(95);
    bar.show();
    QTest::keyClick(&bar, Qt::Key_PageDown);
    // 95 + 10 = 105 is cut to the last page, 109 - 10 + 1 = 100.
    EXPECT_EQ(bar.GetPos(), 100);
    QTest::keyClick(&bar, Qt::Key_PageUp);
    EXPECT_EQ(bar.GetPos(), 90);
}

TEST_F(AdvScrollBarTest, ScrollStateRoundTrip)
{
    bar.SetMode(true, true);
    bar.SetScrollState({-20, 20, 7, 0, 1});
    const ScrollState state = bar.GetScrollState();
    EXPECT_EQ(state.minimum, -20);
    EXPECT_EQ(state.maximum, 20);
    EXPECT_EQ(state.position, 7);
    EXPECT_EQ(state.valid, 1);
    EXPECT_EQ(state.page, 1);
    // The state holds the logical position; the bar itself has -20 + 20 - 7 = -7.
    EXPECT_EQ(bar.value(), -7);
    // Without an object name there are no digits to read, and the id is 0.
    CAdvScrollBar unnamed;
    EXPECT_EQ(unnamed.ControlId(), 0);
}

} // namespace
