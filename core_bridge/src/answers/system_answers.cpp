/*
 * Turns system readings, Linux records and tool reports into JSON replies. Private builders copy
 * one record into one object, and the public functions put that object under a key of an envelope.
 * snapshot_json() serves both the monitor reply and the trash reply, so a change to its keys shows
 * in both. Nothing is measured here: the values come from the caller's records or are constants.
 * Keys come out in the order they are assigned, because ordered_json keeps insertion order.
 */
#include "answers/system_answers.h"

#include <nlohmann/json.hpp>

#include "answers/nullable.h"
#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"

namespace bridge {
namespace {

using nlohmann::ordered_json;

// Keeps the order of the vector, so any ranking has to be done by the caller. Starting from an
// explicit array makes an empty vector give `[]`; a default-constructed JSON value would be null.
ordered_json consumers_json(const std::vector<ProcessConsumer>& consumers) {
    ordered_json list = ordered_json::array();
    for (const auto& consumer : consumers) {
        ordered_json entry;
        entry["name"] = consumer.name;
        entry["memory_bytes"] = consumer.memory_bytes;
        entry["activity_percent"] = consumer.activity_percent;
        list.push_back(std::move(entry));
    }
    return list;
}

ordered_json snapshot_json(const SystemMonitorRecord& record) {
    ordered_json snapshot;
    snapshot["timestamp_ms"] = record.timestamp_ms;
    snapshot["disk_name"] = record.disk_name;
    snapshot["disk_total_bytes"] = record.disk_total_bytes;
    snapshot["disk_available_bytes"] = record.disk_available_bytes;
    snapshot["memory_total_bytes"] = record.memory_total_bytes;
    snapshot["memory_free_bytes"] = record.memory_free_bytes;
    snapshot["memory_available_bytes"] = record.memory_available_bytes;
    snapshot["cpu_percent"] = record.cpu_percent;
    snapshot["cpu_temperature_celsius"] = nullable(record.cpu_temperature_celsius);
    snapshot["cpu_thermal_state"] = nullable(record.cpu_thermal_state);
    // A constant empty array: the record is not consulted for it, and the key stays present so
    // that the shape of the snapshot does not vary.
    snapshot["cpu_metrics"] = ordered_json::array();
    snapshot["storage_temperature_celsius"] = nullable(record.storage_temperature_celsius);
    snapshot["battery_percent"] = nullable(record.battery_percent);
    snapshot["battery_charging"] = nullable(record.battery_charging);
    // Battery health and cycle count are constant nulls, unlike the charge and charging state
    // above, which come from the record.
    snapshot["battery_health_percent"] = nullptr;
    snapshot["battery_cycle_count"] = nullptr;
    snapshot["trash_bytes"] = record.trash_bytes;
    snapshot["network_name"] = record.network_name;
    snapshot["network_received_bytes"] = record.network_received_bytes;
    snapshot["network_sent_bytes"] = record.network_sent_bytes;
    // Both consumer lists go through the same builder, so their entries share one shape: name,
    // memory and activity, even in the battery list.
    snapshot["memory_consumers"] = consumers_json(record.memory_consumers);
    snapshot["battery_consumers"] = consumers_json(record.battery_consumers);
    return snapshot;
}

// Copies the fields one to one under their own names. A field added to the record reaches the
// reply only when a line is added here as well.
ordered_json environment_json(const LinuxEnvironmentRecord& record) {
    ordered_json environment;
    environment["id"] = record.id;
    environment["id_like"] = record.id_like;
    environment["version_id"] = record.version_id;
    environment["version_codename"] = record.version_codename;
    environment["family"] = record.family;
    environment["architecture"] = record.architecture;
    environment["desktop_environment"] = record.desktop_environment;
    environment["session_type"] = record.session_type;
    environment["display_backend"] = record.display_backend;
    environment["package_manager"] = record.package_manager;
    environment["init_system"] = record.init_system;
    environment["systemd_available"] = record.systemd_available;
    environment["polkit_available"] = record.polkit_available;
    return environment;
}

// Like environment_json(), a plain copy: no capability is worked out from another here, so the
// record must already be consistent, for instance between `package_backend` and the package flags.
ordered_json capabilities_json(const LinuxCapabilitiesRecord& record) {
    ordered_json capabilities;
    capabilities["distribution"] = record.distribution;
    capabilities["family"] = record.family;
    capabilities["package_backend"] = record.package_backend;
    capabilities["package_inventory"] = record.package_inventory;
    capabilities["package_integrity_check"] = record.package_integrity_check;
    capabilities["package_updates"] = record.package_updates;
    capabilities["package_uninstall"] = record.package_uninstall;
    capabilities["user_cleanup"] = record.user_cleanup;
    capabilities["user_autostart"] = record.user_autostart;
    capabilities["user_journal"] = record.user_journal;
    capabilities["disk_inventory"] = record.disk_inventory;
    capabilities["arch_backend_prepared"] = record.arch_backend_prepared;
    capabilities["reason"] = record.reason;
    return capabilities;
}

}  // namespace

ordered_json system_monitor_answer(const SystemMonitorRecord& record) {
    auto answer = envelope("ok");
    answer["snapshot"] = snapshot_json(record);
    return answer;
}

// `removed_bytes` is taken as given and not worked out from two readings. `after` has to be read
// once the removal is over, because it supplies both `remaining_bytes` and the snapshot's
// `trash_bytes`; taking both from one record keeps the two numbers equal.
ordered_json empty_trash_answer(std::uint64_t removed_bytes, const SystemMonitorRecord& after) {
    auto answer = envelope("completed");
    answer["removed_bytes"] = removed_bytes;
    // The formatted text goes beside the raw count, so a reader of the reply can show one and
    // calculate with the other.
    answer["removed_size"] = ravirov::format_bytes(removed_bytes);
    answer["remaining_bytes"] = after.trash_bytes;
    answer["snapshot"] = snapshot_json(after);
    return answer;
}

ordered_json linux_capabilities_answer(const LinuxCapabilitiesRecord& record) {
    auto answer = envelope("ok");
    answer["capabilities"] = capabilities_json(record);
    return answer;
}

ordered_json linux_environment_answer(const LinuxEnvironmentRecord& record) {
    auto answer = envelope("ok");
    answer["environment"] = environment_json(record);
    return answer;
}

// Written out by hand instead of through envelope(), so a change to the envelope does not reach
// this reply. The fields are all present with neutral values: empty strings, process id 0 and a
// null application.
ordered_json foreground_application_answer() {
    ordered_json answer;
    answer["protocol_version"] = 1;
    answer["source"] = "core";
    answer["status"] = "unsupported";
    answer["window_title"] = "";
    answer["process_path"] = "";
    answer["process_id"] = 0;
    answer["application"] = nullptr;
    return answer;
}

// Only `success` picks the status; `exit_code` is passed on without being interpreted. A response
// with success true and exit code 3 would therefore answer "completed" and still show the 3.
ordered_json system_tool_answer(const SystemToolResponse& response) {
    auto answer = envelope(response.success ? "completed" : "failed");
    answer["command"] = response.command;
    answer["title"] = response.title;
    answer["success"] = response.success;
    answer["exit_code"] = response.exit_code;
    answer["output"] = response.output;
    return answer;
}

}  // namespace bridge
