#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {

void arm_application_updates(const Request& request) { emit_not_implemented(request.word); }

void arm_app_update_inspect(const Request& request) { emit_not_implemented(request.word); }

void arm_windows_app_update_inventory(const Request&) {
    emit_error("update_engine_platform_not_implemented",
               "Windows update inventory is not available on this platform");
}

void arm_app_update_check(const Request& request) { emit_not_implemented(request.word); }

void arm_execute_verified_app_update(const Request& request) {
    required_option(requested_id(request.args), "missing_application_update_id",
                    "An application update identifier is required");
    emit_not_implemented(request.word);
}

void arm_open_app_store_updates(const Request& request) { emit_not_implemented(request.word); }

void arm_refresh_application_update_sources(const Request& request) { emit_not_implemented(request.word); }

void arm_execute_application_update(const Request& request) {
    required_option(requested_id(request.args), "missing_application_update_id",
                    "An application update identifier is required");
    emit_not_implemented(request.word);
}

}  // namespace bridge
