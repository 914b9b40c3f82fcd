#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {
namespace {

std::string required_startup_id(const Request& request) {
    return required_option(requested_id(request.args), "missing_startup_id",
                           "A startup identifier is required");
}

}  // namespace

void arm_startup(const Request& request) { emit_not_implemented(request.word); }

void arm_pick_startup_file(const Request& request) { emit_not_implemented(request.word); }

void arm_add_startup(const Request& request) {
    required_option(requested_path(request.args), "missing_startup_path", "A startup path is required");
    emit_not_implemented(request.word);
}

void arm_remove_startup(const Request& request) {
    required_startup_id(request);
    emit_not_implemented(request.word);
}

void arm_set_startup(const Request& request) {
    required_startup_id(request);
    required_enabled(request.args);
    emit_not_implemented(request.word);
}

void arm_open_startup_location(const Request& request) {
    required_startup_id(request);
    emit_not_implemented(request.word);
}

void arm_set_automation(const Request& request) {
    required_option(requested_kind(request.args), "missing_kind", "An automation kind is required");
    required_enabled(request.args);
    emit_not_implemented(request.word);
}

}  // namespace bridge
