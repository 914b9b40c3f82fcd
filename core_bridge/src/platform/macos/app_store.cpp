/*
 * Hands the update page's address to the open tool; a missing status and a nonzero one give the
 * same error code.
 */
#include "platform/macos/app_store.h"

#include "platform/command_runner.h"
#include "platform/system_path.h"

namespace bridge::macos {

std::optional<std::string> open_app_store_updates() {
    const auto status =
        command_status(PreparedCommand{system_path("/usr/bin/open"), {"macappstore://showUpdatesPage"}});
    if (!status || *status != 0) return "app_store_open_failed";
    return std::nullopt;
}

}  // namespace bridge::macos
