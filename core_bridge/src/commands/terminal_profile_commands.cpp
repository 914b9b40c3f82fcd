#include <variant>

#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {

void arm_terminal_profile_inventory(const Request& request) { emit_not_implemented(request.word); }

void arm_execute_terminal_profile_cleanup(const Request& request) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
    auto indices = requested_profile_indices(request.args);
    if (auto* error = std::get_if<ProfileIndexError>(&indices)) {
        emit_error("invalid_profile_selection", error->message);
    }
    emit_not_implemented(request.word);
}

}  // namespace bridge
