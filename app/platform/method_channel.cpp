/*
 * Carries calls between the two ends of an in-process channel and brings the answers back.
 * invoke() and send() share post(), which converts the argument and queues the delivery; the
 * peer's receive() then runs its handler through handled(), which shapes the outcome into a
 * ChannelReply for the sink. For invoke() that sink queues the reply once more to a PendingReply
 * living in the coroutine, while send() drops it. The ends point at each other without owning, so
 * they work only as the pair inside one MethodChannel.
 */
#include "platform/method_channel.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <exception>
#include <optional>
#include <utility>

#include "platform/channel_value.h"

namespace {

// Where one awaited answer lands; the caller's coroutine waits on its signal.
class PendingReply : public QObject {
    Q_OBJECT

  signals:
    void answered(ChannelReply reply);
};

// Takes the handler by value, so the coroutine keeps its own copy and a setHandler() or
// clearHandler() during the call cannot destroy it mid-run.
QCoro::Task<ChannelReply> handled(ChannelHandler handler, QString method, QVariant argument) {
    try {
        ChannelReply reply = co_await handler(std::move(method), std::move(argument));
        if (!reply.isValue()) co_return reply;
        std::optional<QVariant> value = channelValue(reply.value);
        if (!value) co_return ChannelReply::error(QStringLiteral("invalid_answer"));
        co_return ChannelReply::success(std::move(*value));
    } catch (const std::exception& failure) {
        // A handler that fails answers an error, as the toolkit's codec would.
        co_return ChannelReply::error(QStringLiteral("handler_failed"), QString::fromUtf8(failure.what()));
    }
}

}  // namespace

ChannelReply ChannelReply::success(QVariant value) { return {Kind::Value, std::move(value), {}, {}}; }

ChannelReply ChannelReply::error(QString code, QString message) {
    return {Kind::Error, {}, std::move(code), std::move(message)};
}

ChannelReply ChannelReply::notImplemented() { return {Kind::NotImplemented, {}, {}, {}}; }

ChannelReply ChannelReply::noHandler() { return {Kind::NoHandler, {}, {}, {}}; }

void MethodChannelEnd::setHandler(ChannelHandler handler) { handler_ = std::move(handler); }

void MethodChannelEnd::clearHandler() { handler_ = nullptr; }

QCoro::Task<ChannelReply> MethodChannelEnd::invoke(QString method, QVariant argument) {
    PendingReply pending;
    QPointer<PendingReply> target(&pending);
    // Queued because post() may call the sink at once for an invalid argument, before the co_await
    // below listens; a direct emit would be lost and the caller would wait forever.
    post(std::move(method), std::move(argument), [target](ChannelReply reply) {
        QMetaObject::invokeMethod(
            target, [target, reply] { emit target->answered(reply); }, Qt::QueuedConnection);
    });
    co_return co_await qCoro(&pending, &PendingReply::answered);
}

void MethodChannelEnd::send(QString method, QVariant argument) {
    post(std::move(method), std::move(argument), [](const ChannelReply&) {});
}

void MethodChannelEnd::post(QString method, QVariant argument, ReplySink sink) {
    std::optional<QVariant> value = channelValue(argument);
    if (!value) {
        sink(ChannelReply::error(QStringLiteral("invalid_argument")));
        return;
    }
    // Both ends belong to one channel and go away together, so this end is
    // the context that keeps the queued delivery valid.
    QMetaObject::invokeMethod(
        this,
        [this, method = std::move(method), value = std::move(*value), sink = std::move(sink)] {
            peer_->receive(method, value, sink);
        },
        Qt::QueuedConnection);
}

void MethodChannelEnd::receive(const QString& method, const QVariant& argument, ReplySink sink) {
    // Looked up on delivery, not when the call was made: a handler set in between still gets the
    // call.
    if (!handler_) {
        sink(ChannelReply::noHandler());
        return;
    }
    QCoro::connect(handled(handler_, method, argument), this,
                   [sink = std::move(sink)](ChannelReply reply) { sink(std::move(reply)); });
}

// Stores the addresses of its own members, so a channel must stay where it was built.
MethodChannel::MethodChannel(QString name) : name_(std::move(name)) {
    appEnd_.peer_ = &hostEnd_;
    hostEnd_.peer_ = &appEnd_;
}

QString trayChannelName() { return QStringLiteral("com.kalvor.ravirov/tray"); }

#include "method_channel.moc"
