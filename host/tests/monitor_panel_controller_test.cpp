/*
 * Drives the monitor panel's controller without real time or a real application behind it. The
 * fake timer ticks when a test fires it, the clock stands still, and requests wait in a list until
 * a test answers them by method and index. Signals leaving the controller are recorded in two
 * lists, one for heights and one for requested actions, so tests can compare their order and
 * number. Answers take effect on a later turn of the event loop, which is why a test has to let
 * the loop run before it looks at the result. Label changes reach process-wide text settings and
 * are undone when the fixture goes.
 */
#include "monitor/monitor_panel_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <vector>

#include "channel_argument_cleaning.h"
#include "closure_button.h"
#include "contrast.h"
#include "event_loop_wait.h"
#include "fake_repeating_timer.h"
#include "l10n/native_monitor_strings.h"
#include "monitor/monitor_format.h"
#include "monitor/monitor_metric_view.h"
#include "monitor/monitor_notice_view.h"
#include "monitor/monitor_status_view.h"
#include "pending_monitor_answers.h"
#include "qt_printers.h"
#include "ui/components/app_style.h"
#include "ui/components/app_theme.h"

namespace {

using namespace std::chrono_literals;

// Any fixed moment would do; because the clock never moves, an expiry time can be compared
// exactly.
const std::chrono::system_clock::time_point kNow{std::chrono::seconds(1'800'000'000)};
const QString kSnapshot = QStringLiteral("getMonitorSnapshot");
const QString kRelease = QStringLiteral("releaseMemory");

// A controller with a hand-driven timer, a fixed clock, and requests that the
// test answers by hand.
class ControllerTest : public ::testing::Test {
  protected:
    // The timer state is shared: the controller owns the fake timer, while the test keeps timer_
    // to fire it and to read its interval. timer_ has to be declared before controller_, because
    // members are initialised in declaration order and the controller's timer is built from it.
    ControllerTest()
        : timer_(std::make_shared<FakeTimerState>()),
          controller_(std::make_unique<FakeRepeatingTimer>(timer_), [] { return kNow; }) {
        controller_.setRequester(requests_.requester());
        QObject::connect(&controller_, &MonitorPanelController::preferredHeightChanged,
                         [this](int height) { heights_.push_back(height); });
        QObject::connect(&controller_, &MonitorPanelController::openMainRequested,
                         [this] { calls_.append("main"); });
        QObject::connect(&controller_, &MonitorPanelController::openCleanupRequested,
                         [this] { calls_.append("cleanup"); });
        QObject::connect(&controller_, &MonitorPanelController::openSettingsRequested,
                         [this] { calls_.append("settings"); });
        QObject::connect(&controller_, &MonitorPanelController::emptyTrashRequested,
                         [this] { calls_.append("trash"); });
    }
    // setStrings changes the units for the whole process, so without this reset a test that pushed
    // English units would alter the texts expected by the tests after it.
    ~ControllerTest() override { monitor::setTextSettings(monitor::textSettingsFor({})); }

    qsizetype refreshes() const { return requests_.count(kSnapshot); }
    qsizetype releases() const { return requests_.count(kRelease); }
    // Answers are handled on a later turn of the event loop.
    void deliver(const QString& method, qsizetype index, MonitorAnswer answer) {
        requests_.answer(method, index, std::move(answer));
        runEventLoopFor(20ms);
    }

    QString noticeButton() const { return controller_.notice()->button()->text(); }

    std::shared_ptr<FakeTimerState> timer_;
    MonitorPanelController controller_;
    PendingMonitorAnswers requests_;
    std::vector<int> heights_;
    QStringList calls_;
};

TEST_F(ControllerTest, ShownPanelAsksAtOnceAndEveryFiveSecondsWithOneRequestOutstanding) {
    // Showing sends the first request by itself, before any tick; the timer only supplies the
    // following ones.
    controller_.show();
    ASSERT_EQ(refreshes(), 1);
    EXPECT_EQ(timer_->interval, 5000ms);
    EXPECT_TRUE(controller_.isRefreshing());
    EXPECT_FALSE(controller_.refreshButton()->isEnabled());

    // An answer taking 12 s: the ticks at 5 and 10 s and a click send nothing.
    timer_->fire();
    timer_->fire();
    controller_.refreshButton()->click();
    EXPECT_EQ(refreshes(), 1);

    requests_.answer(kSnapshot, 0, QVariantMap{{"cpu_percent", 12.0}});
    EXPECT_TRUE(controller_.isRefreshing()) << "the answer is handled on a later turn, not inside the call";
    runEventLoopFor(20ms);
    EXPECT_FALSE(controller_.isRefreshing());
    EXPECT_TRUE(controller_.refreshButton()->isEnabled());

    // The tick that was ignored before now sends, which proves that handling the answer cleared
    // the outstanding request and that the skipped ticks were dropped, not queued: the count is 2,
    // not 4.
    timer_->fire();
    EXPECT_EQ(refreshes(), 2);

    controller_.hide();
    EXPECT_FALSE(timer_->running);
}

TEST_F(ControllerTest, NoSnapshotMarksTheStatusAndKeepsTheCards) {
    // Written by hand as a marker, since no snapshot has been applied: if the failed refresh
    // redrew the cards, this text would be gone.
    controller_.disk()->valueLabel()->setText("228 ГБ свободно");
    controller_.refresh();
    deliver(kSnapshot, 0, std::nullopt);
    EXPECT_EQ(controller_.status()->titleLabel()->text(), "!  ТРЕБУЕТСЯ ВНИМАНИЕ");
    EXPECT_EQ(controller_.status()->detailLabel()->text(), "Системные данные недоступны");
    EXPECT_EQ(controller_.disk()->valueLabel()->text(), "228 ГБ свободно");
    EXPECT_TRUE(controller_.refreshButton()->isEnabled());
}

TEST_F(ControllerTest, WithoutARefreshCallbackNothingStaysOutstanding) {
    // With nobody to ask, no answer will come to end a refresh. Had the controller marked itself
    // as refreshing first, its button would stay disabled and later ticks would be ignored.
    controller_.setRequester(nullptr);
    controller_.refresh();
    EXPECT_FALSE(controller_.isRefreshing());
    EXPECT_TRUE(controller_.refreshButton()->isEnabled());
}

TEST_F(ControllerTest, PushedLabelsRelabelAndRefresh) {
    EXPECT_EQ(controller_.openMainButton()->text(), "Открыть");
    // An empty push is still a push: the button moves from its initial text to the default for
    // "open_main", which is worded differently, and a refresh is requested.
    controller_.setStrings({});
    EXPECT_EQ(controller_.openMainButton()->text(), "Главное окно");
    EXPECT_EQ(refreshes(), 1);

    // Keys absent from this push go back to their defaults, as the settings button shows. The
    // refresh that comes with it is swallowed, because the request from the empty push above has
    // not been answered.
    controller_.setStrings(
        {{"open_main", "Main window"}, {"control_heading", "SYSTEM"}, {"megabytes", "MB"}});
    EXPECT_EQ(controller_.openMainButton()->text(), "Main window");
    EXPECT_EQ(controller_.settingsButton()->text(), "Настройки");
    EXPECT_EQ(controller_.status()->titleLabel()->text(), "SYSTEM");
    EXPECT_EQ(monitor::formatBytes(1048576), "1.0 MB");
    EXPECT_EQ(refreshes(), 1) << "the first request is still outstanding";
}

TEST_F(ControllerTest, TrashSuggestionShowsItsSizesAndItsButtonEmptiesTheTrash) {
    // The first size is what was added to the Trash and goes into the sentence (1610612736 bytes =
    // 1.5 GiB); the second is what emptying would free and goes on the button (2147483648 bytes =
    // 2 GiB). Swapping them would still give a plausible notice.
    controller_.setTrashSuggestion(1610612736, 2147483648);
    EXPECT_EQ(controller_.notice()->titleLabel()->text(), "Можно освободить место");
    EXPECT_EQ(controller_.notice()->detailLabel()->text(), "В Корзину добавлено 1.5 ГБ. Очистить её сейчас?");
    EXPECT_EQ(noticeButton(), "Освободить 2.0 ГБ");
    EXPECT_EQ(controller_.suggestionAction(), "trash");

    controller_.notice()->button()->click();
    EXPECT_EQ(calls_, QStringList{"trash"});
    EXPECT_TRUE(controller_.isNoticeVisible()) << "the suggestion stays until the Trash is emptied";

    controller_.setStrings({{"trash_added", "Размер Корзины"}});
    controller_.setTrashSuggestion(1610612736, 2147483648);
    EXPECT_TRUE(controller_.notice()->detailLabel()->text().startsWith("Размер Корзины"));
}

TEST_F(ControllerTest, SystemSuggestionReplacesTheTrashOneAndItsButtonHidesTheNotice) {
    controller_.setTrashSuggestion(1, 2);
    // Only one suggestion is held at a time, so this one takes the notice over from the Trash. The
    // notice was already visible, so the height stays at 682 and is not reported again.
    controller_.setSystemSuggestion("Мало места", "Освободите диск", "cleanup");
    EXPECT_FALSE(controller_.trashSuggestion());
    EXPECT_EQ(noticeButton(), "Открыть очистку");
    EXPECT_EQ(heights_, std::vector<int>{682}) << "showing a shown notice reports nothing";

    // Acting on a system suggestion emits its signal, drops the suggestion and hides the notice,
    // which brings the height back from 682 to 608. The Trash suggestion differs here: its notice
    // outlives the click.
    controller_.performNoticeAction();
    EXPECT_EQ(calls_, QStringList{"cleanup"});
    EXPECT_FALSE(controller_.isNoticeVisible());
    EXPECT_FALSE(controller_.suggestionAction());
    EXPECT_EQ(heights_, (std::vector<int>{682, 608}));

    controller_.setSystemSuggestion("Память", "Закройте приложения", "main");
    EXPECT_EQ(noticeButton(), "Открыть Kalvor Ravirov");
    controller_.performNoticeAction();
    EXPECT_EQ(calls_, (QStringList{"cleanup", "main"}));

    controller_.setNoticeVisible(false);
    EXPECT_EQ(heights_, (std::vector<int>{682, 608, 682, 608})) << "hiding a hidden notice reports nothing";
}

TEST_F(ControllerTest, AShownSystemSuggestionTakesNewWordsAndAnAnsweredOneStaysHidden) {
    controller_.setSystemSuggestion("Мало места", "Свободно 5,00 ГБ.", "cleanup");
    controller_.updateSystemSuggestion("Low disk space", "5.00 GB free.", "cleanup");
    EXPECT_TRUE(controller_.isNoticeVisible());
    EXPECT_EQ(controller_.notice()->titleLabel()->text(), "Low disk space");
    EXPECT_EQ(controller_.notice()->detailLabel()->text(), "5.00 GB free.");

    // An update is matched by its action. The pending suggestion is "cleanup", so words for "main"
    // belong to a different hint and are ignored.
    controller_.updateSystemSuggestion("Low memory", "Close apps.", "main");
    EXPECT_EQ(controller_.notice()->titleLabel()->text(), "Low disk space") << "another hint is not shown";

    // Once answered, the suggestion is no longer pending, so a later update with the same action
    // finds nothing to reword and must not bring the notice back.
    controller_.performNoticeAction();
    controller_.updateSystemSuggestion("Wenig Speicherplatz", "5,00 GB frei.", "cleanup");
    EXPECT_FALSE(controller_.isNoticeVisible());

    controller_.setSystemSuggestion("Память", "Закройте приложения", "main");
    controller_.setTrashSuggestion(1, 2);
    controller_.updateSystemSuggestion("Memory", "Close apps.", "main");
    EXPECT_TRUE(controller_.trashSuggestion()) << "the Trash hint that replaced it stays";
}

TEST_F(ControllerTest, ASnapshotHidesANoticeWithoutAPendingSuggestion) {
    controller_.setTrashSuggestion(1, 2);
    // Even an empty snapshot runs the notice check; the notice survives it because the Trash
    // suggestion is still pending.
    controller_.apply({});
    EXPECT_TRUE(controller_.isNoticeVisible());

    controller_.setNoticeVisible(true);
    controller_.setSystemSuggestion("a", "b", "main");
    controller_.performNoticeAction();
    // Shows the notice with no suggestion behind it, as performNoticeAction has just cleared the
    // pending one. That is the state which the next snapshot has to clean up.
    controller_.setNoticeVisible(true);
    controller_.apply({});
    EXPECT_FALSE(controller_.isNoticeVisible());
}

struct ReleaseCase {
    const char* name;
    QVariantMap answer;
    QString feedback;
};

TEST_F(ControllerTest, MemoryReleaseShowsItsResultForEightSeconds) {
    // A count of zero gets a general text instead of "0 Б" released. A message in the answer wins
    // over the count whenever the key is present, even when it is empty, so the last case expects
    // no text although 5 bytes were counted.
    const std::vector<ReleaseCase> cases = {
        {"nothing counted", {{"released_bytes", qint64{0}}}, "Кэши приложения разгружены"},
        {"512 MiB", {{"released_bytes", qint64{536870912}}}, "Освобождено 512 МБ"},
        {"the answer's message", {{"released_bytes", qint64{5}}, {"message", ""}}, ""},
    };
    for (const ReleaseCase& test : cases) {
        SCOPED_TRACE(test.name);
        controller_.memory()->actionButton()->click();
        EXPECT_EQ(controller_.memory()->actionButton()->text(), "Разгружаем…");
        EXPECT_FALSE(controller_.memory()->actionButton()->isEnabled());
        // All the cases share one controller, so requests pile up and the newest is always the
        // last: index 0, then 1, then 2. Answering a fixed index would leave the current request
        // open.
        deliver(kRelease, releases() - 1, test.answer);
        EXPECT_EQ(controller_.memory()->actionButton()->text(), "Освободить");
        EXPECT_TRUE(controller_.memory()->actionButton()->isEnabled());
        ASSERT_TRUE(controller_.memoryFeedback());
        EXPECT_EQ(controller_.memoryFeedback()->text, test.feedback);
        EXPECT_EQ(controller_.memoryFeedback()->until, kNow + 8s);
    }
}

TEST_F(ControllerTest, MemoryReleaseWithoutAnAnswerOnlyRestoresTheAction) {
    controller_.releaseMemory();
    deliver(kRelease, 0, std::nullopt);
    EXPECT_TRUE(controller_.memory()->actionButton()->isEnabled());
    EXPECT_FALSE(controller_.memoryFeedback());
}

TEST_F(ControllerTest, TrashActionIsBusyWhileTheTrashIsEmptiedAndLabelsEndIt) {
    controller_.trash()->actionButton()->click();
    EXPECT_EQ(calls_, QStringList{"trash"});
    controller_.setTrashCleanupInProgress(true);
    EXPECT_EQ(controller_.trash()->actionButton()->text(), "Очищаем…");
    EXPECT_FALSE(controller_.trash()->actionButton()->isEnabled());
    controller_.setTrashCleanupInProgress(false);
    EXPECT_EQ(controller_.trash()->actionButton()->text(), "Очистить");
    EXPECT_TRUE(controller_.trash()->actionButton()->isEnabled());

    // Both actions are left busy, the release without an answer, to show that new labels reset the
    // two buttons to their idle state whatever was still running.
    controller_.setTrashCleanupInProgress(true);
    controller_.releaseMemory();
    controller_.setStrings({});
    EXPECT_TRUE(controller_.trash()->actionButton()->isEnabled());
    EXPECT_TRUE(controller_.memory()->actionButton()->isEnabled());
}

// The memory note beside its action says the whole figure, unit included,
// within its two lines, in every language the application pushes.
TEST_F(ControllerTest, TheMemoryNoteKeepsItsFigureAndUnitBesideTheAction) {
    const QStringList languages = {"Русский",   "English", "Deutsch", "Français", "Español", "Italiano",
                                   "Português", "Polski",  "Türkçe",  "简体中文", "日本語"};
    // The size is fixed so that the labels have to fit the real width; a panel free to grow could
    // hide a text that is cut in use.
    controller_.setFixedSize(MonitorPanelController::kWidth, MonitorPanelController::kCompactHeight);
    controller_.show();
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        const MonitorStrings labels =
            cleanedMonitorStrings(QVariantMap{{"labels", nativeMonitorStringsForLanguage(language)}});
        controller_.setStrings(labels);
        // 14710262988 bytes divided by 2^30 is 13.7. The total is widened to 64 bits before the
        // shift, since 25 × 2^30 does not fit into an int.
        controller_.apply(
            {{"memory_total_bytes", qint64{25} << 30}, {"memory_available_bytes", qint64{14710262988}}});
        // Lets the pending layout run, so that the width and height measured below belong to the
        // new text and not to the previous language.
        QCoreApplication::processEvents();
        const QLabel* note = controller_.memory()->noteLabel();
        EXPECT_EQ(note->text(),
                  monitorLabel(labels, "available_to_system") + " 13.7 " + monitorLabel(labels, "gigabytes"));
        // The height needed at the current width is held against two limits: twice the height of
        // the text on a single unwrapped line, and the height the label was actually given.
        const int needed = note->heightForWidth(note->width());
        EXPECT_LE(needed, 2 * note->heightForWidth(QWIDGETSIZE_MAX)) << "more than two lines";
        EXPECT_LE(needed, note->height()) << "cut: " << note->text().toStdString();
    }
}

TEST_F(ControllerTest, ButtonsReachTheirCallbacks) {
    controller_.openMainButton()->click();
    controller_.openCleanupButton()->click();
    controller_.settingsButton()->click();
    EXPECT_EQ(calls_, (QStringList{"main", "cleanup", "settings"}));
}

// The panel's buttons are the application's: rounded, the main one filled with
// the accent, the others in the dark theme's card colour, not the toolkit's
// grey or white bevels.
TEST_F(ControllerTest, ItsButtonsHaveTheApplicationsLook) {
    AppStyle style;
    controller_.resize(MonitorPanelController::kWidth, MonitorPanelController::kCompactHeight);
    controller_.show();
    const AppTheme theme = AppTheme::dark();
    const struct {
        ClosureButton* button;
        QColor fill;
    } buttons[] = {{controller_.openCleanupButton(), theme.primary},
                   {controller_.settingsButton(), theme.surface}};
    for (const auto& [button, fill] : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        // A widget does not take ownership of a style set on it, so the style is a local that
        // outlives every grab in the loop.
        button->setStyle(&style);
        const QImage image = button->grab().toImage();
        // The fill covers more of the button than its text and edges do, so the most frequent
        // colour is the fill. The corner pixel must differ from it, which a square button would
        // fail.
        EXPECT_EQ(commonestColour(image, image.rect()), fill);
        EXPECT_NE(image.pixelColor(0, 0), fill) << "rounded corners";
    }
}

}  // namespace
