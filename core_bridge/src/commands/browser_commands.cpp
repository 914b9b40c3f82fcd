#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {
namespace {

// The four values that name one site's data in one browser profile.
struct BrowserDomainTarget {
    std::string browser;
    std::string profile;
    std::string domain;
    std::string data_type;
};

BrowserDomainTarget required_domain_target(const Request& request) {
    const auto& args = request.args;
    BrowserDomainTarget target;
    target.browser =
        required_option(requested_value(args, "--browser"), "missing_browser", "Браузер не указан");
    target.profile =
        required_option(requested_value(args, "--profile"), "missing_profile", "Профиль браузера не указан");
    target.domain = required_option(requested_value(args, "--domain"), "missing_domain", "Домен не указан");
    target.data_type =
        required_option(requested_value(args, "--data-type"), "missing_data_type", "Тип данных не указан");
    return target;
}

}  // namespace

void arm_browser_busy(const Request& request) { emit_not_implemented(request.word); }

void arm_close_browsers(const Request& request) { emit_not_implemented(request.word); }

void arm_force_close_browsers(const Request& request) { emit_not_implemented(request.word); }

void arm_restart_browsers(const Request& request) { emit_not_implemented(request.word); }

void arm_browser_domain_inventory(const Request& request) { emit_not_implemented(request.word); }

void arm_browser_domain_cleanup_plan(const Request& request) {
    required_domain_target(request);
    emit_not_implemented(request.word);
}

void arm_execute_browser_domain_cleanup(const Request& request) {
    required_domain_target(request);
    required_option(requested_digest(request.args), "missing_digest",
                    "Digest подтверждённого плана не указан");
    emit_not_implemented(request.word);
}

}  // namespace bridge
