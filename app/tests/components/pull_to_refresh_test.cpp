/*
 * Drives PullToRefresh with synthetic wheel and mouse events on a scroll area and counts how often
 * its refresh starts. Events are delivered directly to the viewport, so the count can be checked
 * right after a turn or a drag. The refresh coroutine counts itself first and then sleeps while
 * held_ is set, which lets a test look at the running state before it clears the flag and runs the
 * event loop.
 */
#include "ui/components/pull_to_refresh.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "event_loop_wait.h"
#include "ui/components/busy_spinner.h"

namespace {

using namespace std::chrono_literals;

// Qt gives wheel angles in eighths of a degree, and a usual wheel step is 15 degrees: 15 * 8 =
// 120.
constexpr int kNotch = 120;

// A tall column in a short scroll area whose refresh counts its runs and can
// be held until the test releases it.
class PullToRefreshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        area_.setWidget(new QWidget());
        // At 2000 high in an area of 300, the content leaves plenty to scroll, so the top and the
        // middle are clearly different positions.
        area_.widget()->setFixedSize(280, 2000);
        area_.resize(300, 300);
        area_.show();
        pull_ = std::make_unique<PullToRefresh>(&area_, [this]() -> QCoro::Task<> {
            // Counted before the first suspension, so a refresh that is still held is already in
            // the count.
            ++refreshes_;
            while (held_) co_await QCoro::sleepFor(10ms);
        });
    }

    QWidget* viewport() { return area_.viewport(); }
    QScrollBar* bar() { return area_.verticalScrollBar(); }

    // Turns the wheel over the area by NOTCHES (upwards when positive) in
    // trackpad PHASE. A device's wheel event over the content passes on to the
    // viewport; a synthetic one does not pass on, so it goes to the viewport.
    void turnWheel(int notches, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        const QPointF at(150, 150);
        // The pixel delta stays empty and only the angle carries the movement: two notches give an
        // angle of (0, 240).
        QWheelEvent wheel(at, viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches * kNotch),
                          Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(viewport(), &wheel);
    }

    void drag(int fromY, int toY) {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(150, fromY));
        // The pointer passes through the midpoint, so the drag arrives as two moves: from 20 to
        // 200 it goes by way of 110.
        QTest::mouseMove(viewport(), QPoint(150, (fromY + toY) / 2));
        QTest::mouseMove(viewport(), QPoint(150, toY));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(150, toY));
    }

    const BusySpinner* indicator() { return area_.findChild<BusySpinner*>("pullRefreshIndicator"); }

    QScrollArea area_;
    // Declared after area_, so it is destroyed first, while the area it was given still exists.
    std::unique_ptr<PullToRefresh> pull_;
    int refreshes_ = 0;
    bool held_ = false;
};

TEST_F(PullToRefreshTest, AWheelTurnedOnUpwardsAtTheTopRefreshesOncePerPull) {
    ASSERT_EQ(bar()->value(), 0);
    turnWheel(1);
    EXPECT_EQ(refreshes_, 0) << "one notch is not yet a pull";
    // Together with the first turn this makes seven notches upwards without a break, yet one
    // refresh: further turns in the same pull add nothing.
    for (int notch = 0; notch < 6; ++notch) turnWheel(1);
    EXPECT_EQ(refreshes_, 1);

    // A turn downwards ends the pull; the next one refreshes again.
    turnWheel(-1);
    // The downward turn has scrolled the content, and a pull needs the top, so the bar is put
    // back. Two more notches are then enough, where one was not.
    bar()->setValue(0);
    turnWheel(1);
    turnWheel(1);
    EXPECT_EQ(refreshes_, 2);
}

TEST_F(PullToRefreshTest, ATrackpadPullEndsWithItsGestureAndIgnoresMomentum) {
    turnWheel(1, Qt::ScrollBegin);
    turnWheel(2, Qt::ScrollUpdate);
    turnWheel(2, Qt::ScrollUpdate);
    turnWheel(0, Qt::ScrollEnd);
    // The gesture adds up to 1 + 2 + 2 = 5 notches and still counts once.
    EXPECT_EQ(refreshes_, 1);
    for (int step = 0; step < 5; ++step) turnWheel(1, Qt::ScrollMomentum);
    EXPECT_EQ(refreshes_, 1);
    // A new begin phase starts a new pull, and its three notches suffice on their own, without an
    // update or an end.
    turnWheel(3, Qt::ScrollBegin);
    EXPECT_EQ(refreshes_, 2);
}

TEST_F(PullToRefreshTest, AWheelPauseEndsAPull) {
    // The assignment destroys the fixture's instance, so the notches below are counted by the new
    // one alone.
    pull_ = std::make_unique<PullToRefresh>(
        &area_,
        [this]() -> QCoro::Task<> {
            ++refreshes_;
            co_return;
        },
        0ms);
    turnWheel(3);
    EXPECT_EQ(refreshes_, 1);
    // No event loop has run since the last turn, so even a pause of 0ms has not ended the pull and
    // the count stays at 1.
    turnWheel(3);
    EXPECT_EQ(refreshes_, 1);
    // The wheel is turned inside the condition because the pause can end only while the loop runs.
    // The first turn after that starts a second pull, and the wait stops at 2.
    ASSERT_TRUE(runEventLoopUntil([this] {
        turnWheel(3);
        return refreshes_ == 2;
    }));
}

TEST_F(PullToRefreshTest, ScrollingUpBelowTheTopOnlyScrolls) {
    bar()->setValue(1000);
    for (int notch = 0; notch < 5; ++notch) turnWheel(1);
    EXPECT_LT(bar()->value(), 1000) << "the area scrolled as before";
    // The area must not arrive at the top, where further turns would begin to count as a pull.
    EXPECT_GT(bar()->value(), 0);
    EXPECT_EQ(refreshes_, 0);
    drag(20, 200);
    EXPECT_EQ(refreshes_, 0);
}

TEST_F(PullToRefreshTest, AMouseDragDownFromTheTopRefreshesWhenLongEnough) {
    // The lengths are derived from kDragDistance, so the test keeps its meaning when that constant
    // changes: half falls short, ten pixels more is enough.
    drag(20, 20 + PullToRefresh::kDragDistance / 2);
    EXPECT_EQ(refreshes_, 0);
    drag(20, 20 + PullToRefresh::kDragDistance + 10);
    EXPECT_EQ(refreshes_, 1);
    // Dragging back up before letting go takes the pull back.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(150, 20));
    // The pointer gets 180 pixels down but is let go at 30, only 10 below the start. The position
    // at release decides, so the count stays at 1.
    QTest::mouseMove(viewport(), QPoint(150, 200));
    QTest::mouseMove(viewport(), QPoint(150, 30));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_EQ(refreshes_, 1);
}

TEST_F(PullToRefreshTest, TheIndicatorShowsWhileTheRefreshRuns) {
    ASSERT_NE(indicator(), nullptr);
    EXPECT_FALSE(indicator()->isVisible());
    // Set before the drag, because the refresh starts with it and would otherwise finish before
    // the indicator could be checked.
    held_ = true;
    drag(10, 200);
    EXPECT_TRUE(pull_->isRefreshing());
    EXPECT_TRUE(indicator()->isVisible());
    EXPECT_LT(indicator()->y(), 40) << "at the top of the area";
    held_ = false;
    // The coroutine looks at the flag again only when its 10ms sleep ends, so the event loop has
    // to run before the refresh can finish.
    ASSERT_TRUE(runEventLoopUntil([this] { return !pull_->isRefreshing(); }));
    EXPECT_FALSE(indicator()->isVisible());
}

}  // namespace
