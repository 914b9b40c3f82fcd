#pragma once

#include <QString>

class MethodChannelEnd;

// Sends the host the monitor panel's labels in LANGUAGE ("setMonitorStrings").
// Nothing waits for the answer: a host without the handler, and any error the
// host reports, leave the host with the labels it had.
void syncNativeMonitorStrings(MethodChannelEnd& host, const QString& language);
