#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {

void arm_ntfs_volumes(const Request& request) { emit_not_implemented(request.word); }

void arm_ntfs_inspect(const Request& request) {
    required_option(requested_id(request.args), "missing_ntfs_id", "An NTFS identifier is required");
    emit_not_implemented(request.word);
}

void arm_ntfs_lifecycle(const Request& request) {
    required_option(requested_id(request.args), "missing_ntfs_id", "An NTFS identifier is required");
    required_option(requested_action(request.args), "missing_ntfs_action",
                    "An NTFS lifecycle action is required");
    emit_not_implemented(request.word);
}

}  // namespace bridge
