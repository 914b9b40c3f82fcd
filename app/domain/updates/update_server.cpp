/*
 * Builds the manifest address of an update server and refuses addresses that do not lead to that
 * same server over HTTPS.
 */
#include "domain/updates/update_server.h"

#include "domain/updates/update_failures.h"
#include "domain/updates/update_server_host.h"

UpdateServer UpdateServer::ofThisBuild() { return UpdateServer{QString::fromLatin1(updateServerHost), 443}; }

QUrl UpdateServer::manifestUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    if (port != 443) url.setPort(port);
    url.setPath(QStringLiteral("/ravirov/update.json"));
    return url;
}

void requireTrustedUpdateUrl(const QUrl& url, const UpdateServer& server) {
    // An address without a port counts as 443, so it matches a server on the default port. The
    // host must be equal as a whole, so a subdomain is refused. Only the address's host is
    // lower-cased, so server.host must already be in lower case.
    const bool trusted = url.isValid() && url.scheme() == QStringLiteral("https") &&
                         url.userInfo().isEmpty() && url.host().toLower() == server.host &&
                         url.port(443) == server.port;
    if (trusted) return;
    throw CodedError(QStringLiteral("untrusted_update_url"),
                     QStringLiteral("Обновление заблокировано: разрешён только HTTPS-сервер ") + server.host +
                         QLatin1Char('.'));
}
