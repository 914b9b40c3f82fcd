#pragma once

#include <string_view>

#include "app_updates/engine.h"
#include "app_updates/model.h"

namespace bridge::app_updates {

// One application's row of the update centre: its plan, and for a plan that
// is not manual the prepared release. Never fails: a failed check is a status.
AppUpdateCenterItem macos_update_check_item(const AppUpdateInspection& inspection,
                                            const AppUpdateEngine& engine, std::string_view macos_version);

}  // namespace bridge::app_updates
