#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <chrono>

#include "platform/method_channel.h"

class BridgeClients;
class KalvorRavirov;

// The application's side of the tray channel: answers the native host's calls.
// Page commands change the shell; snapshot, Trash and memory requests answer
// maps that carry the monitor reading's 23 keys at their top level.
class TrayCommandHandler {
  public:
    // How long memory returned to the system is given to show in a reading.
    static constexpr std::chrono::milliseconds kReleaseSettleTime{900};

    // HOST is the application's end of the tray channel, on which the handler
    // calls the host back.
    TrayCommandHandler(KalvorRavirov* shell, const BridgeClients& clients, MethodChannelEnd& host,
                       std::chrono::milliseconds releaseSettleTime = kReleaseSettleTime);

    // The handler to install on the application's end; it holds a copy of this.
    ChannelHandler channelHandler() const;

    // One call from the host. Unknown methods, and every call once the shell
    // is gone, answer null.
    QCoro::Task<ChannelReply> handle(QString method, QVariant argument) const;
    // The answer to "emptyTrash": the reading after emptying, the freed and the
    // remaining bytes and a message in the settings' language; a refusal of the core bridge
    // answers success false with its message.
    QCoro::Task<QVariantMap> emptyTrashFromTray() const;
    // The answer to "releaseMemory": drops the application's image cache and
    // returns its free heap pages, has the host release its own memory, and
    // answers a fresh reading with the bytes the host released (at most the
    // machine's memory) and a message in the settings' language.
    QCoro::Task<QVariantMap> releaseMemory() const;

  private:
    // The settings' language, which the host's panel shows; Russian without a shell.
    QString readerLanguage() const;

    QPointer<KalvorRavirov> shell_;
    const BridgeClients& clients_;
    MethodChannelEnd& host_;
    std::chrono::milliseconds releaseSettleTime_;
};
