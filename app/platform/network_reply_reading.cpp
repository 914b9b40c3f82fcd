/*
 * Reads an HTTP reply in steps from coroutines: first the response head, then the body chunk by
 * chunk. Both waits go through waitForActivity(), which throws NetworkFailure for errors below
 * HTTP and NetworkTimeout when nothing came in time; HTTP error statuses pass through as answers.
 */
#include "platform/network_reply_reading.h"

#include <QCoroNetworkReply>
#include <QDeadlineTimer>

void ReplyRelease::operator()(QNetworkReply* reply) const {
    if (reply == nullptr) return;
    reply->deleteLater();
}

namespace {

bool hasResponseHead(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Errors of the connection, TLS or protocol; the reply reports an HTTP error
// status with codes of its own, which are answers, not failures.
bool hasTransferError(const QNetworkReply& reply) {
    const int code = reply.error();
    // A refused connection (1) or an unknown protocol error (301) counts; a 404 status, reported
    // as 203, or a 500, reported as 401, does not.
    return (code > 0 && code < 200) || (code >= 300 && code < 400);
}

[[noreturn]] void failTransfer(const QNetworkReply& reply) {
    throw NetworkFailure(reply.errorString().toStdString());
}

// Waits for more data, the end of the reply or an error, at most LIMIT.
QCoro::Task<> waitForActivity(QNetworkReply* reply, std::chrono::milliseconds limit) {
    const bool active = co_await qCoro(reply).waitForReadyRead(limit);
    if (hasTransferError(*reply)) failTransfer(*reply);
    // The wait also comes back false when the reply finishes, so only an open reply with nothing
    // buffered has timed out.
    if (!active && !reply->isFinished() && reply->bytesAvailable() == 0) throw NetworkTimeout();
}

}  // namespace

QCoro::Task<> waitForResponseHead(QNetworkReply* reply, std::chrono::milliseconds limit) {
    // One deadline spans all rounds: with a limit of 5 s and activity after 3 s, the next wait
    // gets 2 s. readBodyChunk() instead grants its full limit to each wait.
    const QDeadlineTimer deadline(limit);
    while (!hasResponseHead(*reply)) {
        if (reply->isFinished() || hasTransferError(*reply)) failTransfer(*reply);
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        if (remaining.count() <= 0) throw NetworkTimeout();
        co_await waitForActivity(reply, remaining);
    }
}

QCoro::Task<std::optional<QByteArray>> readBodyChunk(QNetworkReply* reply, qint64 maxBytes,
                                                     std::chrono::milliseconds idleLimit) {
    // Bytes already buffered are handed out before the error or end state is looked at.
    while (reply->bytesAvailable() == 0) {
        if (hasTransferError(*reply)) failTransfer(*reply);
        if (reply->isFinished()) co_return std::nullopt;
        co_await waitForActivity(reply, idleLimit);
    }
    co_return reply->read(maxBytes);
}

std::optional<QByteArray> singleHeaderValue(const QNetworkReply& reply, const QByteArray& name) {
    if (!reply.hasRawHeader(name)) return std::nullopt;
    QByteArray value = reply.rawHeader(name);
    if (value.contains(", "))
        throw NetworkFailure("the header " + name.toStdString() + " was sent several times");
    return value;
}
