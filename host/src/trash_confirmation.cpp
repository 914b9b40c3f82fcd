#include "trash_confirmation.h"

#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QPushButton>

#include "host_channel_calls.h"
#include "monitor/monitor_labels.h"
#include "monitor/monitor_panel_controller.h"
#include "platform/method_channel.h"

namespace {

// The panel's owner may have no window on screen (the main window hidden, the
// panel closed by the alert itself), so the alert brings the application to the
// front on its own.
void runActivated(QMessageBox& alert) {
    alert.setWindowModality(Qt::ApplicationModal);
    alert.show();
    alert.raise();
    alert.activateWindow();
    alert.exec();
}

bool userConfirms(const MonitorStrings& strings) {
    QMessageBox alert(QMessageBox::Warning, QString(), monitorLabel(strings, "empty_trash_title"));
    alert.setInformativeText(monitorLabel(strings, "empty_trash_message"));
    QPushButton* clean = alert.addButton(monitorLabel(strings, "clean"), QMessageBox::AcceptRole);
    QPushButton* cancel = alert.addButton(monitorLabel(strings, "cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(clean);
    alert.setEscapeButton(cancel);
    runActivated(alert);
    return alert.clickedButton() == clean;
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

void showFailure(const QString& detail, const MonitorStrings& strings) {
    QMessageBox alert(QMessageBox::Critical, QString(), monitorLabel(strings, "empty_trash_failed"));
    alert.setInformativeText(detail);
    alert.setEscapeButton(alert.addButton(monitorLabel(strings, "close"), QMessageBox::AcceptRole));
    runActivated(alert);
}

void trashAnswerArrived(MonitorPanelController& controller, const ChannelReply& reply) {
    controller.setTrashCleanupInProgress(false);
    if (!isEmptyTrashSuccess(reply)) {
        // The figures stay as they were: nothing is known to have changed.
        showFailure(failureDetail(reply, controller.strings()), controller.strings());
        return;
    }
    controller.clearSuggestion();
    // A successful answer carries the fresh figures; its message is not shown.
    controller.apply(*monitorAnswerOf(reply));
}

}  // namespace

void confirmAndEmptyTrash(MonitorPanelController& controller, MethodChannelEnd& host) {
    if (!userConfirms(controller.strings())) return;
    controller.setTrashCleanupInProgress(true);
    // The answer has no time limit; until it comes the Trash action stays busy.
    MonitorPanelController* panel = &controller;
    QCoro::connect(host.invoke(QStringLiteral("emptyTrash")), panel, [panel](ChannelReply reply) {
        // Handled on a later turn of the event loop, never inside the delivery,
        // and not at all once the panel is gone.
        QMetaObject::invokeMethod(
            panel, [panel, reply = std::move(reply)] { trashAnswerArrived(*panel, reply); },
            Qt::QueuedConnection);
    });
}
