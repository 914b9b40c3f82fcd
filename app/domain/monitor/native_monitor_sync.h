#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class MethodChannelEnd;

// Sends the host the monitor panel's labels in LANGUAGE ("setMonitorStrings")
// and waits for its answer. A host without the handler, and any error the host
// reports, leave the host with the labels it had.
QCoro::Task<> syncNativeMonitorStrings(MethodChannelEnd& host, QString language);
