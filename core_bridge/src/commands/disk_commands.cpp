#include <algorithm>
#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "platform/disk_mounts.h"
#include "platform/mount_report.h"
#include "platform/network_mounts.h"
#include "platform/physical_disks.h"
#include "platform/rule_environment.h"
#include "platform/storage_map.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/rule_roots.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/volume_inspection.h"
#include "storage/connected_storages.h"

namespace bridge {
namespace {

nlohmann::ordered_json disk_item(const ravirov::DiskVolume& volume) {
    nlohmann::ordered_json item;
    item["mount"] = ravirov::utf8_lossy(volume.mount);
    item["total"] = ravirov::format_bytes(volume.total_bytes);
    item["total_bytes"] = volume.total_bytes;
    item["available"] = ravirov::format_bytes(volume.available_bytes);
    item["available_bytes"] = volume.available_bytes;
    item["used_percent"] = ravirov::used_percent(volume.total_bytes, volume.available_bytes);
    item["smart_status"] = "unavailable";
    return item;
}

nlohmann::ordered_json storage_node(const StorageMapNode& node) {
    nlohmann::ordered_json item;
    item["id"] = node.id;
    item["name"] = node.name;
    item["path"] = node.path;
    item["size_bytes"] = node.size_bytes;
    item["item_count"] = node.item_count;
    item["is_directory"] = node.is_directory;
    item["partial"] = node.partial;
    return item;
}

nlohmann::ordered_json storage_record(const ConnectedStorageItem& item) {
    nlohmann::ordered_json record;
    record["id"] = item.id;
    record["name"] = item.name;
    record["mount"] = item.mount;
    record["kind"] = item.kind;
    record["filesystem"] = item.filesystem;
    record["remote_address"] = item.remote_address;
    record["total_bytes"] = item.total_bytes;
    record["available_bytes"] = item.available_bytes;
    record["cloud_synchronized"] = item.cloud_synchronized;
    return record;
}

}  // namespace

Answer arm_disks(const Request&) {
    auto items = nlohmann::ordered_json::array();
    for (const auto& volume : ravirov::inspect_volumes(disk_mounts())) items.push_back(disk_item(volume));
    auto answer = envelope("ok");
    answer["items"] = std::move(items);
    return answer;
}

Answer arm_physical_disks(const Request&) {
    auto answer = envelope("ok");
    answer["items"] = physical_disk_records_json(physical_disks());
    return answer;
}

Answer arm_storage_map(const Request& request) {
    const auto scope = requested_scope(request.args).value_or("home");
    auto result = storage_map(scope, request.limit);
    if (auto* code = std::get_if<std::string>(&result)) {
        return ErrorAnswer{*code, "Unable to inspect the selected storage scope"};
    }
    const auto& map = std::get<StorageMap>(result);
    std::uint64_t total_bytes = 0;
    auto nodes = nlohmann::ordered_json::array();
    for (const auto& node : map.nodes) {
        if (__builtin_add_overflow(total_bytes, node.size_bytes, &total_bytes)) total_bytes = UINT64_MAX;
        nodes.push_back(storage_node(node));
    }
    auto answer = envelope("ok");
    answer["scope"] = map.scope;
    answer["root_path"] = map.root_path;
    answer["total_bytes"] = total_bytes;
    answer["scanned_items"] = map.scanned_items;
    answer["truncated"] = map.truncated;
    answer["nodes"] = std::move(nodes);
    return answer;
}

Answer arm_connected_storages(const Request&) {
    auto answer = envelope("ok");
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : connected_storages(mount_table(), home_folder())) {
        answer["items"].push_back(storage_record(item));
    }
    return answer;
}

std::variant<ravirov::CleanupRule, std::string> connected_storage_rule(
    const ravirov::CleanupRule& rule, const std::vector<std::string>& storage_ids) {
    if (rule.id != "downloads_large_files_network" || storage_ids.empty()) return rule;
    const auto mount_lines = mount_table();
    const auto storages = connected_storages(mount_lines, home_folder());
    std::vector<std::filesystem::path> chosen;
    for (const auto& id : storage_ids) {
        auto found = std::find_if(storages.begin(), storages.end(),
                                  [&](const ConnectedStorageItem& item) { return item.id == id; });
        if (found == storages.end()) return std::string("unknown_connected_storage");
        if (!ravirov::contains_path(chosen, found->path)) chosen.push_back(found->path);
    }
    ravirov::CleanupRule rerooted = rule;
    rerooted.roots = ravirov::large_file_roots(false, home_folder(), disk_mount_paths(),
                                               network_mount_points(mount_lines));
    for (const auto& path : chosen) {
        if (!ravirov::contains_path(rerooted.roots, path)) rerooted.roots.push_back(path);
    }
    return rerooted;
}

}  // namespace bridge
