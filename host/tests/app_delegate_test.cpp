/*
 * Drives a whole host through its tray channel and checks both directions: calls from the
 * application that change the window, labels and notices, and calls from the panel that the
 * application answers. Each test starts the host with its own switches, installs an answering
 * handler where the host will call out, and then looks at widgets or at the recorded method names.
 * Time comes from a fake timer fired by hand, while channel answers still need the real event
 * loop, hence the bounded waits.
 */
#include "app_delegate.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVariantMap>
#include <vector>

#include "alert_answerer.h"
#include "closure_button.h"
#include "event_loop_wait.h"
#include "fake_repeating_timer.h"
#include "main/app_entry.h"
#include "main_host_window.h"
#include "monitor_metric_view.h"
#include "monitor_notice_view.h"
#include "monitor_status_view.h"
#include "platform/blocking_wait.h"
#include "platform/method_channel.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

using namespace std::chrono_literals;

// The host started as the process starts it, in a fresh home folder, on the
// offscreen platform, with the application inside its window. The test speaks
// for the application on the channel's application end.
class AppDelegateTest : public ::testing::Test {
  protected:
    // The fake timer shares its state with timer_, so a test can fire ticks and read the interval
    // after the delegate has taken ownership of the timer. The program name comes first, as in a
    // real argument list.
    void start(const QStringList& switches) {
        delegate_ = std::make_unique<AppDelegate>(QStringList{"Kalvor Ravirov"} + switches,
                                                  std::make_unique<FakeRepeatingTimer>(timer_));
        delegate_->applicationDidFinishLaunching();
    }

    // Dereferences the channel, so it is only usable after a start that creates one; the installer
    // start does not.
    MethodChannelEnd& app() { return delegate_->trayChannel()->appEnd(); }

    // Waits for the reply, so the effects of a call can be checked on the next line.
    ChannelReply call(const QString& method, const QVariant& argument = {}) {
        return blockingWait(app().invoke(method, argument));
    }

    // The application's side of the host's own calls: records each and answers
    // with REPLY.
    void answerAs(std::function<ChannelReply(const QString&)> reply) {
        // The reply function is copied into the handler and outlives the call to answerAs. The
        // name is recorded before the reply is made, so a test that has seen an answer also finds
        // its method in received_.
        app().setHandler([this, reply](QString method, QVariant) -> QCoro::Task<ChannelReply> {
            received_.append(method);
            co_return reply(method);
        });
    }

    // Declared before the delegate so that it is created first and destroyed after it; the host
    // runs entirely within the temporary home.
    TemporaryHome home_;
    std::shared_ptr<FakeTimerState> timer_ = std::make_shared<FakeTimerState>();
    std::unique_ptr<AppDelegate> delegate_;
    QStringList received_;
};

TEST_F(AppDelegateTest, BackgroundStartKeepsTheWindowHiddenUntilTheApplicationShowsIt) {
    start({"--background-monitor"});
    ASSERT_NE(delegate_->trayChannel(), nullptr);
    // Lets events already queued run first, so a show that was merely posted would be caught by
    // the check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delegate_->mainWindow()->isVisible());

    EXPECT_TRUE(call("showMain").isValue());
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    EXPECT_EQ(delegate_->mainWindow()->windowTitle(), "Kalvor Ravirov");
    EXPECT_GE(delegate_->mainWindow()->width(), 1080);
    EXPECT_GE(delegate_->mainWindow()->height(), 700);

    EXPECT_TRUE(call("hideWindow").isValue());
    EXPECT_FALSE(delegate_->mainWindow()->isVisible());
}

TEST_F(AppDelegateTest, OrdinaryStartShowsTheApplicationInTheWindowThatClosingDoesNotEnd) {
    // Neither of these spellings keeps the window hidden, unlike the background switch in the test
    // above.
    start({"--monitor=1", "--minimized"});
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    EXPECT_EQ(delegate_->mainWindow()->entry().window()->parentWidget(), delegate_->mainWindow());
    EXPECT_EQ(delegate_->mainWindow()->minimumSize(), QSize(1080, 700));

    // Without a menu-bar item to bring it back, a closed window stays reachable.
    EXPECT_FALSE(delegate_->mainWindow()->close());
    EXPECT_TRUE(delegate_->mainWindow()->isMinimized());
    call("hideWindow");
    EXPECT_FALSE(delegate_->mainWindow()->isVisible());

    // The handler must be in place before the window is restored, because restoring it with true
    // makes the host call openMain.
    answerAs([](const QString&) { return ChannelReply::success(); });
    delegate_->restoreMainWindow(true);
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    EXPECT_FALSE(delegate_->mainWindow()->isMinimized());
    ASSERT_TRUE(runEventLoopUntil([this] { return !received_.isEmpty(); }, 5s));
    EXPECT_EQ(received_, QStringList{"openMain"});
}

TEST_F(AppDelegateTest, UnknownMethodsAreAnsweredAsNotImplemented) {
    start({"--monitor"});
    // Names are matched exactly: "showmain" differs from a known method only in case and is still
    // unknown, as is the empty name.
    for (const char* method : {"quickScan", "about", "showmain", ""}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(call(method).kind, ChannelReply::Kind::NotImplemented);
    }
}

TEST_F(AppDelegateTest, PushedLabelsAreCleanedAndReachThePanel) {
    start({"--monitor"});
    // The label of 241 characters is dropped rather than cut, so the settings button keeps its
    // built-in text while the other label is applied.
    const QVariantMap labels{{"open_main", "Main window"}, {"settings", QString(241, u's')}};
    EXPECT_TRUE(call("setMonitorStrings", QVariantMap{{"labels", labels}}).isValue());
    EXPECT_EQ(delegate_->monitorStrings(), (MonitorStrings{{"open_main", "Main window"}}));
    EXPECT_EQ(delegate_->monitorController().openMainButton()->text(), "Main window");
    EXPECT_EQ(delegate_->monitorController().settingsButton()->text(), "Настройки");

    // A push without an argument replaces the labels with an empty set, and the button returns to
    // its built-in text instead of keeping "Main window".
    EXPECT_TRUE(call("setMonitorStrings").isValue());
    EXPECT_TRUE(delegate_->monitorStrings().isEmpty());
    EXPECT_EQ(delegate_->monitorController().openMainButton()->text(), "Главное окно");
}

TEST_F(AppDelegateTest, SuggestionsReachTheNotice) {
    start({"--monitor"});
    const MonitorPopoverController& panel = delegate_->monitorController();
    // A negative amount and a text in place of a number both end as 0, and the suggestion is still
    // shown.
    call("showTrashSuggestion", QVariantMap{{"added_bytes", qint64{-5}}, {"trash_bytes", "many"}});
    EXPECT_EQ(panel.trashSuggestion(), (MonitorPopoverController::PendingTrashSuggestion{0, 0}));
    EXPECT_EQ(panel.notice()->button()->text(), "Освободить 0 Б");

    // The title of 300 characters is cut to 220, the absent text gets the general sentence, and
    // the action "Cleanup" ends as "main".
    call("showSystemSuggestion", QVariantMap{{"title", QString(300, u'T')}, {"action", "Cleanup"}});
    EXPECT_EQ(panel.notice()->titleLabel()->text(), QString(220, u'T'));
    EXPECT_EQ(panel.notice()->detailLabel()->text(), "Откройте Kalvor Ravirov для подробностей.");
    EXPECT_EQ(panel.suggestionAction(), "main");
}

TEST_F(AppDelegateTest, OwnMemoryReleaseAnswersTheReleasedBytes) {
    start({"--monitor"});
    const ChannelReply reply = call("releaseOwnMemory", QVariantMap{{"ignored", true}});
    ASSERT_TRUE(reply.isValue());
    const QVariantMap answer = reply.value.toMap();
    EXPECT_EQ(answer.value("success"), QVariant(true));
    // The type is checked as well as the value, so the amount stays a 64-bit integer; its size
    // depends on the run, so only the lower bound of 0 is tested.
    EXPECT_EQ(answer.value("released_bytes").typeId(), QMetaType::LongLong);
    EXPECT_GE(answer.value("released_bytes").toLongLong(), 0);
}

TEST_F(AppDelegateTest, PanelAsksTheApplicationForSnapshotsOneAtATime) {
    start({"--monitor"});
    answerAs([](const QString&) { return ChannelReply::success(QVariantMap{{"cpu_percent", 12.5}}); });
    MonitorPopoverController& panel = delegate_->monitorController();
    panel.show();
    // Showing the panel has already begun a request, and the event loop has not been run since, so
    // this tick falls while the answer is pending.
    timer_->fire();
    EXPECT_TRUE(panel.isRefreshing());
    ASSERT_TRUE(runEventLoopUntil([&panel] { return !panel.isRefreshing(); }, 5s));
    EXPECT_EQ(received_, QStringList{"getMonitorSnapshot"}) << "the tick during the request sent nothing";
    EXPECT_EQ(timer_->interval, 5000ms);

    // With the first answer in, a tick asks again: the count goes from one to two.
    timer_->fire();
    ASSERT_TRUE(runEventLoopUntil([&panel] { return !panel.isRefreshing(); }, 5s));
    EXPECT_EQ(received_.size(), 2);
}

TEST_F(AppDelegateTest, AnyAnswerButAMapIsNoSnapshot) {
    start({"--monitor"});
    // The cases are an unknown method, an error, a success without a value and a success whose
    // value is a list.
    const std::vector<ChannelReply> replies = {ChannelReply::notImplemented(), ChannelReply::error("failed"),
                                               ChannelReply::success(),
                                               ChannelReply::success(QVariantList{})};
    MonitorPopoverController& panel = delegate_->monitorController();
    for (const ChannelReply& reply : replies) {
        answerAs([reply](const QString&) { return reply; });
        // Clearing the title makes each round prove itself; otherwise the verdict left by the
        // previous reply would satisfy the check.
        panel.status()->titleLabel()->setText("");
        panel.refresh();
        ASSERT_TRUE(runEventLoopUntil([&panel] { return !panel.isRefreshing(); }, 5s));
        EXPECT_EQ(panel.status()->titleLabel()->text(), "!  ТРЕБУЕТСЯ ВНИМАНИЕ");
    }
}

TEST_F(AppDelegateTest, MemoryReleaseGoesToTheApplication) {
    start({"--monitor"});
    answerAs([](const QString&) {
        // With 0 bytes released, the feedback expected below speaks of the caches and names no
        // amount.
        return ChannelReply::success(QVariantMap{{"released_bytes", qint64{0}}});
    });
    MonitorPopoverController& panel = delegate_->monitorController();
    panel.releaseMemory();
    ASSERT_TRUE(runEventLoopUntil([&panel] { return panel.memoryFeedback().has_value(); }, 5s));
    // The application's labels may have started a snapshot refresh beside it.
    EXPECT_EQ(received_.count("releaseMemory"), 1);
    EXPECT_EQ(panel.memoryFeedback()->text, "Кэши приложения разгружены");
}

TEST_F(AppDelegateTest, TrashActionAsksTheUserAlsoWithTheWindowHiddenAndThenTheApplication) {
    start({"--background-monitor"});
    answerAs([](const QString&) { return ChannelReply::success(QVariantMap{{"success", true}}); });
    MonitorPopoverController& panel = delegate_->monitorController();
    // Created before the click, since the alert is expected to be answered by the time click
    // returns. Its title must equal the button's text, or the alert would be dismissed and the
    // application never asked.
    AlertAnswerer user({"Очистить"});
    panel.trash()->actionButton()->click();
    ASSERT_EQ(user.alerts().size(), 1U);
    EXPECT_FALSE(delegate_->mainWindow()->isVisible());
    // The button is enabled again only after the application's answer, so by then the request has
    // been recorded.
    ASSERT_TRUE(runEventLoopUntil([&panel] { return panel.trash()->actionButton()->isEnabled(); }, 5s));
    EXPECT_EQ(received_.count("emptyTrash"), 1);
}

TEST_F(AppDelegateTest, InstallerStartHasNoChannelAndShowsItsWindow) {
    // The installer switch prevails here: even with the monitor switch beside it there is no
    // channel.
    start({"--installer-ui", "--installer-result=/tmp/choices", "--monitor"});
    EXPECT_EQ(delegate_->trayChannel(), nullptr);
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    // Without a channel a refresh must not leave the panel waiting for an answer that cannot come.
    delegate_->monitorController().refresh();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delegate_->monitorController().isRefreshing());

    // Without a channel there is no one to empty the Trash, so nothing asks.
    AlertAnswerer user({});
    // With no titles to click, an alert that did open would be dismissed and recorded instead of
    // blocking the test.
    delegate_->monitorController().trash()->actionButton()->click();
    EXPECT_TRUE(user.alerts().empty());
}

}  // namespace
