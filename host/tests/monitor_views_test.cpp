/*
 * Exercises four monitor widgets one at a time, each built directly in its test, with no
 * controller or panel around it. The tests set state through the widget's public calls and fields,
 * then read it back from its labels, button or computed fill width. Only the repaint test turns
 * the event loop; the others see their results as soon as the call returns.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include "closure_button.h"
#include "event_count.h"
#include "monitor/monitor_metric_view.h"
#include "monitor/monitor_notice_view.h"
#include "monitor/monitor_progress_view.h"
#include "monitor/monitor_status_view.h"
#include "qt_printers.h"

namespace {

TEST(MonitorMetricView, AnEmptyActionTitleHidesTheButtonAndNoActionMakesAPressDoNothing) {
    MonitorMetricView card(Qt::blue);
    card.show();
    EXPECT_EQ(card.valueLabel()->text(), "—");
    EXPECT_FALSE(card.actionButton()->isVisible());

    int pressed = 0;
    card.setAction("Очистить", true, [&pressed] { ++pressed; });
    EXPECT_TRUE(card.actionButton()->isVisible());
    card.actionButton()->click();
    EXPECT_EQ(pressed, 1);

    // Passing nullptr must drop the closure set above: the button stays visible, yet the click
    // leaves the count at 1.
    card.setAction("Очищаем…", true, nullptr);
    EXPECT_TRUE(card.actionButton()->isVisible());
    card.actionButton()->click();
    EXPECT_EQ(pressed, 1);

    card.setAction("", false, [&pressed] { ++pressed; });
    EXPECT_FALSE(card.actionButton()->isVisible());
    EXPECT_FALSE(card.actionButton()->isEnabled());
}

TEST(MonitorProgressView, DrawsTheFractionBetweenEmptyAndFull) {
    MonitorProgressView bar(Qt::green);
    bar.resize(200, 5);
    // On a bar 200 wide, 0.5 fills 100, while 1.7 is held to the full 200 and -0.2 to 0. NaN
    // compares false with both bounds, so an ordinary clamp would let it through; it has to be
    // caught separately to give 0.
    const std::vector<std::pair<double, double>> cases = {
        {0.5, 100.0}, {1.7, 200.0}, {-0.2, 0.0}, {std::nan(""), 0.0}};
    for (const auto& [fraction, width] : cases) {
        SCOPED_TRACE(fraction);
        bar.setFraction(fraction);
        EXPECT_DOUBLE_EQ(bar.fillWidth(), width);
    }
    EXPECT_EQ(bar.height(), 5);
}

TEST(MonitorProgressView, RepaintsOnlyForAnotherFraction) {
    MonitorProgressView bar(Qt::green);
    bar.resize(200, 5);
    bar.setFraction(0.25);
    bar.show();
    QCoreApplication::processEvents();
    // Counting starts after the first paint has been processed, so that showing the bar does not
    // add to the count.
    const EventCount paints(bar, QEvent::Paint);

    bar.setFraction(0.25);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count(), 0);

    bar.setFraction(0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count(), 1);
    EXPECT_DOUBLE_EQ(bar.fillWidth(), 100.0);
}

TEST(MonitorStatusView, MarksTheVerdictWithItsTitle) {
    MonitorStatusView status;
    EXPECT_EQ(status.titleLabel()->text(), "КОНТРОЛЬ СИСТЕМЫ");
    EXPECT_EQ(status.detailLabel()->text(), "Получаем системные данные…");
    status.update(true, "Система работает в нормальном режиме");
    EXPECT_EQ(status.titleLabel()->text(), "✓  СИСТЕМА В НОРМЕ");
    // The title is changed before update(), which builds the heading from it and puts the "!" mark
    // in front.
    status.attentionTitle = "ATTENTION";
    status.update(false, "Системе требуется внимание");
    EXPECT_EQ(status.titleLabel()->text(), "!  ATTENTION");
    EXPECT_EQ(status.detailLabel()->text(), "Системе требуется внимание");
}

TEST(MonitorNoticeView, ItsButtonRunsTheActionWhenThereIsOne) {
    MonitorNoticeView notice;
    EXPECT_EQ(notice.button()->text(), "Открыть");
    // This press comes before onAction is set and must simply do nothing.
    notice.button()->click();
    int pressed = 0;
    notice.onAction = [&pressed] { ++pressed; };
    notice.button()->click();
    EXPECT_EQ(pressed, 1);
}

TEST(MonitorNoticeView, ALongButtonTitleLeavesTheTitleAndTextUncovered) {
    MonitorNoticeView notice;
    notice.titleLabel()->setText("На диске заканчивается место");
    notice.detailLabel()->setText("Свободно 5,00 ГБ. Проверьте безопасный план очистки.");
    notice.button()->setText("Открыть Kalvor Ravirov");
    // The notice's size inside the panel.
    notice.setFixedSize(378, 86);
    notice.show();
    // geometry() is relative to the parent widget, so these comparisons hold only while the button
    // and both labels share the notice as their parent.
    const QRect button = notice.button()->geometry();
    EXPECT_FALSE(button.intersects(notice.titleLabel()->geometry()));
    EXPECT_FALSE(button.intersects(notice.detailLabel()->geometry()));
    EXPECT_TRUE(notice.rect().contains(button));
    // A button narrower than its size hint would pass the overlap checks above while cutting off
    // its own title.
    EXPECT_GE(notice.button()->width(), notice.button()->sizeHint().width());
}

}  // namespace
