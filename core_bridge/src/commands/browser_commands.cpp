#include "commands/commands.h"

namespace bridge {
namespace {

// The four values that name one site's data in one browser profile, checked in
// this order; the first missing one is the answer.
std::optional<ErrorAnswer> missing_domain_target(const Request& request) {
    const auto& args = request.args;
    if (!requested_value(args, "--browser")) return ErrorAnswer{"missing_browser", "Браузер не указан"};
    if (!requested_value(args, "--profile"))
        return ErrorAnswer{"missing_profile", "Профиль браузера не указан"};
    if (!requested_value(args, "--domain")) return ErrorAnswer{"missing_domain", "Домен не указан"};
    if (!requested_value(args, "--data-type"))
        return ErrorAnswer{"missing_data_type", "Тип данных не указан"};
    return std::nullopt;
}

}  // namespace

Answer arm_browser_busy(const Request& request) { return not_implemented(request.word); }

Answer arm_close_browsers(const Request& request) { return not_implemented(request.word); }

Answer arm_force_close_browsers(const Request& request) { return not_implemented(request.word); }

Answer arm_restart_browsers(const Request& request) { return not_implemented(request.word); }

Answer arm_browser_domain_inventory(const Request& request) { return not_implemented(request.word); }

Answer arm_browser_domain_cleanup_plan(const Request& request) {
    if (auto missing = missing_domain_target(request)) return *missing;
    return not_implemented(request.word);
}

Answer arm_execute_browser_domain_cleanup(const Request& request) {
    if (auto missing = missing_domain_target(request)) return *missing;
    if (!requested_digest(request.args)) {
        return ErrorAnswer{"missing_digest", "Digest подтверждённого плана не указан"};
    }
    return not_implemented(request.word);
}

}  // namespace bridge
