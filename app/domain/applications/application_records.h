#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The records through which the application side sees installed applications
// and what an uninstall plan says of them. Each fromJson reads one JSON object
// by the shared rules (application_json.h) and throws MalformedBridgeAnswer for
// a known key of another type.

// One installed application.
struct InstalledApplication {
    QString id;
    QString name;
    QString version;
    QString publisher;
    QString installLocation;
    // An image of the application's icon (.icns, .png, ...); empty when none.
    QString iconPath;
    qint64 estimatedSizeBytes = 0;
    // Milliseconds since the epoch; none when never seen used.
    std::optional<qint64> lastUsedAtMs;
    QString installerType = QStringLiteral("desktop");
    QString productCode;
    bool canUninstall = false;
    bool isProtected = false;

    static InstalledApplication fromJson(const nlohmann::json& item);
    // A 64-character id and a name: what a listing keeps.
    bool isListable() const;
    bool operator==(const InstalledApplication&) const = default;
};

// The applications a listing found. Source "unavailable": the bridge gave no answer.
struct InstalledApplicationScan {
    QList<InstalledApplication> items;
    QString source = QStringLiteral("core");

    static InstalledApplicationScan unavailable();
    // The listable items of an accepted installed-applications answer.
    static InstalledApplicationScan fromAnswer(const nlohmann::json& answer);
    bool operator==(const InstalledApplicationScan&) const = default;
};

// One leftover of an application.
struct ApplicationResidual {
    QString id;
    QString category;
    QString location;
    QString kind;
    qint64 sizeBytes = 0;
    QString risk = QStringLiteral("medium");
    bool selectedByDefault = false;
    bool requiresElevation = false;
    QString reason;
    std::optional<bool> recoverable;

    static ApplicationResidual fromJson(const nlohmann::json& item);
    bool operator==(const ApplicationResidual&) const = default;
};

// One process (or other object) that keeps an application busy.
struct ApplicationBusyObject {
    QString id;
    QString name;
    QString kind = QStringLiteral("process");
    std::optional<qint64> pid;
    bool closeSupported = false;
    QString reason;
    std::optional<QString> path;
    std::optional<QString> state;

    static ApplicationBusyObject fromJson(const nlohmann::json& item);
    bool isValid() const;
    bool operator==(const ApplicationBusyObject&) const = default;
};

// One piece of evidence of what depends on an application.
struct ApplicationDependencyEvidence {
    QString id;
    QString category = QStringLiteral("unknown");
    QString name;
    QString confidence = QStringLiteral("unavailable");
    QString risk = QStringLiteral("medium");
    bool blocking = false;
    QString source;
    QString reason;
    QStringList related;
    std::optional<QString> location;
    std::optional<QString> relationship;
    std::optional<QString> residualId;

    static ApplicationDependencyEvidence fromJson(const nlohmann::json& item);
    bool isValid() const;
    bool operator==(const ApplicationDependencyEvidence&) const = default;
};

// What the dependency analysis of an uninstall plan found.
struct ApplicationImpactAnalysis {
    QString status = QStringLiteral("partial");
    QString risk = QStringLiteral("medium");
    QString summary;
    bool blockForceCleanup = false;
    QSet<QString> blockedResidualIds;
    QList<ApplicationDependencyEvidence> items;

    static ApplicationImpactAnalysis fromJson(const nlohmann::json& analysis);
    // Stands in when the plan brought no analysis.
    static ApplicationImpactAnalysis unavailable();
    bool operator==(const ApplicationImpactAnalysis&) const = default;
};

// The code-signature verdict of an application.
struct ApplicationSignature {
    QString status = QStringLiteral("unavailable");
    QString publisher;
    QString subject;
    QString teamId;
    std::optional<bool> notarized;
    std::optional<bool> quarantine;
    QString architecture;
    QString sha256;
    QString path;
    QString source;
    QString explanation;

    static ApplicationSignature fromJson(const nlohmann::json& signature);
    bool operator==(const ApplicationSignature&) const = default;
};
