#pragma once

#include <QString>
#include <QUrl>

// The package of one platform named by the update manifest.
struct UpdatePackage {
    QString platform;
    QUrl url;
    // 64 lower-case hexadecimal digits.
    QString sha256;
    qint64 sizeBytes = 0;
};

// What a check found on the update server.
struct UpdateInfo {
    QString version;
    // Whether that release is newer than the running one.
    bool newer = false;
    UpdatePackage package;
};

// A package that arrived whole and matched the manifest's size and SHA-256.
struct UpdateDownload {
    QString file;
    QString version;
    QString sha256;
};

// The outcome of the last install, as the next start reports it.
struct UpdateInstallStatus {
    bool success = false;
    QString message;
};
