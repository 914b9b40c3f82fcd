#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// What the bridge's application-update commands answer, as the updater page
// sees it. A known key of another JSON type throws MalformedBridgeAnswer.

// One application of the update center.
struct UpdateCenterApplication {
    QString id;
    QString name;
    QString bundleId;
    QString installedVersion;
    QString latestVersion;
    // "current", "app_store", "unsupported", "check_failed" or "update_available".
    QString status = QStringLiteral("unsupported");
    QString backend = QStringLiteral("manual");
    QString source = QStringLiteral("unsupported");
    qint64 downloadSizeBytes = 0;
    bool requiresAppClose = false;
    bool requiresAdmin = false;
    QString publisher;
    // The reason code of a "check_failed" item.
    QString updateError;
    std::optional<QString> packageType;
    std::optional<QString> teamId;
    std::optional<bool> codeSignatureValid;
    std::optional<bool> notarized;
    std::optional<QString> architecture;

    static UpdateCenterApplication fromJson(const nlohmann::json& item);
    bool isValid() const;
    // An update is available and the item can be named to the bridge.
    bool canUpdate() const;
    bool operator==(const UpdateCenterApplication&) const = default;
};

struct UpdateCenterScan {
    QString source = QStringLiteral("core");
    QList<UpdateCenterApplication> items;

    static UpdateCenterScan fromAnswer(const nlohmann::json& answer);
    bool operator==(const UpdateCenterScan&) const = default;
};

// Where one installed application's updates may come from.
struct AppUpdateSourceInspection {
    QString id;
    QString name;
    QString bundleId;
    QString installedPath;
    std::optional<QString> installedVersion;
    std::optional<QString> publisher;
    std::optional<QString> teamId;
    std::optional<bool> codeSignatureValid;
    std::optional<bool> notarized;
    std::optional<QString> architecture;
    std::optional<bool> appStoreReceipt;
    std::optional<bool> homebrewCaskReceipt;
    std::optional<QString> sparkleFeedUrl;
    std::optional<QString> sparklePublicEdKey;
    std::optional<QString> sourceHint;
    std::optional<QString> backendHint;

    static AppUpdateSourceInspection fromJson(const nlohmann::json& item);
    bool isValid() const;
    bool operator==(const AppUpdateSourceInspection&) const = default;
};

struct AppUpdateSourceInspectionScan {
    QList<AppUpdateSourceInspection> items;
    std::optional<QString> source;

    static AppUpdateSourceInspectionScan fromAnswer(const nlohmann::json& answer);
    bool operator==(const AppUpdateSourceInspectionScan&) const = default;
};

// One package-manager (Homebrew cask) update.
struct ApplicationUpdate {
    QString id;
    QString name;
    QString installedVersion;
    QString availableVersion;
    QString manager;
    // The cask's token.
    QString packageId;
    QString packageKind;
    QString source;
    bool canUpdate = false;

    static ApplicationUpdate fromJson(const nlohmann::json& item);
    bool isValid() const;
    bool operator==(const ApplicationUpdate&) const = default;
};

struct ApplicationUpdateScan {
    QString manager;
    QList<ApplicationUpdate> items;
    std::optional<bool> managerAvailable;
    std::optional<QString> platformCapability;
    std::optional<QString> managerMessage;
    std::optional<QString> source;

    static ApplicationUpdateScan fromAnswer(const nlohmann::json& answer);
    bool operator==(const ApplicationUpdateScan&) const = default;
};

// What a verified update installed.
struct VerifiedAppUpdateResult {
    QString installedVersion;
    QString latestVersion;
    bool rollbackAvailable = false;
    std::optional<QString> applicationId;
    std::optional<QString> packageSha256;

    // INSTALLED_VERSION stands in when the answer names none.
    static VerifiedAppUpdateResult fromAnswer(const nlohmann::json& answer, const QString& installedVersion);
    bool operator==(const VerifiedAppUpdateResult&) const = default;
};

// What a cask upgrade did.
struct ApplicationUpdateResult {
    QString status;
    bool restartRecommended = false;
    std::optional<QString> manager;
    std::optional<QString> packageId;
    std::optional<qint64> exitCode;
    std::optional<QString> output;

    static ApplicationUpdateResult fromAnswer(const nlohmann::json& answer);
    bool operator==(const ApplicationUpdateResult&) const = default;
};
