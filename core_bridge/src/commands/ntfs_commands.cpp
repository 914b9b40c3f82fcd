#include "commands/commands.h"

namespace bridge {
namespace {

Checked<std::string> required_ntfs_id(const Request& request) {
    return required_option(requested_id(request.args), "missing_ntfs_id", "An NTFS identifier is required");
}

}  // namespace

Answer arm_ntfs_volumes(const Request& request) { return not_implemented(request.word); }

Answer arm_ntfs_inspect(const Request& request) {
    if (auto id = required_ntfs_id(request); !id) return id.error();
    return not_implemented(request.word);
}

Answer arm_ntfs_lifecycle(const Request& request) {
    if (auto id = required_ntfs_id(request); !id) return id.error();
    const auto action = required_option(requested_action(request.args), "missing_ntfs_action",
                                        "An NTFS lifecycle action is required");
    if (!action) return action.error();
    return not_implemented(request.word);
}

}  // namespace bridge
