#include "trash_confirmation.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QPointer>

#include "host_channel_calls.h"
#include "monitor/monitor_labels.h"
#include "monitor/monitor_panel_controller.h"
#include "platform/method_channel.h"
#include "ui/components/screen_fit.h"

QCoro::Task<int> runActivatedAlert(QDialog* alert) {
    alert->setWindowModality(Qt::ApplicationModal);
    keepInsideScreen(alert);
    alert->show();
    alert->raise();
    alert->activateWindow();
    // Not deleted on close: the wait resumes through a queued call to the
    // alert, which a deletion would cancel.
    const int result = co_await qCoro(alert, &QDialog::finished);
    alert->deleteLater();
    co_return result;
}

PromptRequest emptyTrashQuestion(const MonitorStrings& strings) {
    PromptRequest question{monitorLabel(strings, "empty_trash_title"),
                           ComposedText().addValue(monitorLabel(strings, "empty_trash_message")),
                           monitorLabel(strings, "cancel"), monitorLabel(strings, "clean"),
                           QStringLiteral("delete_sweep")};
    question.alreadyTranslated = true;
    return question;
}

PromptRequest emptyTrashFailure(const MonitorStrings& strings, const QString& detail) {
    PromptRequest failure{monitorLabel(strings, "empty_trash_failed"), ComposedText().addValue(detail),
                          QString(), monitorLabel(strings, "close"), QString()};
    failure.alreadyTranslated = true;
    return failure;
}

namespace {

// The alerts have no window above them (the panel may be gone): they take the
// application's palette, which follows the theme the application shows.
QCoro::Task<bool> userConfirms(const MonitorStrings& strings, const DialogPresenter& alerts) {
    QDialog* alert = promptDialog(nullptr, emptyTrashQuestion(strings));
    const int result = co_await alerts(alert);
    co_return result == QDialog::Accepted;
}

// The application's own words when its answer has them (an empty text
// included), else the general advice.
QString failureDetail(const ChannelReply& reply, const MonitorStrings& strings) {
    const MonitorAnswer answer = monitorAnswerOf(reply);
    if (answer) {
        const QVariant message = answer->value(QStringLiteral("message"));
        if (message.typeId() == QMetaType::QString) return message.toString();
    }
    return monitorLabel(strings, "retry_later");
}

QCoro::Task<> showFailure(const QString& detail, const MonitorStrings& strings,
                          const DialogPresenter& alerts) {
    QDialog* alert = promptDialog(nullptr, emptyTrashFailure(strings, detail));
    co_await alerts(alert);
}

}  // namespace

QCoro::Task<> confirmAndEmptyTrash(MonitorPanelController& controller, MethodChannelEnd& host,
                                   DialogPresenter alerts) {
    const QPointer<MonitorPanelController> panel(&controller);
    const MonitorStrings strings = controller.strings();
    const bool confirmed = co_await userConfirms(strings, alerts);
    if (!confirmed || !panel) co_return;
    panel->setTrashCleanupInProgress(true);
    // The answer has no time limit; until it comes the Trash action stays busy.
    const QString method = QStringLiteral("emptyTrash");
    const ChannelReply reply = co_await host.invoke(method);
    if (!panel) co_return;
    panel->setTrashCleanupInProgress(false);
    if (!isEmptyTrashSuccess(reply)) {
        // The figures stay as they were: nothing is known to have changed.
        const MonitorStrings current = panel->strings();
        const QString detail = failureDetail(reply, current);
        co_await showFailure(detail, current, alerts);
        co_return;
    }
    panel->clearSuggestion();
    // A successful answer carries the fresh figures; its message is not shown.
    panel->apply(*monitorAnswerOf(reply));
}
