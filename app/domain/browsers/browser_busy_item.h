#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>

// One running browser as the core bridge reports it.
struct BrowserBusyItem {
    // chrome, edge, firefox, yandex, opera or safari; empty when the bridge sent none.
    QString id;
    QString name = QStringLiteral("Браузер");
    qint64 processCount = 0;

    // Absent or null keys take their defaults; a key of another JSON type throws
    // MalformedBridgeAnswer.
    static BrowserBusyItem fromJson(const nlohmann::json& item);

    bool operator==(const BrowserBusyItem&) const = default;
};
