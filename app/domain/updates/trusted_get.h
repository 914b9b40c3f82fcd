#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>
#include <chrono>

#include "domain/updates/update_server.h"
#include "platform/network_reply_reading.h"

// A GET on the update server with redirects followed by hand: the address and
// every redirect target must pass the address rule, and at most three redirects
// are followed. Returns the first answer that is not a redirect, whatever its
// status, with its head read and its body still to come. Throws CodedError
// (`untrusted_update_url`, `invalid_redirect`), NetworkTimeout or NetworkFailure.
QCoro::Task<OwnedReply> trustedGet(QNetworkAccessManager& network, QUrl url, QByteArray acceptedTypes,
                                   const UpdateServer& server, std::chrono::milliseconds timeout);

// The HTTP status of an answered reply.
int httpStatus(const QNetworkReply& reply);
