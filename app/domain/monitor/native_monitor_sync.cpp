#include "domain/monitor/native_monitor_sync.h"

#include <QVariantMap>

#include "l10n/native_monitor_strings.h"
#include "platform/method_channel.h"

QCoro::Task<> syncNativeMonitorStrings(MethodChannelEnd& host, QString language) {
    const QVariantMap argument{{QStringLiteral("labels"), nativeMonitorStringsForLanguage(language)}};
    // The answer only tells whether the host took them; there is nothing to do
    // either way.
    co_await host.invoke(QStringLiteral("setMonitorStrings"), argument);
}
