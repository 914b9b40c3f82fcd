#pragma once

#include <QCoro/QCoroTask>

#include "monitor/monitor_labels.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/prompt_presenter.h"

class MethodChannelEnd;
class MonitorPanelController;

// Opens ALERT application-modal and brings it to the front: the panel's owner
// may have no window on screen (the main window hidden, the panel closed by the
// alert itself). Completes with its result once it closes; deletes it afterwards.
QCoro::Task<int> runActivatedAlert(QDialog* alert);

// The two alerts in the application's dialog look, in the labels the
// application pushed: the question before emptying the Trash, and the failure
// with its DETAIL.
PromptRequest emptyTrashQuestion(const MonitorStrings& strings);
PromptRequest emptyTrashFailure(const MonitorStrings& strings, const QString& detail);

// Asks the user through ALERTS to confirm emptying the Trash and, once
// confirmed, asks the application through the tray channel's host end HOST.
// The outcome shows as refreshed figures on CONTROLLER's panel or as a failure
// alert; nothing is shown once the panel is gone.
QCoro::Task<> confirmAndEmptyTrash(MonitorPanelController& controller, MethodChannelEnd& host,
                                   DialogPresenter alerts = runActivatedAlert);
