/*
 * Runs the whole host with its main window, monitor panel and the application inside, and checks
 * how they act together. Calls travel both ways over one channel: call() speaks to the host as the
 * application, while answerAs() takes the application's place for calls the host makes and notes
 * their names in received_. Those calls arrive through the event loop, so tests run it until the
 * expected name or state appears. start() has to come first, since the other helpers reach through
 * delegate_. The fixture covers a desktop without a tray, and TrayHostTest repeats the
 * tray-dependent parts on a real one.
 */
#include "host_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "alert_answerer.h"
#include "closure_button.h"
#include "domain/settings/app_settings_service.h"
#include "domain/storage/removal_notice.h"
#include "event_loop_wait.h"
#include "fake_repeating_timer.h"
#include "l10n/app_locale_scope.h"
#include "l10n/native_monitor_strings.h"
#include "main_host_window.h"
#include "monitor/monitor_metric_view.h"
#include "monitor/monitor_notice_view.h"
#include "monitor/monitor_panel.h"
#include "monitor/monitor_panel_placement.h"
#include "monitor/monitor_status_view.h"
#include "platform/blocking_wait.h"
#include "platform/method_channel.h"
#include "qt_printers.h"
#include "shell/app_entry.h"
#include "shell/exit_wait.h"
#include "shown_texts.h"
#include "temporary_home.h"
#include "tray_menu.h"
#include "ui/components/prompt_presenter.h"
#include "ui/pages/browsers/browser_prompts.h"
#include "ui/pages/disks/disk_history_page.h"
#include "welcome_closing.h"

namespace {

using namespace std::chrono_literals;

// The main window's way to the panel on a desktop without a tray.
QShortcut* panelShortcut(MainHostWindow& window) {
    // The search goes through all descendants, including the application's own widgets, so the
    // shortcut is told apart by its keys. Null means that the window has no such shortcut, which
    // the tray tests expect.
    const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    const auto found = std::find_if(shortcuts.begin(), shortcuts.end(), [](const QShortcut* shortcut) {
        return shortcut->key() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
    });
    return found != shortcuts.end() ? *found : nullptr;
}

// The host started as the process starts it, in a fresh home folder, on the
// offscreen platform, with the application inside its window. The test speaks
// for the application on the channel's application end.
class HostApplicationTest : public ::testing::Test {
  protected:
    // The application's readings are ended as the program ends them, before it goes.
    ~HostApplicationTest() override {
        // A skipped tray test never gets as far as start(), yet its fixture is still destroyed, so
        // there may be no host to end.
        if (delegate_ == nullptr) return;
        const AppEntry& entry = delegate_->mainWindow()->entry();
        endChildProcessesBeforeExit(entry.window());
        // The answers of the ended readings reach their waiters before the
        // channel they travel on goes.
        runEventLoopFor(50ms);
        if (KalvorRavirov* shell = entry.shell()) closeWelcomeDialog(*shell);
    }

    void start(const QStringList& switches) {
        // The program's name goes first, as in a process's argument list. The host owns the fake
        // timer, while timer_ shares its state and lets a test fire ticks after the handover.
        delegate_ = std::make_unique<HostApplication>(QStringList{"Kalvor Ravirov"} + switches,
                                                      std::make_unique<FakeRepeatingTimer>(timer_));
        delegate_->start();
    }

    // Needs a host with a channel. After an installer start trayChannel() is null, so neither
    // call() nor answerAs() may be used there.
    MethodChannelEnd& app() { return delegate_->trayChannel()->appEnd(); }

    ChannelReply call(const QString& method, const QVariant& argument = {}) {
        // Returns once the host has replied, so a test can check the effect of the call on its
        // very next line.
        return blockingWait(app().invoke(method, argument));
    }

    // The application's side of the host's own calls: records each and answers
    // with REPLY.
    void answerAs(std::function<ChannelReply(const QString&)> reply) {
        // The name is noted before the reply is made, so a call counts as received whatever the
        // answer is. The list keeps growing over the whole test; one that counts per step clears
        // it first.
        app().setHandler([this, reply](QString method, QVariant) -> QCoro::Task<ChannelReply> {
            received_.append(method);
            co_return reply(method);
        });
    }

    // Declared first so that it is set up before the host and, as members go in reverse order,
    // removed after it.
    TemporaryHome home_;
    std::shared_ptr<FakeTimerState> timer_ = std::make_shared<FakeTimerState>();
    std::unique_ptr<HostApplication> delegate_;
    QStringList received_;
};

TEST_F(HostApplicationTest, BackgroundStartWithoutATrayKeepsTheWindowMinimisedUntilTheApplicationShowsIt) {
    start({"--background-monitor"});
    ASSERT_NE(delegate_->trayChannel(), nullptr);
    ASSERT_EQ(delegate_->statusItem(), nullptr) << "the offscreen platform has no tray";
    QCoreApplication::processEvents();
    // Minimised rather than hidden: with no tray item, a hidden window would leave the user
    // nothing to click. Visibility alone would not show the difference, because Qt also reports a
    // minimised window as visible.
    EXPECT_TRUE(delegate_->mainWindow()->isMinimized()) << "nothing else could bring it back";

    EXPECT_TRUE(call("showMain").isValue());
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    EXPECT_FALSE(delegate_->mainWindow()->isMinimized());
    EXPECT_EQ(delegate_->mainWindow()->windowTitle(), "Kalvor Ravirov");
    EXPECT_GE(delegate_->mainWindow()->width(), 1080);
    EXPECT_GE(delegate_->mainWindow()->height(), 700);

    EXPECT_TRUE(call("hideWindow").isValue());
    EXPECT_FALSE(delegate_->mainWindow()->isVisible());
}

TEST_F(HostApplicationTest, OrdinaryStartShowsTheApplicationInTheWindowThatClosingDoesNotEnd) {
    // Neither switch makes this a background start. "--monitor" does so in other tests, but
    // "--monitor=1" is not taken for it.
    start({"--monitor=1", "--minimized"});
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    EXPECT_EQ(delegate_->mainWindow()->entry().window()->parentWidget(), delegate_->mainWindow());
    EXPECT_EQ(delegate_->mainWindow()->minimumSize(), QSize(1080, 700));

    // Without a menu-bar item to bring it back, a closed window stays reachable.
    EXPECT_FALSE(delegate_->mainWindow()->close());
    EXPECT_TRUE(delegate_->mainWindow()->isMinimized());
    // Unlike closing, an explicit hideWindow from the application hides the window even without a
    // tray.
    call("hideWindow");
    EXPECT_FALSE(delegate_->mainWindow()->isVisible());

    answerAs([](const QString&) { return ChannelReply::success(); });
    // With true the application is also told through openMain; the menu test below passes false
    // and expects no such call. Comparing the whole list shows that this one call is all that was
    // sent.
    delegate_->restoreMainWindow(true);
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    EXPECT_FALSE(delegate_->mainWindow()->isMinimized());
    ASSERT_TRUE(runEventLoopUntil([this] { return !received_.isEmpty(); }, 5s));
    EXPECT_EQ(received_, QStringList{"openMain"});
}

TEST_F(HostApplicationTest, ALaterStartShowsTheWindowUnlessItWouldHaveKeptItHidden) {
    start({"--background-monitor"});
    struct Case {
        QStringList arguments;
        bool shown;
    };
    for (const Case& later :
         {Case{{"Kalvor Ravirov", "--background-monitor"}, false},
          Case{{"Kalvor Ravirov", "--monitor"}, false}, Case{{"Kalvor Ravirov", "--scheduled-cleanup"}, true},
          Case{{"Kalvor Ravirov"}, true}}) {
        // Hides the window before each case, so that a window shown by the case before cannot pass
        // for the result of this one.
        call("hideWindow");
        delegate_->showForLaterStart(later.arguments);
        EXPECT_EQ(delegate_->mainWindow()->isVisible(), later.shown)
            << later.arguments.join(' ').toStdString();
    }
}

TEST_F(HostApplicationTest, WithoutATrayTheMainWindowOpensThePanel) {
    start({});
    ASSERT_EQ(delegate_->trayMenu(), nullptr);
    QShortcut* opener = panelShortcut(*delegate_->mainWindow());
    ASSERT_NE(opener, nullptr);
    answerAs([](const QString&) { return ChannelReply::success(); });
    // With no tray item to hang from, the panel is placed as if the item were an empty rectangle
    // at the pointer. The position is set before opening so that the expected origin can be
    // computed from the same point, (300, 200).
    QCursor::setPos(300, 200);

    // Raises the signal directly, so the test depends on neither keyboard focus nor an active
    // window. The same signal opens the panel the first time and closes it the second.
    emit opener->activated();
    MonitorPanel* panel = delegate_->monitorPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const QRectF area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(QPointF(panel->geometry().topLeft()),
              monitorPanelOrigin(QRectF(300, 200, 0, 0), area, QSizeF(410, 608)))
        << "at the pointer";
    ASSERT_TRUE(runEventLoopUntil([this] { return received_.contains("getMonitorSnapshot"); }, 5s));

    emit opener->activated();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(HostApplicationTest, ClicksOnTheItemToggleThePanelAndShowingAsksForFigures) {
    start({"--monitor"});
    answerAs([](const QString&) { return ChannelReply::success(QVariantMap{{"cpu_percent", 3.0}}); });
    MonitorPanel* panel = delegate_->monitorPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(410, 608));

    delegate_->handleStatusItemClick(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(panel->isVisible());
    // Opening the panel must not bring up the main window. Without a tray that window is
    // minimised, which still counts as visible, so both states have to be asked.
    EXPECT_FALSE(delegate_->mainWindow()->isVisible() && !delegate_->mainWindow()->isMinimized());
    ASSERT_TRUE(runEventLoopUntil([this] { return received_.contains("getMonitorSnapshot"); }, 5s));

    delegate_->handleStatusItemClick(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(panel->isVisible());
    // Without a menu to pop up, the right button toggles as the left one does.
    delegate_->handleStatusItemClick(QSystemTrayIcon::Context);
    EXPECT_TRUE(panel->isVisible());
    // The middle button is no toggle: the panel opened by the right button stays open.
    delegate_->handleStatusItemClick(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(panel->isVisible());
}

// The menu-bar menu built for the delegate, whatever the desktop's tray.
TEST_F(HostApplicationTest, TheMenuHasItsFiveEntriesInFixedRussian) {
    start({"--monitor"});
    // Pushes an English label for "settings" to show that the menu does not follow pushed labels:
    // its entry still reads "Настройки" below.
    call("setMonitorStrings", QVariantMap{{"labels", QVariantMap{{"settings", "Settings"}}}});
    const std::unique_ptr<QMenu> menu = makeTrayMenu(*delegate_);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->text(), "Открыть Kalvor Ravirov");
    EXPECT_EQ(entries[1]->text(), "Открыть очистку");
    EXPECT_EQ(entries[2]->text(), "Настройки");
    // The separator counts as one of the five actions, which puts the quit entry at index 4. Other
    // tests trigger entries by these indices, so a change of order reaches them too.
    EXPECT_TRUE(entries[3]->isSeparator());
    EXPECT_EQ(entries[4]->text(), "Выйти");
    EXPECT_EQ(entries[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    for (int i : {0, 1, 2}) EXPECT_TRUE(entries[i]->shortcut().isEmpty());
}

TEST_F(HostApplicationTest, TheMenusPageEntriesHideThePanelShowTheWindowAndNameThePage) {
    start({"--monitor"});
    answerAs([](const QString&) { return ChannelReply::success(); });
    const std::unique_ptr<QMenu> menu = makeTrayMenu(*delegate_);
    MainHostWindow& window = *delegate_->mainWindow();
    struct Case {
        int entry;
        bool windowShownBefore;
        QString sent;
    };
    // The two page entries are tried with the window hidden and with it shown, because they must
    // send the page's name alone either way. Only entry 0 may send openMain.
    const std::vector<Case> cases = {{0, false, "openMain"},
                                     {1, false, "quickClean"},
                                     {1, true, "quickClean"},
                                     {2, false, "settings"},
                                     {2, true, "settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.toStdString() + (c.windowShownBefore ? " (window shown)" : " (window hidden)"));
        received_.clear();
        if (c.windowShownBefore) {
            // With false the window comes up without an openMain call, which would otherwise spoil
            // the check at the end of the case.
            delegate_->restoreMainWindow(false);
        } else {
            delegate_->hideWindow();
        }
        delegate_->showMonitorPanel();
        ASSERT_TRUE(delegate_->monitorPanel()->isVisible());
        // Showing the panel asks for a snapshot. Waiting until that request has arrived keeps it
        // apart from the calls that the menu entry causes.
        ASSERT_TRUE(runEventLoopUntil([this] { return received_.contains("getMonitorSnapshot"); }, 5s));

        menu->actions()[c.entry]->trigger();
        EXPECT_FALSE(delegate_->monitorPanel()->isVisible());
        EXPECT_FALSE(delegate_->monitorPanel()->dismissal().isInstalled());
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        ASSERT_TRUE(runEventLoopUntil([this, &c] { return received_.contains(c.sent); }, 5s));
        // The wait above ends at the first arrival. Another 20 ms of event loop give a second,
        // unwanted call the time to show up before the count is compared with 1.
        runEventLoopFor(20ms);
        EXPECT_EQ(received_.count(c.sent), 1);
        EXPECT_EQ(received_.contains("openMain"), c.sent == "openMain")
            << "page entries do not send openMain";
    }
}

TEST_F(HostApplicationTest, ThePanelsButtonsActAsTheMenusEntries) {
    start({"--monitor"});
    answerAs([](const QString&) { return ChannelReply::success(); });
    MonitorPanelController& controller = delegate_->monitorController();
    const std::vector<std::pair<ClosureButton*, QString>> buttons = {
        {controller.openMainButton(), "openMain"},
        {controller.openCleanupButton(), "quickClean"},
        {controller.settingsButton(), "settings"}};
    for (const auto& [button, sent] : buttons) {
        SCOPED_TRACE(sent.toStdString());
        delegate_->hideWindow();
        delegate_->showMonitorPanel();
        // Cleared after the panel is shown, but its snapshot request may still come in later. That
        // is why the check looks for the button's call in the list and does not compare the whole
        // list.
        received_.clear();
        button->fire();
        EXPECT_FALSE(delegate_->monitorPanel()->isVisible());
        EXPECT_TRUE(delegate_->mainWindow()->isVisible());
        ASSERT_TRUE(runEventLoopUntil([this, &sent] { return received_.contains(sent); }, 5s));
    }
}

TEST_F(HostApplicationTest, QuitEndsTheApplicationWhileItsWindowOnlyHides) {
    // In this style the child process runs the test anew from its beginning instead of going on
    // from a bare fork, which would carry over just the calling thread of a running Qt program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    start({});
    ASSERT_TRUE(delegate_->mainWindow()->isVisible());
    const std::unique_ptr<QMenu> menu = makeTrayMenu(*delegate_);
    // The quit entry is triggered by a timer because a quit before exec() would have no effect. If
    // the loop does not end within 5 seconds, the other timer leaves with code 3, and the expected
    // code 0 turns that hang into a failure. The window refuses to close, and that must not hold
    // up the quit.
    EXPECT_EXIT(
        {
            QTimer::singleShot(5000, [] { std::_Exit(3); });
            QTimer::singleShot(0, [&menu] { menu->actions()[4]->trigger(); });
            // As the host's main ends.
            const int status = QApplication::exec();
            endChildProcessesBeforeExit(delegate_->mainWindow()->entry().window());
            std::exit(status);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same host on a desktop with a tray (tools/with_tray_host.sh); skipped
// elsewhere, failed there when the tray does not appear.
class TrayHostTest : public HostApplicationTest {
  protected:
    void SetUp() override {
        // The variable separates a desktop that happens to have no tray from a run that promised
        // one. Unset, the test is skipped; set, a platform other than xcb or a tray that does not
        // appear within 10 seconds is a failure. The wait comes before start(), so the host finds
        // the tray in place.
        const bool required = qEnvironmentVariableIsSet("KALVOR_TEST_TRAY_HOST");
        if (!required) GTEST_SKIP() << "needs the desktop's tray";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(runEventLoopUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10s));
    }

    // The item once the tray has taken it in and knows where it is.
    QRect embeddedItem() {
        // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
        // value. After a timeout the failure is recorded and the empty rectangle is returned.
        EXPECT_TRUE(
            runEventLoopUntil([this] { return !delegate_->statusItem()->geometry().isEmpty(); }, 10s));
        return delegate_->statusItem()->geometry();
    }
};

TEST_F(TrayHostTest, TheItemShowsTheIconAndATooltipThatFollowsTheLabels) {
    start({"--monitor"});
    QSystemTrayIcon* item = delegate_->statusItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(item->icon().isNull());
    EXPECT_EQ(item->contextMenu(), nullptr) << "the click decides between menu and panel";
    EXPECT_EQ(item->toolTip(), "Kalvor Ravirov — монитор системы");
    EXPECT_FALSE(delegate_->mainWindow()->isVisible()) << "a background start with a tray hides it";

    // Both labels are pushed in one call, but just the tooltip follows. The menu entry keeps its
    // fixed Russian text, as it does without a tray.
    call("setMonitorStrings",
         QVariantMap{{"labels", QVariantMap{{"tray_tooltip", "Kalvor Ravirov — system monitor"},
                                            {"open_cleanup", "Open cleanup"}}}});
    EXPECT_EQ(item->toolTip(), "Kalvor Ravirov — system monitor");
    ASSERT_NE(delegate_->trayMenu(), nullptr);
    EXPECT_EQ(delegate_->trayMenu()->actions()[1]->text(), "Открыть очистку");

    // A call without labels empties the set, so the tooltip goes back to its built-in text instead
    // of keeping the last one pushed.
    call("setMonitorStrings");
    EXPECT_EQ(item->toolTip(), "Kalvor Ravirov — монитор системы");
}

TEST_F(TrayHostTest, ClosingTheWindowHidesItUntilTheItemBringsItBack) {
    start({});
    MainHostWindow& window = *delegate_->mainWindow();
    ASSERT_TRUE(window.isVisible());
    // The close is refused here as well, but the window is hidden and not minimised, because the
    // tray item can bring it back.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(panelShortcut(window), nullptr) << "the item opens the panel";

    delegate_->trayMenu()->actions()[0]->trigger();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TrayHostTest, TheLeftButtonOpensThePanelUnderTheItemAndTheRightOneTheMenu) {
    start({"--monitor"});
    // The panel is placed by the item's rectangle, which is empty until the tray has taken the
    // item in, so this has to come before the first click.
    const QRect item = embeddedItem();
    MonitorPanel& panel = *delegate_->monitorPanel();
    delegate_->handleStatusItemClick(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(panel.isVisible());
    // Takes the screen that holds the item, which need not be the primary one when there are
    // several.
    const QRectF area = QGuiApplication::screenAt(item.center())->availableGeometry();
    EXPECT_EQ(QPointF(panel.geometry().topLeft()), monitorPanelOrigin(QRectF(item), area, QSizeF(410, 608)));

    delegate_->handleStatusItemClick(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(panel.isVisible());
    // With a menu to show, the right button opens that instead of toggling the panel, which
    // differs from a desktop without a tray.
    delegate_->handleStatusItemClick(QSystemTrayIcon::Context);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(delegate_->trayMenu()->isVisible());
    delegate_->trayMenu()->hide();
}

TEST_F(HostApplicationTest, UnknownMethodsAreAnsweredAsNotImplemented) {
    start({"--monitor"});
    // Names have to match exactly: "showmain" differs from the known showMain in one capital
    // letter and is still refused, as is an empty name.
    for (const char* method : {"quickScan", "about", "showmain", ""}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(call(method).kind, ChannelReply::Kind::NotImplemented);
    }
}

TEST_F(HostApplicationTest, PushedLabelsAreCleanedAndReachThePanel) {
    start({"--monitor"});
    // The second text is one character over the limit of 240. It is dropped while its neighbour is
    // kept, so the settings button goes on showing its default.
    const QVariantMap labels{{"open_main", "Main window"}, {"settings", QString(241, u's')}};
    EXPECT_TRUE(call("setMonitorStrings", QVariantMap{{"labels", labels}}).isValue());
    EXPECT_EQ(delegate_->monitorStrings(), (MonitorStrings{{"open_main", "Main window"}}));
    EXPECT_EQ(delegate_->monitorController().openMainButton()->text(), "Main window");
    EXPECT_EQ(delegate_->monitorController().settingsButton()->text(), "Настройки");

    // Each push replaces the whole set. One without labels therefore also takes back "Main
    // window", which an earlier push had set.
    EXPECT_TRUE(call("setMonitorStrings").isValue());
    EXPECT_TRUE(delegate_->monitorStrings().isEmpty());
    EXPECT_EQ(delegate_->monitorController().openMainButton()->text(), "Главное окно");
}

TEST_F(HostApplicationTest, SuggestionsReachTheNotice) {
    start({"--monitor"});
    const MonitorPanelController& panel = delegate_->monitorController();
    // Both figures are unusable and become 0, but the suggestion is still shown, with 0 bytes on
    // its button.
    call("showTrashSuggestion", QVariantMap{{"added_bytes", qint64{-5}}, {"trash_bytes", "many"}});
    EXPECT_EQ(panel.trashSuggestion(), (MonitorPanelController::PendingTrashSuggestion{0, 0}));
    EXPECT_EQ(panel.notice()->button()->text(), "Освободить 0 Б");

    // Takes over the notice from the Trash suggestion before it. The title is cut from 300 to 220
    // characters, the absent message gets the default text, and "Cleanup" with its capital letter
    // falls back to "main".
    call("showSystemSuggestion", QVariantMap{{"title", QString(300, u'T')}, {"action", "Cleanup"}});
    EXPECT_EQ(panel.notice()->titleLabel()->text(), QString(220, u'T'));
    EXPECT_EQ(panel.notice()->detailLabel()->text(), "Откройте Kalvor Ravirov для подробностей.");
    EXPECT_EQ(panel.suggestionAction(), "main");
}

TEST_F(HostApplicationTest, OwnMemoryReleaseAnswersTheReleasedBytes) {
    start({"--monitor"});
    const ChannelReply reply = call("releaseOwnMemory", QVariantMap{{"ignored", true}});
    ASSERT_TRUE(reply.isValue());
    const QVariantMap answer = reply.value.toMap();
    EXPECT_EQ(answer.value("success"), QVariant(true));
    // The stored type is checked as well, because toLongLong() would also convert a 32-bit integer
    // or a text. The amount depends on the state of the process, so it is merely required not to
    // be negative.
    EXPECT_EQ(answer.value("released_bytes").typeId(), QMetaType::LongLong);
    EXPECT_GE(answer.value("released_bytes").toLongLong(), 0);
}

TEST_F(HostApplicationTest, PanelAsksTheApplicationForSnapshotsOneAtATime) {
    start({"--monitor"});
    answerAs([](const QString&) { return ChannelReply::success(QVariantMap{{"cpu_percent", 12.5}}); });
    MonitorPanelController& panel = delegate_->monitorController();
    delegate_->showMonitorPanel();
    // The answer needs the event loop, which has not run since the panel was shown, so the first
    // request is still open at this tick. The tick must be dropped, not queued: one name is in the
    // list afterwards, and a tick after the answer makes it two.
    timer_->fire();
    EXPECT_TRUE(panel.isRefreshing());
    ASSERT_TRUE(runEventLoopUntil([&panel] { return !panel.isRefreshing(); }, 5s));
    EXPECT_EQ(received_, QStringList{"getMonitorSnapshot"}) << "the tick during the request sent nothing";
    EXPECT_EQ(timer_->interval, 5000ms);

    timer_->fire();
    ASSERT_TRUE(runEventLoopUntil([&panel] { return !panel.isRefreshing(); }, 5s));
    EXPECT_EQ(received_.size(), 2);
}

TEST_F(HostApplicationTest, AnyAnswerButAMapIsNoSnapshot) {
    start({"--monitor"});
    const std::vector<ChannelReply> replies = {ChannelReply::notImplemented(), ChannelReply::error("failed"),
                                               ChannelReply::success(),
                                               ChannelReply::success(QVariantList{})};
    MonitorPanelController& panel = delegate_->monitorController();
    for (const ChannelReply& reply : replies) {
        answerAs([reply](const QString&) { return reply; });
        // Blanks the title before each round. Otherwise the warning left by the previous reply
        // would satisfy the check even if this refresh changed nothing.
        panel.status()->titleLabel()->setText("");
        panel.refresh();
        ASSERT_TRUE(runEventLoopUntil([&panel] { return !panel.isRefreshing(); }, 5s));
        EXPECT_EQ(panel.status()->titleLabel()->text(), "!  ТРЕБУЕТСЯ ВНИМАНИЕ");
    }
}

TEST_F(HostApplicationTest, MemoryReleaseGoesToTheApplication) {
    start({"--monitor"});
    answerAs([](const QString&) {
        // Zero released bytes is still a success, and it has a feedback text of its own that names
        // no amount.
        return ChannelReply::success(QVariantMap{{"released_bytes", qint64{0}}});
    });
    MonitorPanelController& panel = delegate_->monitorController();
    panel.releaseMemory();
    ASSERT_TRUE(runEventLoopUntil([&panel] { return panel.memoryFeedback().has_value(); }, 5s));
    // The application's labels may have started a snapshot refresh beside it.
    EXPECT_EQ(received_.count("releaseMemory"), 1);
    EXPECT_EQ(panel.memoryFeedback()->text, "Кэши приложения разгружены");
}

TEST_F(HostApplicationTest, TrashActionAsksTheUserAlsoWithTheWindowHiddenAndThenTheApplication) {
    start({"--background-monitor"});
    // Without a tray the background start leaves the window minimised; hidden here.
    delegate_->hideWindow();
    answerAs([](const QString&) { return ChannelReply::success(QVariantMap{{"success", true}}); });
    MonitorPanelController& panel = delegate_->monitorController();
    // In place before the click, so that it is there to answer when the alert opens. It picks the
    // confirming button, without which emptyTrash would not be sent.
    AlertAnswerer user({"Очистить"});
    panel.trash()->actionButton()->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return received_.count("emptyTrash") == 1; }, 5s));
    ASSERT_EQ(user.alerts().size(), 1U);
    EXPECT_TRUE(user.alerts()[0].dark) << "a first start shows the dark theme";
    EXPECT_FALSE(delegate_->mainWindow()->isVisible());
    // The button comes back once the application has answered, so this wait also sees the request
    // through before the test ends.
    ASSERT_TRUE(runEventLoopUntil([&panel] { return panel.trash()->actionButton()->isEnabled(); }, 5s));
}

TEST_F(HostApplicationTest, TheTrashAlertSpeaksTheApplicationsLanguageInItsTheme) {
    // Written before start(), so that the application finds the language and theme as it comes up.
    writeTestFile(AppSettingsService::defaultPath(),
                  R"({"version": 6, "language": "English", "dark_mode": false})");
    start({"--background-monitor"});
    delegate_->hideWindow();
    const QVariantMap english = nativeMonitorStringsForLanguage(QStringLiteral("English"));
    const QString title = english.value("empty_trash_title").toString();
    // The English labels come from the application over the channel some time after the start. A
    // click before they arrive would open the alert with the default Russian texts.
    ASSERT_TRUE(runEventLoopUntil(
        [this, &title] { return delegate_->monitorStrings().value("empty_trash_title") == title; }, 5s));
    answerAs([](const QString&) { return ChannelReply::success(); });
    AlertAnswerer user({english.value("cancel").toString()});
    delegate_->monitorController().trash()->actionButton()->click();
    ASSERT_TRUE(runEventLoopUntil([&user] { return !user.alerts().empty(); }, 5s));

    const AnsweredAlert& alert = user.alerts()[0];
    EXPECT_EQ(alert.title, title);
    EXPECT_EQ(alert.text, english.value("empty_trash_message").toString());
    EXPECT_EQ(alert.buttons,
              (QStringList{english.value("cancel").toString(), english.value("clean").toString()}));
    EXPECT_FALSE(alert.dark);
    // Cancelling must send nothing. Absence cannot be waited for, so the loop runs for 50 ms to
    // let a wrongly sent call arrive before the list is checked.
    runEventLoopFor(50ms);
    EXPECT_FALSE(received_.contains("emptyTrash"));
}

// Tests each code unit against the block U+0400 to U+04FF, which holds the Russian letters; "Д",
// for example, is U+0414.
bool hasCyrillicLetter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar letter) { return letter.unicode() >= 0x0400 && letter.unicode() <= 0x04FF; });
}

// The application's dialogs and messages attach to the window that holds the
// application, which is the host's window, above the application's own.
TEST_F(HostApplicationTest, TheApplicationsDialogsAndMessagesInTheHostsWindowSpeakItsLanguage) {
    writeTestFile(AppSettingsService::defaultPath(), R"({"version": 6, "language": "English"})");
    start({});
    QWidget* application = delegate_->mainWindow()->entry().window();
    // The language is taken on after the start, so asking earlier could still yield Russian texts.
    ASSERT_TRUE(runEventLoopUntil(
        [application] { return AppLocaleScope::languageOf(application) == QStringLiteral("English"); }, 5s));
    const BrowserCleanupTally tally{3, 3, 0, 12 * 1024 * 1024};
    const std::vector<PromptRequest> requests = {DiskHistoryPage::clearQuestion(),
                                                 browser_prompts::categoryResult(tally, true)};
    for (const PromptRequest& request : requests) {
        SCOPED_TRACE(request.title.toStdString());
        // With no button named, the answerer records the alert's texts and the question ends with
        // false, as checked at the end of the round.
        AlertAnswerer user({});
        QCoro::Task<bool> asked = modalPrompts().ask(application, request);
        ASSERT_TRUE(runEventLoopUntil([&user] { return !user.alerts().empty(); }, 5s));
        const AnsweredAlert& alert = user.alerts()[0];
        for (const QString& text : QStringList{alert.title, alert.text} + alert.buttons) {
            EXPECT_FALSE(hasCyrillicLetter(text)) << text.toStdString();
            // An empty text has no Cyrillic letter either and would pass the check above
            // unnoticed.
            EXPECT_FALSE(text.isEmpty());
        }
        // Waits for the question to finish within the round, so that its dialog is over before the
        // answerer goes and the next request opens.
        EXPECT_FALSE(blockingWait(std::move(asked)));
    }

    MessageBar::show(application, ComposedText(filesRemovalNotice(1, 3 * 1024 * 1024, true).filled()));
    const QString message = shownMessage(application);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(hasCyrillicLetter(message)) << message.toStdString();
}

TEST_F(HostApplicationTest, InstallerStartHasNoChannelAndShowsItsWindow) {
    // The installer switch outweighs "--monitor", which by itself would keep the window out of
    // sight.
    start({"--installer-ui", "--installer-result=/tmp/choices", "--monitor"});
    EXPECT_EQ(delegate_->trayChannel(), nullptr);
    EXPECT_TRUE(delegate_->mainWindow()->isVisible());
    // With no channel the refresh has no one to ask. It must not leave the panel marked as
    // refreshing, since no answer would come to clear that mark.
    delegate_->monitorController().refresh();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delegate_->monitorController().isRefreshing());

    // Without a channel there is no one to empty the Trash, so nothing asks.
    AlertAnswerer user({});
    delegate_->monitorController().trash()->actionButton()->click();
    runEventLoopFor(50ms);
    EXPECT_TRUE(user.alerts().empty());
}

}  // namespace
