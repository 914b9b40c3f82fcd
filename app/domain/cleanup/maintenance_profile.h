#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>

enum class MaintenanceProfileKind {
    Safe,
    MaximumSpace,
    Home,
    Work,
    Developer,
    Gaming,
    Laptop,
    Server,
    Handoff,
    Custom,
};

// "safe", "maximumSpace", ..., "custom".
QString maintenanceProfileKindName(MaintenanceProfileKind kind);
// Custom for a name that is no kind.
MaintenanceProfileKind maintenanceProfileKindFromName(const QString& name);

// A cleanup category a profile may hold, with the label the profile editor shows.
struct MaintenanceCategory {
    QString name;
    QString label;
};

// The seven valid categories, in the editor's order.
const QList<MaintenanceCategory>& maintenanceCategories();

// A named set of cleanup categories with its safety flags.
struct MaintenanceProfile {
    QString id;
    QString title;
    MaintenanceProfileKind kind = MaintenanceProfileKind::Custom;
    std::set<QString> categories;
    std::set<QString> exclusions;
    bool requiresConfirmation = true;
    bool allowPermanentDeletion = false;
    bool allowApplicationData = false;
    std::optional<QString> schedule;

    // The messages of every failed check, in a fixed order; empty when valid.
    QStringList validate() const;

    nlohmann::ordered_json toJson() const;
    // None when a key holds a value of the wrong type. Missing keys take their
    // defaults; non-text list elements are dropped.
    static std::optional<MaintenanceProfile> fromJson(const nlohmann::json& object);

    bool operator==(const MaintenanceProfile&) const = default;
};
