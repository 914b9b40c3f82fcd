#pragma once

#include <QString>
#include <QUrl>

// The vendor's update server: the one origin the self-update may talk to.
struct UpdateServer {
    // In lower case.
    QString host;
    int port = 443;

    // The server of this build (its host is a build setting).
    static UpdateServer ofThisBuild();

    // "/ravirov/update.json" on this server.
    QUrl manifestUrl() const;
};

// Throws `untrusted_update_url` unless URL is an "https" address without user
// information on the server's host and port. Applied to the manifest, the package
// and every redirect target.
void requireTrustedUpdateUrl(const QUrl& url, const UpdateServer& server);
