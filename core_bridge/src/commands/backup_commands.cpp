#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {

void arm_backup_scan(const Request& request) { emit_not_implemented(request.word); }

void arm_backup_cleanup_plan(const Request& request) { emit_not_implemented(request.word); }

void arm_execute_backup_cleanup(const Request& request) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
    emit_not_implemented(request.word);
}

void arm_open_backup_location(const Request& request) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
    required_option(requested_id(request.args), "missing_backup_id", "A backup candidate id is required");
    emit_not_implemented(request.word);
}

}  // namespace bridge
