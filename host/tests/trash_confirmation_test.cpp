/*
 * Runs confirmAndEmptyTrash from the user's answer to the state the panel ends in. A scripted user
 * answers the alerts, a confirmed request crosses the tray channel to a handler standing in for
 * the application, and the reply comes back to the controller. The fixture's handler records the
 * method name and returns reply_, so a test sets reply_ before it confirms. Replies arrive through
 * the event loop, which is why the tests run it before checking results.
 */
#include "trash_confirmation.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <vector>

#include "alert_answerer.h"
#include "closure_button.h"
#include "event_loop_wait.h"
#include "fake_repeating_timer.h"
#include "monitor/monitor_metric_view.h"
#include "monitor/monitor_panel_controller.h"
#include "partly_shown.h"
#include "platform/blocking_wait.h"
#include "platform/method_channel.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

const QString kConfirm = QStringLiteral("Очистить");
const QString kCancel = QStringLiteral("Отмена");
const QString kClose = QStringLiteral("Закрыть");

// Only the Trash size varies: the disk is always 1 TiB (1 << 40) with half available, and the
// memory 16 GiB (1 << 34) with half available.
QVariantMap figures(qint64 trashBytes) {
    return {{"disk_total_bytes", qint64{1} << 40},
            {"disk_available_bytes", qint64{1} << 39},
            {"memory_total_bytes", qint64{1} << 34},
            {"memory_available_bytes", qint64{1} << 33},
            {"trash_bytes", trashBytes}};
}

// The panel and a real tray channel; the test speaks for the application on the
// channel's application end and answers the alerts as the user.
class TrashConfirmationTest : public ::testing::Test {
  protected:
    // Each test starts with 1 GiB in the Trash, shown as "1.0 ГБ". Heights are recorded from
    // before that first apply(), so a test that compares them must clear the list first.
    TrashConfirmationTest()
        : channel_(trayChannelName()),
          controller_(std::make_unique<FakeRepeatingTimer>(std::make_shared<FakeTimerState>())) {
        QObject::connect(&controller_, &MonitorPanelController::preferredHeightChanged,
                         [this](int height) { heights_.push_back(height); });
        controller_.apply(figures(qint64{1} << 30));
        channel_.appEnd().setHandler([this](QString method, QVariant) -> QCoro::Task<ChannelReply> {
            received_.append(method);
            co_return reply_;
        });
    }

    ClosureButton& trashAction() const { return *controller_.trash()->actionButton(); }
    QString trashFigure() const { return controller_.trash()->valueLabel()->text(); }
    // The button is disabled while a request is out and enabled again once the answer is handled.
    // It is enabled before a request too, so waiting on this means something only after the
    // confirmation has started.
    bool answerHandled() const { return trashAction().isEnabled(); }

    MethodChannel channel_;
    MonitorPanelController controller_;
    ChannelReply reply_;
    QStringList received_;
    std::vector<int> heights_;
};

TEST_F(TrashConfirmationTest, CancellingSendsNothing) {
    ScriptedAlerts user({kCancel});
    confirmAndEmptyTrash(controller_, channel_.hostEnd(), user.presenter());
    // The alert has already been answered when confirmAndEmptyTrash returns, so it can be checked
    // without running the event loop.
    ASSERT_EQ(user.alerts().size(), 1U);
    const AnsweredAlert& alert = user.alerts()[0];
    EXPECT_EQ(alert.title, "Очистить Корзину?");
    EXPECT_EQ(alert.text, "Все файлы в Корзине будут удалены без возможности восстановления.");
    EXPECT_EQ(alert.buttons, (QStringList{kCancel, kConfirm}));

    // A request sent by mistake would need turns of the event loop to reach the handler; without
    // this wait the empty list would prove nothing.
    runEventLoopFor(50ms);
    EXPECT_TRUE(received_.isEmpty());
    EXPECT_EQ(trashAction().text(), "Очистить");
    EXPECT_TRUE(trashAction().isEnabled());
}

TEST_F(TrashConfirmationTest, SuccessShowsTheAnswersFiguresAndEndsTheSuggestion) {
    for (const bool noticeShown : {true, false}) {
        SCOPED_TRACE(noticeShown ? "with the Trash suggestion" : "without a notice");
        heights_.clear();
        if (noticeShown) controller_.setTrashSuggestion(qint64{1} << 30, qint64{1} << 30);
        QVariantMap answer = figures(0);
        // Adds the outcome to the same map as the new figures, so a single reply carries both the
        // success and the Trash size of 0.
        answer.insert(QVariantMap{
            {"success", true}, {"removed_bytes", qint64{1} << 30}, {"message", "Корзина очищена."}});
        reply_ = ChannelReply::success(answer);

        ScriptedAlerts user({kConfirm});
        confirmAndEmptyTrash(controller_, channel_.hostEnd(), user.presenter());
        // Checked before the event loop runs: the button must turn busy within the call itself,
        // leaving no moment for a second press.
        EXPECT_EQ(trashAction().text(), "Очищаем…");
        EXPECT_FALSE(trashAction().isEnabled());
        ASSERT_TRUE(runEventLoopUntil([this] { return answerHandled(); }, 5s));

        // Taking the entry out also leaves received_ empty for the second round.
        EXPECT_EQ(received_.takeFirst(), "emptyTrash");
        EXPECT_EQ(trashAction().text(), "Очистить");
        EXPECT_EQ(trashFigure(), "0 Б");
        EXPECT_EQ(controller_.trash()->noteLabel()->text(), "Корзина пуста");
        EXPECT_FALSE(controller_.isNoticeVisible());
        EXPECT_FALSE(controller_.trashSuggestion());
        EXPECT_FALSE(controller_.suggestionAction());
        // With the suggestion the panel first grows to 682 and then, when the success removes the
        // notice, shrinks by 74 to 608. Without a notice the height must not be announced at all.
        EXPECT_EQ(heights_, noticeShown ? (std::vector<int>{682, 608}) : std::vector<int>{});
        EXPECT_EQ(user.alerts().size(), 1U) << "a success shows no alert";
        // Puts 1 GiB back so that the next round again has a Trash to empty.
        controller_.apply(figures(qint64{1} << 30));
    }
}

struct FailureCase {
    const char* name;
    ChannelReply reply;
    QString detail;
};

TEST_F(TrashConfirmationTest, AnyOtherAnswerShowsTheFailureAndKeepsTheFigures) {
    const QString retryLater = QStringLiteral("Повторите попытку позже.");
    // Only a map whose success is the boolean true counts as success; QVariant's toBool() would
    // also accept the text "true". A message in a refusal is shown as it is, even when empty, and
    // a missing one falls back to the retry text. The message of a channel error is not shown. The
    // "no success" reply reports an empty Trash, yet its figures must not be applied.
    const std::vector<FailureCase> cases = {
        {"refused with an empty message",
         ChannelReply::success(QVariantMap{{"success", false}, {"message", ""}}), ""},
        {"refused with the bridge's message",
         ChannelReply::success(QVariantMap{{"success", false}, {"message", "Корзина занята."}}),
         "Корзина занята."},
        {"refused without a message", ChannelReply::success(QVariantMap{{"success", false}}), retryLater},
        {"success as a text", ChannelReply::success(QVariantMap{{"success", "true"}}), retryLater},
        {"no success", ChannelReply::success(figures(0)), retryLater},
        {"not a map", ChannelReply::success(true), retryLater},
        {"an error answer", ChannelReply::error("failed", "Корзина занята."), retryLater},
        {"not implemented", ChannelReply::notImplemented(), retryLater},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        reply_ = test.reply;
        // The second scripted answer closes the failure alert, which appears only after the reply
        // has come back.
        ScriptedAlerts user({kConfirm, kClose});
        confirmAndEmptyTrash(controller_, channel_.hostEnd(), user.presenter());
        ASSERT_TRUE(runEventLoopUntil([&user] { return user.alerts().size() == 2; }, 5s));

        const AnsweredAlert& failure = user.alerts()[1];
        EXPECT_EQ(failure.title, "Не удалось очистить Корзину");
        EXPECT_EQ(failure.text, test.detail);
        EXPECT_EQ(failure.buttons, QStringList{kClose});
        EXPECT_TRUE(trashAction().isEnabled());
        EXPECT_EQ(trashFigure(), "1.0 ГБ");
    }
    // received_ is not cleared between cases, so the total shows one request for each case and no
    // retries.
    EXPECT_EQ(received_.size(), static_cast<qsizetype>(cases.size()));
}

TEST_F(TrashConfirmationTest, WithoutAnAnswerTheActionStaysBusy) {
    bool answerComes = false;
    // The handler's coroutine reads answerComes by reference, so the test must not return while it
    // is still looping.
    channel_.appEnd().setHandler([&answerComes](QString, QVariant) -> QCoro::Task<ChannelReply> {
        while (!answerComes) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return ChannelReply::success(QVariantMap{{"success", true}});
    });
    ScriptedAlerts user({kConfirm});
    confirmAndEmptyTrash(controller_, channel_.hostEnd(), user.presenter());
    // Gives the request forty of the handler's 5 ms sleeps; the button must not recover by itself
    // in that time.
    runEventLoopFor(200ms);
    EXPECT_EQ(trashAction().text(), "Очищаем…");
    EXPECT_FALSE(trashAction().isEnabled());

    // Let the application answer at last, so that nothing is left waiting.
    answerComes = true;
    ASSERT_TRUE(runEventLoopUntil([this] { return answerHandled(); }, 5s));
}

TEST_F(TrashConfirmationTest, AlertsFollowThePushedLabels) {
    controller_.setStrings(
        {{"empty_trash_title", "Empty the Trash?"}, {"clean", "Empty"}, {"cancel", "Cancel"}});
    // The script has to name the pushed label, since the alert's buttons no longer carry the
    // built-in Russian text.
    ScriptedAlerts user({"Cancel"});
    confirmAndEmptyTrash(controller_, channel_.hostEnd(), user.presenter());
    ASSERT_EQ(user.alerts().size(), 1U);
    EXPECT_EQ(user.alerts()[0].title, "Empty the Trash?");
    EXPECT_EQ(user.alerts()[0].buttons, (QStringList{"Cancel", "Empty"}));
}

TEST(TrashFailureAlert, ALongDetailWrapsAndIsShownWhole) {
    QString detail;
    // Eight repeats of a 40-character sentence make 320 characters, far more than one line of an
    // alert.
    for (int part = 0; part < 8; ++part) detail += QStringLiteral("remove_failed: Operation not permitted. ");
    QDialog* alert = promptDialog(nullptr, emptyTrashFailure(builtInMonitorLabels(), detail));
    // The task is kept rather than awaited here, so the open dialog can be measured; reject() then
    // ends it, and blockingWait sees the task through before the test returns.
    QCoro::Task<int> shown = runActivatedAlert(alert);
    EXPECT_EQ(partlyShownWidgets(alert), QStringList());
    alert->reject();
    blockingWait(std::move(shown));
}

}  // namespace
