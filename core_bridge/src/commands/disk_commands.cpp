/*
 * Answers queries about disks, the storage map and connected storages, and gives a rule new roots
 * when a request chooses connected storages. The queries hand what the platform reports to an
 * answer builder. The rerooting runs while a named rule is being resolved, so rule arms receive
 * the changed copy and need no storage handling of their own.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "answers/disk_answers.h"
#include "commands/commands.h"
#include "kalvor_posix/home_folder.h"
#include "parsers/mount_report.h"
#include "platform/disk_mounts.h"
#include "platform/network_mounts.h"
#include "platform/physical_disks.h"
#include "platform/rule_environment.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/rule_roots.h"
#include "ravirov_core/volume_inspection.h"
#include "storage/connected_storages.h"
#include "storage/storage_map.h"

namespace bridge {

Answer arm_disks(const Request&) { return disks_answer(ravirov::inspect_volumes(disk_mounts())); }

Answer arm_physical_disks(const Request&) { return physical_disks_answer(physical_disks()); }

Answer arm_storage_map(const Request& request) {
    // Without a scope the home scope is mapped. The result holds either a map or an error code,
    // and the code goes out unchanged.
    const auto scope = requested_scope(request.args).value_or("home");
    auto result = storage_map(scope, request.limit);
    if (auto* code = std::get_if<std::string>(&result)) {
        return ErrorAnswer{*code, "Unable to inspect the selected storage scope"};
    }
    return storage_map_answer(std::get<StorageMap>(result));
}

Answer arm_connected_storages(const Request&) {
    return connected_storages_answer(connected_storages(mount_table(), posix::home_folder()));
}

std::variant<ravirov::CleanupRule, std::string> connected_storage_rule(
    const ravirov::CleanupRule& rule, const std::vector<std::string>& storage_ids) {
    // A rule that does not search network storages comes back as it is, and its storage ids are
    // not looked up, so an unknown one raises no error here.
    if (!rule.searches_network_storages || storage_ids.empty()) return rule;
    // One reading of the mount table serves both the storage lookup and the network mount points
    // below, so the two agree on what is mounted.
    const auto mount_lines = mount_table();
    const auto storages = connected_storages(mount_lines, posix::home_folder());
    std::vector<std::filesystem::path> chosen;
    for (const auto& id : storage_ids) {
        auto found = std::find_if(storages.begin(), storages.end(),
                                  [&](const ConnectedStorageItem& item) { return item.id == id; });
        // One unknown id fails the whole request rather than leaving a scan that silently covers
        // fewer storages than were chosen.
        if (found == storages.end()) return std::string("unknown_connected_storage");
        if (!ravirov::contains_path(chosen, found->path)) chosen.push_back(found->path);
    }
    ravirov::CleanupRule rerooted = rule;
    // The copy's roots are replaced, not extended; chosen paths are then appended unless
    // contains_path already finds them, which avoids listing a root twice.
    rerooted.roots = ravirov::large_file_roots(false, posix::home_folder(), disk_mount_paths(),
                                               network_mount_points(mount_lines));
    for (const auto& path : chosen) {
        if (!ravirov::contains_path(rerooted.roots, path)) rerooted.roots.push_back(path);
    }
    return rerooted;
}

}  // namespace bridge
