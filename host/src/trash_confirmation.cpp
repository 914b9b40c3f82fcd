#include "trash_confirmation.h"

#include <QCoro/QCoroSignal>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "host_channel_calls.h"
#include "monitor/monitor_labels.h"
#include "monitor/monitor_panel_controller.h"
#include "platform/method_channel.h"

QCoro::Task<int> runActivatedAlert(QDialog* alert) {
    alert->setWindowModality(Qt::ApplicationModal);
    alert->show();
    alert->raise();
    alert->activateWindow();
    // Not deleted on close: the wait resumes through a queued call to the
    // alert, which a deletion would cancel.
    const int result = co_await qCoro(alert, &QDialog::finished);
    alert->deleteLater();
    co_return result;
}

namespace {

QCoro::Task<bool> userConfirms(const MonitorStrings& strings, const DialogPresenter& alerts) {
    auto* alert =
        new QMessageBox(QMessageBox::Warning, QString(), monitorLabel(strings, "empty_trash_title"));
    alert->setInformativeText(monitorLabel(strings, "empty_trash_message"));
    QPushButton* clean = alert->addButton(monitorLabel(strings, "clean"), QMessageBox::AcceptRole);
    QPushButton* cancel = alert->addButton(monitorLabel(strings, "cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(clean);
    alert->setEscapeButton(cancel);
    // Told before the alert finishes; the alert is the presenter's from here on.
    auto confirmed = std::make_shared<bool>(false);
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [confirmed, clean](QAbstractButton* button) { *confirmed = button == clean; });
    co_await alerts(alert);
    co_return *confirmed;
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
    auto* alert =
        new QMessageBox(QMessageBox::Critical, QString(), monitorLabel(strings, "empty_trash_failed"));
    alert->setInformativeText(detail);
    alert->setEscapeButton(alert->addButton(monitorLabel(strings, "close"), QMessageBox::AcceptRole));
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
