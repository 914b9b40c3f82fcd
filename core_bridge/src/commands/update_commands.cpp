#include "commands/commands.h"

namespace bridge {
namespace {

// The answer of an arm that needs an update id and has no operation yet.
Answer update_not_implemented(const Request& request) {
    const auto id = required_option(requested_id(request.args), "missing_application_update_id",
                                    "An application update identifier is required");
    if (!id) return id.error();
    return not_implemented(request.word);
}

}  // namespace

Answer arm_application_updates(const Request& request) { return not_implemented(request.word); }

Answer arm_app_update_inspect(const Request& request) { return not_implemented(request.word); }

Answer arm_windows_app_update_inventory(const Request&) {
    return ErrorAnswer{"update_engine_platform_not_implemented",
                       "Windows update inventory is not available on this platform"};
}

Answer arm_app_update_check(const Request& request) { return not_implemented(request.word); }

Answer arm_execute_verified_app_update(const Request& request) { return update_not_implemented(request); }

Answer arm_open_app_store_updates(const Request& request) { return not_implemented(request.word); }

Answer arm_refresh_application_update_sources(const Request& request) {
    return not_implemented(request.word);
}

Answer arm_execute_application_update(const Request& request) { return update_not_implemented(request); }

}  // namespace bridge
