#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// A network wait that ran past its limit.
class NetworkTimeout : public std::runtime_error {
  public:
    NetworkTimeout() : std::runtime_error("the network did not answer in time") {}
};

// A transfer that failed below HTTP: connection, TLS or protocol.
class NetworkFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Owns a reply: deletes it, which ends its transfer, once control is back in the
// event loop, as a reply may be released from inside one of its own signals.
struct ReplyRelease {
    void operator()(QNetworkReply* reply) const;
};
using OwnedReply = std::unique_ptr<QNetworkReply, ReplyRelease>;

// Waits until REPLY has its status line and headers (at most LIMIT).
QCoro::Task<> waitForResponseHead(QNetworkReply* reply, std::chrono::milliseconds limit);

// The next part of the body as it arrives, at most MAX_BYTES; none once the body
// has ended. Waits at most IDLE_LIMIT for the next bytes.
QCoro::Task<std::optional<QByteArray>> readBodyChunk(QNetworkReply* reply, qint64 maxBytes,
                                                     std::chrono::milliseconds idleLimit);

// The value of the response header NAME, none when absent. A header sent
// several times is a failure of the transfer: the reply joins such values
// with ", ", which no single value of the headers read here contains.
std::optional<QByteArray> singleHeaderValue(const QNetworkReply& reply, const QByteArray& name);
