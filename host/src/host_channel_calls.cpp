/*
 * Sends calls to the application and reduces each reply to a map or to nothing.
 */
#include "host_channel_calls.h"

MonitorAnswer monitorAnswerOf(const ChannelReply& reply) {
    if (!reply.isValue() || reply.value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return reply.value.toMap();
}

QCoro::Task<MonitorAnswer> requestMonitorAnswer(MethodChannelEnd& host, QString method) {
    co_return monitorAnswerOf(co_await host.invoke(std::move(method)));
}

bool isEmptyTrashSuccess(const ChannelReply& reply) {
    const MonitorAnswer answer = monitorAnswerOf(reply);
    if (!answer) return false;
    const QVariant success = answer->value(QStringLiteral("success"));
    // The type is checked first because toBool() would also turn a non-zero number into true.
    return success.typeId() == QMetaType::Bool && success.toBool();
}
