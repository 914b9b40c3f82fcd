#include "domain/updates/trusted_get.h"

#include <QNetworkRequest>

#include "domain/updates/update_failures.h"
#include "platform/tls_configuration.h"

namespace {

constexpr int maxRequests = 4;
// Qt buffers no more than this of a body the reader has not taken yet, so a
// large download never sits in memory whole.
constexpr qint64 readBufferBytes = 256 * 1024;
// Of a redirect's body, only this much is read before the connection is dropped.
constexpr qint64 maxDiscardedBytes = 64 * 1024;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QNetworkRequest updateRequest(const QUrl& url, const QByteArray& acceptedTypes) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("accept", acceptedTypes);
    request.setRawHeader("user-agent", "Kalvor Ravirov Updater");
    // Sizes and digests are of the bytes as served; a compressed transfer
    // would change what the content length counts.
    request.setRawHeader("accept-encoding", "identity");
    request.setSslConfiguration(applicationTlsConfiguration());
    return request;
}

QCoro::Task<> discardBody(QNetworkReply* reply, std::chrono::milliseconds timeout) {
    qint64 discarded = 0;
    while (discarded < maxDiscardedBytes) {
        const auto chunk = co_await readBodyChunk(reply, maxDiscardedBytes, timeout);
        if (!chunk) break;
        discarded += chunk->size();
    }
}

}  // namespace

int httpStatus(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QCoro::Task<OwnedReply> trustedGet(QNetworkAccessManager& network, QUrl url, QByteArray acceptedTypes,
                                   const UpdateServer& server, std::chrono::milliseconds timeout) {
    for (int request = 1;; ++request) {
        requireTrustedUpdateUrl(url, server);
        OwnedReply reply(network.get(updateRequest(url, acceptedTypes)));
        reply->setReadBufferSize(readBufferBytes);
        co_await waitForResponseHead(reply.get(), timeout);
        if (!isRedirect(httpStatus(*reply))) co_return reply;

        const auto location = singleHeaderValue(*reply, "location");
        co_await discardBody(reply.get(), timeout);
        if (!location || location->trimmed().isEmpty() || request == maxRequests) {
            throw updateFailure(QStringLiteral("invalid_redirect"));
        }
        url = url.resolved(QUrl::fromEncoded(location->trimmed()));
    }
}
