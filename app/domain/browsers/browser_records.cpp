/*
 * Reads one site entry from the bridge's JSON, with display texts standing in for absent names,
 * and builds the key that identifies it among the exclusions.
 */
#include "domain/browsers/browser_records.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

BrowserDomainItem BrowserDomainItem::fromJson(const nlohmann::json& entry) {
    BrowserDomainItem item;
    item.browser = optionalText(entry, "browser").value_or(QStringLiteral("Браузер"));
    item.profile = optionalText(entry, "profile").value_or(QStringLiteral("Профиль"));
    item.domain = optionalText(entry, "domain").value_or(QString());
    item.dataType = optionalText(entry, "data_type").value_or(QStringLiteral("Хранилище сайта"));
    item.sizeBytes = optionalNumberAsInteger(entry, "size_bytes").value_or(0);
    // Stays empty without a value, so "unknown" remains distinct from time 0.
    item.lastUsedAtMs = optionalNumberAsInteger(entry, "last_used_at_ms");
    return item;
}

QString BrowserDomainItem::exclusionKey() const {
    // Keeps field borders apart: "a" + "bc" and "ab" + "c" give different keys.
    const QChar separator(0x1F);
    return browser + separator + profile + separator + domain + separator + dataType;
}
