#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>

// A network share or a cloud client's synchronised folder, as the
// `connected-storages` answer lists it. The id travels back to the bridge when
// the user lets the large-file search look into the storage.
struct ConnectedStorageItem {
    QString id;
    QString name;
    // In the form of normalizeDiskMount().
    QString mount;
    QString filesystem;
    QString remoteAddress;
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;
    bool cloudSynchronized = false;

    // Throws MalformedBridgeAnswer for a missing or mistyped key; a size given
    // as a real is mistyped.
    static ConnectedStorageItem fromJson(const nlohmann::json& item);
    bool operator==(const ConnectedStorageItem&) const = default;
};

struct ConnectedStorageScan {
    QList<ConnectedStorageItem> items;
    QString source;
};
