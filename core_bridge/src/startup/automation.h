#pragma once

#include <optional>
#include <string>

namespace bridge {

// Writes and loads (or unloads and removes) the launch agent through which the
// application starts itself: "autostart" at login, "weekly" for the scheduled
// scan, "weekly_cleanup" for the scheduled cleanup. Enabling needs the
// application's executable in KALVOR_APP_EXECUTABLE; disabling needs nothing,
// so a moved application can still switch its jobs off. Nothing on success,
// else the failure's code.
std::optional<std::string> set_automation(const std::string& kind, bool enabled);

}  // namespace bridge
