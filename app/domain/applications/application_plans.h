#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "domain/applications/application_records.h"

// The plans the bridge builds for one application and what carrying out its
// busy-process closing and data cleanup did. Built from the whole answer; a
// known key of another JSON type throws MalformedBridgeAnswer.

// What an uninstall would remove, with its digest.
struct ApplicationUninstallPlan {
    InstalledApplication application;
    // Every residual the bridge listed, in its order.
    QList<ApplicationResidual> residuals;
    QString digestSha256;
    QString source = QStringLiteral("core");
    qint64 totalBytes = 0;
    QStringList warnings;
    QList<ApplicationBusyObject> busyObjects;
    ApplicationImpactAnalysis impactAnalysis = ApplicationImpactAnalysis::unavailable();
    std::optional<bool> requiresElevation;

    // ANSWER's `application` must be an object.
    static ApplicationUninstallPlan fromAnswer(const nlohmann::json& answer);
    bool operator==(const ApplicationUninstallPlan&) const = default;
};

// One object of an application-data cleanup plan.
struct ApplicationCleanupItem {
    QString id;
    QString path;
    qint64 sizeBytes = 0;
    std::optional<bool> recoverable;

    static ApplicationCleanupItem fromJson(const nlohmann::json& item);
    bool isValid() const;
    bool operator==(const ApplicationCleanupItem&) const = default;
};

// What a cleanup of an application's cache and logs would move to the Trash.
struct ApplicationCleanupPlan {
    InstalledApplication application;
    QString profileId;
    QString profileTitle;
    bool requiresApplicationClose = true;
    bool maySignOut = false;
    QString digestSha256;
    QString source = QStringLiteral("core");
    QList<ApplicationCleanupItem> items;
    QList<ApplicationBusyObject> busyObjects;
    std::optional<QString> risk;
    std::optional<qint64> totalBytes;

    // ANSWER's `application` must be an object.
    static ApplicationCleanupPlan fromAnswer(const nlohmann::json& answer);
    // A profile id and title and a 64-character digest: a plan that may be carried out.
    bool isComplete() const;
    bool operator==(const ApplicationCleanupPlan&) const = default;
};

// What closing an application's busy processes did.
struct ApplicationBusyResult {
    // "completed", or "partial" when something stayed busy.
    QString status;
    std::optional<qint64> closed;
    std::optional<qint64> skipped;
    QStringList messages;

    static ApplicationBusyResult fromAnswer(const nlohmann::json& answer);
    bool operator==(const ApplicationBusyResult&) const = default;
};

// What an application-data cleanup moved to the Trash.
struct ApplicationCleanupResult {
    QString status;
    qint64 moved = 0;
    qint64 failed = 0;
    QString movedSize = QStringLiteral("0 Б");
    std::optional<qint64> skipped;
    std::optional<qint64> movedBytes;

    static ApplicationCleanupResult fromAnswer(const nlohmann::json& answer);
    bool operator==(const ApplicationCleanupResult&) const = default;
};
