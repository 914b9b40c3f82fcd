/*
 * Builds the answers for NTFS volume discovery, inspection and lifecycle actions. The volume list
 * uses ordered_json, so its keys keep insertion order; the other two use plain json, which sorts
 * its keys, so the order of their assignments has no effect on the output. Those two also write
 * protocol_version, source and status by hand instead of calling envelope.
 */
#include "answers/ntfs_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"

namespace bridge {
namespace {

constexpr std::string_view kVolumeLimitation = "Только чтение до подключения проверенного FSKit backend-а.";

nlohmann::ordered_json volume_item(const ntfs::NtfsVolumeRecord& volume) {
    nlohmann::ordered_json item;
    item["id"] = volume.id;
    item["device"] = volume.device;
    item["name"] = volume.name;
    item["mount_point"] = volume.mount_point;
    item["volume_uuid"] = volume.volume_uuid;
    item["total_bytes"] = volume.total_bytes;
    item["available_bytes"] = volume.available_bytes;
    item["mounted"] = volume.mounted;
    item["read_only"] = volume.read_only;
    item["filesystem"] = volume.filesystem;
    item["state"] = volume.state;
    item["safety_state"] = volume.safety_state;
    item["write_block_reason"] = volume.write_block_reason;
    // Fixed for every volume, whatever its mounted and read_only values are, as is the limitation
    // text below.
    item["write_capability"] = "disabled";
    item["limitation"] = kVolumeLimitation;
    return item;
}

}  // namespace

nlohmann::ordered_json ntfs_volumes_answer(const ntfs::NtfsDiscovery& discovery) {
    auto answer = envelope("ok", discovery.source);
    // The reference points to a member inside answer. ordered_json stores its members in a vector,
    // so adding another key can move them and leave the reference dangling; the loop must finish
    // before "limitation" is added.
    auto& items = answer["items"] = nlohmann::ordered_json::array();
    for (const auto& volume : discovery.volumes) items.push_back(volume_item(volume));
    answer["limitation"] = discovery.limitation;
    return answer;
}

nlohmann::json ntfs_inspection_answer(const ntfs::NtfsInspection& inspection) {
    nlohmann::json record;
    record["bytes_per_sector"] = inspection.bytes_per_sector;
    record["file_record_size"] = inspection.file_record_size;
    record["id"] = inspection.id;
    record["limitation"] =
        "Проверены boot sector, MFT record 0 и состояние $Volume; монтирование и запись отключены до "
        "FSKit/integrity suite.";
    record["mft_cluster"] = inspection.mft_cluster;
    record["mft_record_zero_attribute_types"] = inspection.mft_record_zero_attribute_types;
    record["mft_record_zero_used_size"] = inspection.mft_record_zero_used_size;
    // A constant, like the status below, not a value taken from the inspection, so the caller must
    // pass only an inspection that succeeded.
    record["mft_record_zero_valid"] = true;
    record["sectors_per_cluster"] = inspection.sectors_per_cluster;
    record["status"] = "validated_read_only";
    record["total_sectors"] = inspection.total_sectors;
    record["volume_state"] = inspection.volume_state;
    // True for the exact state "clean" alone; any other text gives false.
    record["write_ready"] = inspection.volume_state == "clean";
    return {{"inspection", record},
            {"protocol_version", 1},
            {"source", "ntfs-readonly-inspector"},
            {"status", "ok"}};
}

nlohmann::json ntfs_lifecycle_answer(const ntfs::NtfsLifecycleResult& result) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object; one
    // element of another shape would turn the whole list into an array.
    const nlohmann::json record = {{"action", result.action},   {"id", result.id},
                                   {"message", result.message}, {"mount_point", result.mount_point},
                                   {"mounted", result.mounted}, {"read_only", result.read_only}};
    return {
        {"protocol_version", 1}, {"result", record}, {"source", "ntfs-diskutil-lifecycle"}, {"status", "ok"}};
}

}  // namespace bridge
