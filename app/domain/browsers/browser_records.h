#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The stored data of one site (origin) in one browser profile, as the core
// bridge's per-site inventory lists it.
struct BrowserDomainItem {
    QString browser;
    QString profile;
    QString domain;
    QString dataType;
    qint64 sizeBytes = 0;
    // Milliseconds since the epoch; absent when the browser keeps no time.
    std::optional<qint64> lastUsedAtMs;

    // Missing keys and nulls take their defaults; a value of another JSON type
    // throws MalformedBridgeAnswer.
    static BrowserDomainItem fromJson(const nlohmann::json& entry);
    // The item's entry in the per-site exclusion list: the four site values
    // joined by the unit separator (U+001F).
    QString exclusionKey() const;

    bool operator==(const BrowserDomainItem&) const = default;
};

// The per-site data list: at most 500 items, in the bridge's order.
struct BrowserDomainInventory {
    QList<BrowserDomainItem> items;
    // The bridge's own flag; cutting the list at 500 does not set it.
    bool truncated = false;

    bool operator==(const BrowserDomainInventory&) const = default;
};
