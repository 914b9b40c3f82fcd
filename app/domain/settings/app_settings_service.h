#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "domain/settings/app_settings.h"

// Loads and saves settings.json. Holds nothing between calls: every load reads
// the file again.
class AppSettingsService {
  public:
    static QString defaultPath();

    // The defaults record when the file is missing, damaged or holds a wrongly
    // typed value. Never fails.
    QCoro::Task<AppSettings> load() const;

    // True when the file was replaced. Never throws.
    QCoro::Task<bool> save(AppSettings settings) const;
};
