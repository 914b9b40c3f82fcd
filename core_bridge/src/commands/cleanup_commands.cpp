#include "commands/commands.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

void preview_rule(const Request& request, const ravirov::CleanupRule&) { emit_not_implemented(request.word); }

void cleanup_plan_rule(const Request& request, const ravirov::CleanupRule&) {
    emit_not_implemented(request.word);
}

void cleanup_plan_progress_rule(const Request& request, const ravirov::CleanupRule&) {
    emit_not_implemented(request.word);
}

void execute_cleanup_rule(const Request& request, const ravirov::CleanupRule&) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
    emit_not_implemented(request.word);
}

}  // namespace bridge
