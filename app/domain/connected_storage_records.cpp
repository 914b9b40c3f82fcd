/*
 * Reads one connected storage entry from the bridge's JSON and formats byte counts for display.
 */
#include "domain/connected_storage_records.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "domain/bridge_answer.h"
#include "domain/disk_records.h"

ConnectedStorageItem ConnectedStorageItem::fromJson(const nlohmann::json& item) {
    // The kind only has to be well formed: the cloud flag tells the page what it needs.
    optionalText(item, "kind");
    // Id, name and mount are required; missing texts become empty and missing sizes 0, so 0 can
    // also mean unknown.
    return {requiredText(item, "id"),
            requiredText(item, "name"),
            normalizeDiskMount(requiredText(item, "mount")),
            optionalText(item, "filesystem").value_or(QString()),
            optionalText(item, "remote_address").value_or(QString()),
            optionalInteger(item, "total_bytes").value_or(0),
            optionalInteger(item, "available_bytes").value_or(0),
            optionalBool(item, "cloud_synchronized", false)};
}

QString formatConnectedStorageBytes(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" Б");
    const QString units[] = {QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"),
                             QStringLiteral("ТБ")};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // Stops at the last unit, so larger values stay in ТБ with a growing number.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    // One decimal is kept only for fractions below 10: 1536 bytes give "1.5 КБ", 2048 give "2 КБ",
    // and 10752, which is 10.5, give "11 КБ".
    const bool wholeDigits = value >= 10.0 || value == std::floor(value);
    const QString number = wholeDigits ? QString::number(std::round(value), 'f', 0)
                                       : QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
    return number + QLatin1Char(' ') + units[unit];
}
