/*
 * Maps method names arriving on the tray channel to calls on the host application. The handler
 * wraps each call in a coroutine that checks whether the application still exists, then
 * answerTrayCall cleans the argument, runs the matching action and builds the reply.
 */
#include "tray_channel_handler.h"

#include <QPointer>
#include <QVariantMap>

#include "channel_argument_cleaning.h"
#include "host_application.h"
#include "own_memory_release.h"

namespace {

// The parameters are taken by value so that the coroutine owns them and does not depend on the
// caller's variables.
QCoro::Task<ChannelReply> answered(QPointer<HostApplication> delegate, QString method, QVariant argument) {
    if (!delegate) co_return ChannelReply::success();
    co_return answerTrayCall(*delegate, method, argument);
}

QVariantMap memoryReleaseAnswer() {
    return {{QStringLiteral("success"), true}, {QStringLiteral("released_bytes"), releaseOwnMemory()}};
}

}  // namespace

ChannelReply answerTrayCall(HostApplication& delegate, const QString& method, const QVariant& argument) {
    if (method == QStringLiteral("showMain")) {
        delegate.showMain();
    } else if (method == QStringLiteral("hideWindow")) {
        delegate.hideWindow();
    } else if (method == QStringLiteral("setMonitorStrings")) {
        delegate.setMonitorStrings(cleanedMonitorStrings(argument));
    } else if (method == QStringLiteral("showTrashSuggestion")) {
        delegate.showTrashSuggestion(cleanedTrashSuggestion(argument));
    } else if (method == QStringLiteral("showSystemSuggestion")) {
        // The labels pushed so far go into the cleaning, so a setMonitorStrings call should come
        // before the suggestions that are to use them.
        delegate.showSystemSuggestion(cleanedSystemSuggestion(argument, delegate.monitorStrings()));
    } else if (method == QStringLiteral("updateSystemSuggestion")) {
        delegate.updateSystemSuggestion(cleanedSystemSuggestion(argument, delegate.monitorStrings()));
    } else if (method == QStringLiteral("releaseOwnMemory")) {
        return ChannelReply::success(memoryReleaseAnswer());
    } else {
        // Returns early so that an unmatched name does not fall through to the success reply
        // below.
        return ChannelReply::notImplemented();
    }
    return ChannelReply::success();
}

ChannelHandler trayChannelHandler(HostApplication& delegate) {
    QPointer<HostApplication> target(&delegate);
    return [target](QString method, QVariant argument) {
        return answered(target, std::move(method), std::move(argument));
    };
}
