#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "domain/cleanup/maintenance_profile.h"
#include "platform/wall_clock.h"

// The user's custom profiles, in file order, and the selected profile, which may
// name a built-in or a custom one and is not checked against either.
struct MaintenanceProfileStoreState {
    QList<MaintenanceProfile> profiles;
    std::optional<QString> selectedProfileId;

    bool operator==(const MaintenanceProfileStoreState&) const = default;
};

struct MaintenanceProfileImportResult {
    bool success = false;
    int imported = 0;
    int skipped = 0;
    // Set on failure: the reason, as a Russian source text.
    std::optional<QString> message;
};

// maintenance-profiles.json in the data directory, and the portable export and
// import of custom profiles. Holds nothing between calls; no call throws.
class MaintenanceProfileStore {
  public:
    explicit MaintenanceProfileStore(WallClock clock = systemWallClock());

    static QString storePath();

    // The empty state when the file is missing or unusable; profiles that are not
    // valid custom ones with a new, unreserved id are dropped.
    QCoro::Task<MaintenanceProfileStoreState> load() const;

    // Moves a damaged file (unreadable, above its cap, no JSON object or a
    // wrongly typed selection) aside to maintenance-profiles.json.corrupt-<time>,
    // so that no save replaces it; whether one was moved.
    QCoro::Task<bool> setAsideDamaged() const;

    // False, writing nothing, when a profile is not custom, does not validate,
    // repeats an earlier id or uses a built-in one, or when a damaged file
    // cannot be moved aside first.
    QCoro::Task<bool> save(MaintenanceProfileStoreState state) const;

    // Writes the custom profiles to Downloads and gives the path; none on failure.
    QCoro::Task<std::optional<QString>> exportJson() const;

    // Adds the custom profiles of an export file (a leading "~" meaning $HOME)
    // whose ids are new; all or nothing.
    QCoro::Task<MaintenanceProfileImportResult> importJson(QString path) const;

  private:
    QString exportPath() const;

    WallClock clock_;
};
