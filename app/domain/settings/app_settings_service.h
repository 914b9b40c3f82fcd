#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "domain/settings/app_settings.h"
#include "platform/wall_clock.h"

// Loads and saves settings.json. Every load reads the file again; only the
// diagnostics switch, which every journal entry asks for, is kept, and copies
// of a service share it, so a copy sees what the original saves.
class AppSettingsService {
  public:
    explicit AppSettingsService(WallClock clock = systemWallClock());

    static QString defaultPath();

    // The defaults record when the file is missing, damaged or holds a wrongly
    // typed value. Never fails.
    QCoro::Task<AppSettings> load() const;

    // Moves a damaged file (unreadable, above its cap, no settings record)
    // aside to settings.json.corrupt-<time>, so that no save replaces it;
    // whether one was moved.
    QCoro::Task<bool> setAsideDamaged() const;

    // True when the file was replaced. A damaged file is moved aside first and
    // never saved over. Never throws.
    QCoro::Task<bool> save(AppSettings settings) const;

    // Whether journal entries carry diagnostic details: read from the file at
    // the first call, then as last saved.
    QCoro::Task<bool> diagnosticsEnabled() const;

  private:
    WallClock clock_;
    std::shared_ptr<std::optional<bool>> diagnostics_ = std::make_shared<std::optional<bool>>();
};
