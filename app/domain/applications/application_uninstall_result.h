#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// What one uninstall did, as execute-application-uninstall answers it.
struct ApplicationUninstallResult {
    // "completed", or "partial" when something was skipped or failed.
    QString status;
    qint64 removed = 0;
    qint64 failed = 0;
    // The bridge's own size text, such as "12,4 МБ".
    QString removedSize = QStringLiteral("0 Б");
    QStringList messages;
    // Kept as the bridge sends them; no page shows them.
    bool officialUninstallerStarted = false;
    std::optional<qint64> officialExitCode;
    qint64 skipped = 0;
    qint64 removedBytes = 0;
    bool msiRegistrationCleaned = false;
    bool uninstallRegistrationCleaned = false;
    bool serviceRegistrationCleaned = false;

    // Throws MalformedBridgeAnswer for a known key of another JSON type.
    static ApplicationUninstallResult fromJson(const nlohmann::json& answer);
    bool operator==(const ApplicationUninstallResult&) const = default;
};
