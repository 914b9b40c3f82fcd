#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {

void arm_onec_server_cache_inventory(const Request& request) { emit_not_implemented(request.word); }

void arm_onec_server_cache_plan(const Request& request) { emit_not_implemented(request.word); }

void arm_execute_onec_server_cache(const Request& request) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
    emit_not_implemented(request.word);
}

}  // namespace bridge
