/*
 * Lists NTFS volumes, inspects one, or runs a lifecycle action on one. The two commands for a
 * single volume need an identifier from the request and stop with an error answer before calling
 * the ntfs layer if it is missing.
 */
#include <nlohmann/json.hpp>

#include "answers/ntfs_answers.h"
#include "commands/commands.h"
#include "ntfs/discovery.h"
#include "ntfs/inspection.h"
#include "ntfs/lifecycle.h"

namespace bridge {
namespace {

Checked<std::string> required_ntfs_id(const Request& request) {
    return required_option(requested_id(request.args), "missing_ntfs_id", "An NTFS identifier is required");
}

}  // namespace

Answer arm_ntfs_volumes(const Request&) { return ntfs_volumes_answer(ntfs::discover_macos()); }

Answer arm_ntfs_inspect(const Request& request) {
    const auto id = required_ntfs_id(request);
    if (!id) return id.error();
    auto inspection = ntfs::inspect_volume(*id);
    // A string in the result is the failure text, and it is moved into the answer as the message
    // under a fixed code.
    if (auto* failure = std::get_if<std::string>(&inspection)) {
        return ErrorAnswer{"ntfs_inspection_failed", std::move(*failure)};
    }
    return ntfs_inspection_answer(std::get<ntfs::NtfsInspection>(inspection));
}

Answer arm_ntfs_lifecycle(const Request& request) {
    const auto id = required_ntfs_id(request);
    if (!id) return id.error();
    // The identifier is checked first, so a request lacking both gets missing_ntfs_id. Here the
    // action only has to be present; its word goes to ntfs::lifecycle as given.
    const auto action = required_option(requested_action(request.args), "missing_ntfs_action",
                                        "An NTFS lifecycle action is required");
    if (!action) return action.error();
    auto result = ntfs::lifecycle(*id, *action);
    if (auto* failure = std::get_if<std::string>(&result)) {
        return ErrorAnswer{"ntfs_lifecycle_failed", std::move(*failure)};
    }
    return ntfs_lifecycle_answer(std::get<ntfs::NtfsLifecycleResult>(result));
}

}  // namespace bridge
