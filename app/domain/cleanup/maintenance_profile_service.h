#pragma once

#include <QList>
#include <QString>
#include <set>
#include <stdexcept>

#include "domain/cleanup/maintenance_profile.h"

// A profile that does not validate; the message lists every failed check.
class MaintenanceProfileFormatError : public std::runtime_error {
  public:
    explicit MaintenanceProfileFormatError(const QString& message);
    QString message() const;
};

// The built-in profiles and the making of custom ones.
class MaintenanceProfileService {
  public:
    // The nine built-in profiles, in the order the cleanup page offers them.
    static const QList<MaintenanceProfile>& builtInProfiles();
    // Their ids, which no custom profile may use.
    static bool isBuiltInId(const QString& id);

    // A custom profile with the default safety flags; throws
    // MaintenanceProfileFormatError when it does not validate.
    static MaintenanceProfile createCustom(const std::set<QString>& categories, const QString& id,
                                           const QString& title);
};
