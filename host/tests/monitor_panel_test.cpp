/*
 * Tests the window that holds the monitor's controller: where it opens, how it changes height, and
 * what makes it go away. Placement and resizing are pure functions checked with numbers first; the
 * fixture then wires a real panel to a controller as the program would, passing the controller's
 * preferred height on to the panel. Showing starts the timer, the first request and the watch for
 * outside clicks together, and every way of hiding has to stop them again.
 */
#include "monitor/monitor_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <vector>

#include "event_loop_wait.h"
#include "fake_repeating_timer.h"
#include "monitor/monitor_panel_controller.h"
#include "monitor/monitor_panel_placement.h"
#include "pending_monitor_answers.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

TEST(MonitorPanelPlacement, OpensUnderTheAnchorKeptInsideTheScreenArea) {
    const QSizeF panel(410, 608);
    struct Case {
        const char* name;
        QRectF anchor;
        QRectF area;
        QPointF origin;
    };
    // The panel is centred under the anchor with a gap of 6, then kept 8 away from the area's
    // edges. In the middle: x = 720 - 205 = 515 and y = 24 + 6 = 30. Near the right edge 1340 -
    // 205 = 1135 is cut to 1440 - 410 - 8 = 1022. In an area only 400 wide the two limits cross (8
    // and -18), and the right one wins. For the pointer, y = 306 is cut to 900 - 608 - 8 = 284.
    const std::vector<Case> cases = {
        {"centred under an item in the middle", QRectF(710, 0, 20, 24), QRectF(0, 0, 1440, 900), {515, 30}},
        {"100 points from the right edge", QRectF(1330, 0, 20, 24), QRectF(0, 0, 1440, 900), {1022, 30}},
        {"near the left edge", QRectF(10, 0, 20, 24), QRectF(0, 0, 1440, 900), {8, 30}},
        {"area narrower than the panel", QRectF(190, 0, 20, 24), QRectF(0, 0, 400, 900), {-18, 30}},
        {"area offset on a second screen", QRectF(2400, 25, 18, 18), QRectF(1920, 25, 1440, 875), {2204, 49}},
        {"item at the bottom: kept 8 above the area's bottom",
         QRectF(700, 876, 24, 24),
         QRectF(0, 0, 1440, 876),
         {507, 260}},
        {"a pointer as an empty anchor", QRectF(600, 300, 0, 0), QRectF(0, 0, 1440, 900), {395, 284}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monitorPanelOrigin(c.anchor, c.area, panel), c.origin);
    }
}

TEST(MonitorPanelPlacement, ResizingKeepsTheTopEdgeBeyondHalfAPoint) {
    const QRectF frame(100, 30, 410, 608);
    EXPECT_EQ(resizedPanelFrame(frame, 682), QRectF(100, 30, 410, 682));
    EXPECT_EQ(resizedPanelFrame(QRectF(100, 30, 410, 682), 608), frame);
    // A difference of 0.3 is no change, and exactly 0.5 is none either; only 0.51 gives a new
    // frame. An empty result tells the caller to leave the window alone.
    EXPECT_EQ(resizedPanelFrame(QRectF(100, 30, 410, 682), 682.3), std::nullopt);
    EXPECT_EQ(resizedPanelFrame(frame, 608.5), std::nullopt);
    EXPECT_EQ(resizedPanelFrame(frame, 608.51), QRectF(100, 30, 410, 608.51));
}

// A real panel window on the offscreen platform around a controller whose
// snapshot requests are only counted.
class MonitorPanelTest : public ::testing::Test {
  protected:
    // The same connection is needed in any owner of the two objects: the controller only announces
    // a height, and without this link the notice would appear in a window that does not grow.
    MonitorPanelTest() {
        controller_.setRequester(requests_.requester());
        QObject::connect(&controller_, &MonitorPanelController::preferredHeightChanged, &panel_,
                         [this](int height) { panel_.setPreferredHeight(height); });
    }

    // A mouse-down at GLOBAL delivered to RECEIVER, as the platform delivers one.
    static void press(QWidget& receiver, QPoint global, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(receiver.mapFromGlobal(global)), QPointF(global),
                          button, button, Qt::NoModifier);
        QApplication::sendEvent(&receiver, &event);
    }

    std::shared_ptr<FakeTimerState> timer_ = std::make_shared<FakeTimerState>();
    MonitorPanelController controller_{std::make_unique<FakeRepeatingTimer>(timer_)};
    QRect spared_{1200, 0, 24, 24};
    // Declared after controller_, so it is destroyed first and can release the controller, which
    // it holds by reference and as a child widget. The closure is read on demand, so it returns
    // the current spared_.
    MonitorPanel panel_{controller_, [this] { return spared_; }};
    PendingMonitorAnswers requests_;
};

TEST_F(MonitorPanelTest, IsAFramelessToolWindowOfTheCompactSizeHoldingTheController) {
    EXPECT_TRUE(panel_.windowFlags() & Qt::Tool);
    EXPECT_TRUE(panel_.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel_.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(panel_.size(), QSize(410, 608));
    EXPECT_EQ(controller_.parentWidget(), &panel_);
    EXPECT_FALSE(panel_.isVisible());
}

TEST_F(MonitorPanelTest, ShowingPlacesThePanelAndAsksForFiguresOnce) {
    const QRectF anchor(200, 0, 20, 24);
    panel_.showUnder(anchor);
    EXPECT_TRUE(panel_.isVisible());
    const QRectF area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(QPointF(panel_.geometry().topLeft()), monitorPanelOrigin(anchor, area, QSizeF(410, 608)));
    EXPECT_EQ(requests_.count(QStringLiteral("getMonitorSnapshot")), 1);
    EXPECT_TRUE(timer_->running);
    EXPECT_TRUE(panel_.dismissal().isInstalled());

    panel_.dismiss();
    EXPECT_FALSE(panel_.isVisible());
    EXPECT_FALSE(timer_->running);
    EXPECT_FALSE(panel_.dismissal().isInstalled());
}

TEST_F(MonitorPanelTest, TheControllersHeightMovesOnlyTheBottomEdge) {
    panel_.showUnder(QRectF(600, 0, 20, 24));
    const QRect compact = panel_.geometry();
    controller_.setNoticeVisible(true);
    EXPECT_EQ(panel_.geometry(), QRect(compact.left(), compact.top(), 410, 682));
    EXPECT_EQ(controller_.size(), QSize(410, 682));
    panel_.setPreferredHeight(682.3);
    EXPECT_EQ(panel_.geometry().height(), 682);
    controller_.setNoticeVisible(false);
    EXPECT_EQ(panel_.geometry(), compact);
}

TEST_F(MonitorPanelTest, APressOutsideHidesThePanelAndOneInsideKeepsIt) {
    panel_.showUnder(QRectF(600, 0, 20, 24));
    const QRect frame = panel_.frameGeometry();
    QWidget elsewhere;
    elsewhere.setGeometry(0, 700, 300, 100);
    elsewhere.show();

    press(controller_, frame.center());
    // The three presses each miss one condition for hiding: the first lies within the frame, the
    // second on the spared rectangle, and the third is outside but made with the middle button.
    press(elsewhere, spared_.center(), Qt::RightButton);
    press(elsewhere, frame.bottomRight() + QPoint(5, 5), Qt::MiddleButton);
    EXPECT_TRUE(panel_.isVisible()) << "inside, on the menu-bar item, or not a left or right button";

    press(elsewhere, frame.bottomRight() + QPoint(5, 5), Qt::RightButton);
    EXPECT_FALSE(panel_.isVisible());
    EXPECT_FALSE(panel_.dismissal().isInstalled());
}

TEST_F(MonitorPanelTest, LosingActivationWithThePointerOutsideHidesThePanel) {
    panel_.showUnder(QRectF(600, 0, 20, 24));
    QCursor::setPos(panel_.frameGeometry().center());
    // The signal is emitted by hand because the offscreen platform has no other application to
    // switch to. The pointer's position alone separates this case from the next.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    runEventLoopFor(20ms);
    EXPECT_TRUE(panel_.isVisible()) << "the pointer is on the panel";

    QCursor::setPos(panel_.frameGeometry().bottomRight() + QPoint(40, 40));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(runEventLoopUntil([this] { return !panel_.isVisible(); }, 2s));
}

TEST_F(MonitorPanelTest, ACloseRequestOnlyHidesIt) {
    panel_.showUnder(QRectF(600, 0, 20, 24));
    // close() returns false when the widget refuses the close event, so the panel hides itself
    // without being closed and can be shown again with the same content.
    EXPECT_FALSE(panel_.close());
    EXPECT_FALSE(panel_.isVisible());
    panel_.showUnder(QRectF(600, 0, 20, 24));
    EXPECT_TRUE(panel_.isVisible());
    EXPECT_EQ(controller_.parentWidget(), &panel_);
}

TEST(MonitorPanel, HandsItsContentBackWhenItGoes) {
    MonitorPanelController controller{
        std::make_unique<FakeRepeatingTimer>(std::make_shared<FakeTimerState>())};
    {
        MonitorPanel panel(controller, [] { return QRect(); });
    }
    // The controller is a local variable here. A parent widget deletes its children, so a panel
    // that kept it as a child would delete an object it does not own.
    EXPECT_EQ(controller.parentWidget(), nullptr);
}

}  // namespace
