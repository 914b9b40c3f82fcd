/*
 * Checks which arguments start the program in the background, and how the main window gets its
 * size and place. The sizing functions work on plain rectangles and are tested with numbers alone;
 * the show and hide rules are then applied to real widgets, and one window goes through show, hide
 * and show again to prove that it keeps its place.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "host_start_switches.h"
#include "main_window_geometry.h"
#include "main_window_rules.h"
#include "qt_printers.h"

namespace {

TEST(HostStartSwitches, OnlyTheTwoMonitorSwitchesAsWholeArgumentsStartInTheBackground) {
    EXPECT_TRUE(isBackgroundStart({"Kalvor Ravirov", "--monitor"}));
    EXPECT_TRUE(isBackgroundStart({"Kalvor Ravirov", "--minimized", "--background-monitor"}));
    EXPECT_FALSE(isBackgroundStart({"Kalvor Ravirov", "--minimized"}));
    EXPECT_FALSE(isBackgroundStart({"Kalvor Ravirov", "--monitor=1", "--Monitor", "-monitor"}));
}

TEST(MainWindowGeometry, FirstSizeIsAShareOfTheScreenUpTo1440By900) {
    EXPECT_EQ(initialContentSize(QRect(0, 0, 1000, 700)), QSizeF(920, 644));
    EXPECT_EQ(initialContentSize(QRect(0, 25, 2560, 1415)), QSizeF(1440, 900));
    // Without a screen the size is the same 92 % share of an assumed 1440 by 900: 1440 × 0.92 =
    // 1324.8 and 900 × 0.92 = 828.
    const QSizeF fallback = initialContentSize(std::nullopt);
    EXPECT_DOUBLE_EQ(fallback.width(), 1324.8);
    EXPECT_DOUBLE_EQ(fallback.height(), 828);
}

TEST(MainWindowGeometry, WindowsBelow900By650AreTooSmallToShowAsTheyAre) {
    EXPECT_TRUE(needsShowResize(QRect(0, 0, 880, 700)));
    // One short side is enough, and the limits themselves pass: 900 by 649 is too small, 900 by
    // 650 is not.
    EXPECT_TRUE(needsShowResize(QRect(0, 0, 900, 649)));
    EXPECT_FALSE(needsShowResize(QRect(0, 0, 900, 650)));
    EXPECT_FALSE(needsShowResize(QRect(0, 0, 950, 700)));
}

TEST(MainWindowRules, ShowGivesASmallWindowTheWorkingSizeCentredAndKeepsALargerOne) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget small;
    small.setGeometry(10, 10, 880, 700);
    applyShowRule(small);
    EXPECT_TRUE(small.isVisible());
    EXPECT_EQ(small.windowTitle(), "Kalvor Ravirov");
    EXPECT_EQ(small.size(), QSize(1280, 800));
    // The offscreen platform's window frame may move the centre by a pixel or two.
    EXPECT_LE((small.frameGeometry().center() - area.center()).manhattanLength(), 4);
    EXPECT_FALSE(small.windowFlags() & Qt::WindowStaysOnTopHint);

    QWidget large(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    large.setGeometry(20, 30, 950, 700);
    applyShowRule(large);
    // Read back instead of assuming (20, 30), since showing may shift a window by a few pixels
    // while the comparison after hiding is exact.
    const QRect shown = large.geometry();
    EXPECT_EQ(shown.size(), QSize(950, 700));
    EXPECT_LE((shown.topLeft() - QPoint(20, 30)).manhattanLength(), 4) << "not centred";
    EXPECT_FALSE(large.windowFlags() & Qt::WindowStaysOnTopHint);

    applyHideRule(&large);
    EXPECT_FALSE(large.isVisible());
    applyShowRule(large);
    EXPECT_EQ(large.geometry(), shown) << "a hidden window comes back where it was";
    applyHideRule(nullptr);
}

}  // namespace
