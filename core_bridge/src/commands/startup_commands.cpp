#include "commands/commands.h"

namespace bridge {
namespace {

Checked<std::string> required_startup_id(const Request& request) {
    return required_option(requested_id(request.args), "missing_startup_id",
                           "A startup identifier is required");
}

}  // namespace

Answer arm_startup(const Request& request) { return not_implemented(request.word); }

Answer arm_pick_startup_file(const Request& request) { return not_implemented(request.word); }

Answer arm_add_startup(const Request& request) {
    const auto path =
        required_option(requested_path(request.args), "missing_startup_path", "A startup path is required");
    if (!path) return path.error();
    return not_implemented(request.word);
}

Answer arm_remove_startup(const Request& request) {
    if (auto id = required_startup_id(request); !id) return id.error();
    return not_implemented(request.word);
}

Answer arm_set_startup(const Request& request) {
    if (auto id = required_startup_id(request); !id) return id.error();
    if (auto enabled = required_enabled(request.args); !enabled) return enabled.error();
    return not_implemented(request.word);
}

Answer arm_open_startup_location(const Request& request) {
    if (auto id = required_startup_id(request); !id) return id.error();
    return not_implemented(request.word);
}

Answer arm_set_automation(const Request& request) {
    const auto kind =
        required_option(requested_kind(request.args), "missing_kind", "An automation kind is required");
    if (!kind) return kind.error();
    if (auto enabled = required_enabled(request.args); !enabled) return enabled.error();
    return not_implemented(request.word);
}

}  // namespace bridge
