/*
 * Wraps the labels for one language in a map under "labels" and sends it, ignoring whatever send
 * returns.
 */
#include "domain/monitor/native_monitor_sync.h"

#include <QVariantMap>

#include "l10n/native_monitor_strings.h"
#include "platform/method_channel.h"

void syncNativeMonitorStrings(MethodChannelEnd& host, const QString& language) {
    const QVariantMap argument{{QStringLiteral("labels"), nativeMonitorStringsForLanguage(language)}};
    host.send(QStringLiteral("setMonitorStrings"), argument);
}
