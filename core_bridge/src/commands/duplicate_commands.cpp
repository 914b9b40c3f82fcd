#include "commands/commands.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

void duplicates_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (rule.id != "temp_duplicates" && rule.id != "user_duplicates") {
        emit_error("invalid_rule_for_command", "Duplicates requires a duplicate rule");
    }
    emit_not_implemented(request.word);
}

void execute_duplicates_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (rule.id != "user_duplicates") {
        emit_error("invalid_rule_for_command", "Duplicate execution requires user_duplicates");
    }
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
    emit_not_implemented(request.word);
}

}  // namespace bridge
