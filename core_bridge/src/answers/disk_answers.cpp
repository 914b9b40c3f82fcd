/*
 * Turns volumes, storage map nodes, connected storages and physical disk records into JSON. One
 * private helper per record type writes a single object, and the public functions collect these in
 * input order and add an envelope, except physical_disk_records_json, which returns the bare
 * array. Since ordered_json keeps insertion order, moving an assignment changes the order of the
 * output keys.
 */
#include "answers/disk_answers.h"

#include <nlohmann/json.hpp>

#include "answers/nullable.h"
#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

// The percentage is derived from the total and available bytes, while smart_status is the same
// fixed text for every volume; health readings are carried by record_json instead.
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

// Copies the node as it stands; "partial" belongs to this one node, while "truncated" in
// storage_map_answer belongs to the whole map.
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

// Sizes are written as byte counts alone, without the text form that disk_item adds.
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

nlohmann::ordered_json record_json(const PhysicalDiskRecord& record) {
    nlohmann::ordered_json item;
    item["disk_number"] = record.disk_number;
    item["name"] = record.name;
    item["volumes"] = record.volumes;
    item["media_type"] = record.media_type;
    item["interface_type"] = record.interface_type;
    item["health_status"] = record.health_status;
    item["operational_status"] = record.operational_status;
    item["size"] = record.size;
    // From here to the end each reading is optional and goes through nullable, so an absent one
    // stays in the object as null. That differs from 0: media_errors of 0 is a count that was
    // held, null means there was none to report.
    item["temperature_celsius"] = nullable(record.temperature_celsius);
    item["power_on_hours"] = nullable(record.power_on_hours);
    item["wear_percent"] = nullable(record.wear_percent);
    item["total_bytes_written"] = nullable(record.total_bytes_written);
    item["total_bytes_read"] = nullable(record.total_bytes_read);
    item["unsafe_shutdowns"] = nullable(record.unsafe_shutdowns);
    item["power_cycles"] = nullable(record.power_cycles);
    item["available_spare_percent"] = nullable(record.available_spare_percent);
    item["spare_threshold_percent"] = nullable(record.spare_threshold_percent);
    item["critical_warning"] = nullable(record.critical_warning);
    item["media_errors"] = nullable(record.media_errors);
    item["error_log_entries"] = nullable(record.error_log_entries);
    item["start_stop_cycles"] = nullable(record.start_stop_cycles);
    item["load_unload_cycles"] = nullable(record.load_unload_cycles);
    item["read_errors"] = nullable(record.read_errors);
    item["write_errors"] = nullable(record.write_errors);
    return item;
}

}  // namespace

nlohmann::ordered_json disks_answer(const std::vector<ravirov::DiskVolume>& volumes) {
    auto items = nlohmann::ordered_json::array();
    for (const auto& volume : volumes) items.push_back(disk_item(volume));
    // Key order depends on when a key is added to the answer, not on when its value was built, so
    // the array can be filled before the envelope exists.
    auto answer = envelope("ok");
    answer["items"] = std::move(items);
    return answer;
}

// Returns the array without an envelope so that it can be placed inside another answer, as
// physical_disks_answer does under "items"; with no records it is [].
nlohmann::ordered_json physical_disk_records_json(const std::vector<PhysicalDiskRecord>& records) {
    auto items = nlohmann::ordered_json::array();
    for (const auto& record : records) items.push_back(record_json(record));
    return items;
}

nlohmann::ordered_json physical_disks_answer(const std::vector<PhysicalDiskRecord>& records) {
    auto answer = envelope("ok");
    answer["items"] = physical_disk_records_json(records);
    return answer;
}

nlohmann::ordered_json storage_map_answer(const StorageMap& map) {
    // The total is summed here from the nodes in the map, so nodes of 700 and 300 bytes give 1000.
    // Plain unsigned addition would wrap on overflow, hence saturating_add.
    std::uint64_t total_bytes = 0;
    auto nodes = nlohmann::ordered_json::array();
    for (const auto& node : map.nodes) {
        total_bytes = ravirov::saturating_add(total_bytes, node.size_bytes);
        nodes.push_back(storage_node(node));
    }
    auto answer = envelope("ok");
    answer["scope"] = map.scope;
    answer["root_path"] = map.root_path;
    answer["total_bytes"] = total_bytes;
    answer["scanned_items"] = map.scanned_items;
    answer["truncated"] = map.truncated;
    // Moved because the array is not needed again; a copy would duplicate every node.
    answer["nodes"] = std::move(nodes);
    return answer;
}

nlohmann::ordered_json connected_storages_answer(const std::vector<ConnectedStorageItem>& items) {
    auto answer = envelope("ok");
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : items) answer["items"].push_back(storage_record(item));
    return answer;
}

}  // namespace bridge
