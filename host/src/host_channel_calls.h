#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "monitor/monitor_panel_controller.h"
#include "platform/method_channel.h"

// The calls the host makes on the application over the tray channel and what
// it keeps of their answers. Every call is sent without an argument.

// An answer that is a map is the monitor answer as it is; null, an error, the
// not-implemented answer or a value of another type is no answer.
MonitorAnswer monitorAnswerOf(const ChannelReply& reply);
// Sends METHOD (getMonitorSnapshot or releaseMemory) and waits for its answer.
QCoro::Task<MonitorAnswer> requestMonitorAnswer(MethodChannelEnd& host, QString method);

// Only a map whose success is the Boolean true is a success.
bool isEmptyTrashSuccess(const ChannelReply& reply);
