/*
 * Translates the update enumerations to text and back, and lays out the three item records as
 * JSON. An enumerator's numeric value is its index into a name table: json_name and display_name
 * look up by index, and the read functions search the same tables json_name uses, so a written
 * package type, architecture or stage reads back as the same enumerator. The inspection record is
 * written with JSON names, while the update centre row uses display names for everything but its
 * status.
 */
#include "app_updates/model.h"

#include <array>
#include <nlohmann/json.hpp>

namespace bridge::app_updates {
namespace {

// Slot-indexed name tables: the enumerations' order is their slot order.
constexpr std::array<std::string_view, 6> kBackendNames = {"sparkle",         "mac_app_store", "vendor_feed",
                                                           "direct_download", "homebrew",      "manual"};
// Differs from the JSON names in slot 2 alone, where vendor_feed becomes "vendor_catalog". No read
// function searches the display tables, so these texts are for output only.
constexpr std::array<std::string_view, 6> kBackendDisplayNames = {
    "sparkle", "mac_app_store", "vendor_catalog", "direct_download", "homebrew", "manual"};
constexpr std::array<std::string_view, 8> kSourceNames = {"mac_app_store", "sparkle",    "homebrew_cask",
                                                          "vendor_dmg",    "vendor_zip", "vendor_pkg",
                                                          "direct_app",    "unknown"};
// Slot 1, "sparkle", is the one text shared with the JSON names. For example, vendor_dmg is slot 3
// and shows as "official_dmg".
constexpr std::array<std::string_view, 8> kSourceDisplayNames = {
    "app_store",    "sparkle",      "homebrew",          "official_dmg",
    "official_zip", "official_pkg", "official_download", "unsupported"};
constexpr std::array<std::string_view, 5> kPackageTypeNames = {"dmg", "zip", "pkg", "app_store", "none"};
constexpr std::array<std::string_view, 4> kArchitectureNames = {"x86_64", "arm64", "universal", "unknown"};
// Follows the declaration order of UpdateStage, so validating is slot 5 and ready slot 6. Swapping
// two names here compiles without complaint but writes and reads the wrong stage.
constexpr std::array<std::string_view, 11> kStageNames = {
    "checking", "downloading", "verifying", "waiting_for_close", "installing", "validating",
    "ready",    "completed",   "failed",    "blocked",           "manual"};
constexpr std::array<std::string_view, 5> kStatusNames = {"update_available", "current", "check_failed",
                                                          "app_store", "unsupported"};

template <typename Enum, std::size_t Size>
std::string_view slot_name(const std::array<std::string_view, Size>& names, Enum value) {
    // The bounds check in at() turns a value outside the table into std::out_of_range instead of a
    // read past its end: PackageType has five names, so a value of 5 throws. An enumerator
    // appended without enlarging its table ends up there too.
    return names.at(static_cast<std::size_t>(value));
}

template <typename Enum, std::size_t Size>
std::optional<Enum> slot_of(const std::array<std::string_view, Size>& names, std::string_view name) {
    // The inverse of slot_name: the index of the matching text is cast back to the enumerator, so
    // "zip" at slot 1 gives PackageType::zip. Names within a table must stay distinct, because the
    // first match wins.
    for (std::size_t slot = 0; slot < Size; ++slot) {
        if (names[slot] == name) return static_cast<Enum>(slot);
    }
    return std::nullopt;
}

}  // namespace

std::string_view json_name(UpdateBackend backend) { return slot_name(kBackendNames, backend); }
std::string_view json_name(InstallSource source) { return slot_name(kSourceNames, source); }
std::string_view json_name(PackageType type) { return slot_name(kPackageTypeNames, type); }
std::string_view json_name(Architecture architecture) { return slot_name(kArchitectureNames, architecture); }
std::string_view json_name(UpdateStage stage) { return slot_name(kStageNames, stage); }
std::string_view json_name(UpdateCenterStatus status) { return slot_name(kStatusNames, status); }

std::string_view display_name(UpdateBackend backend) { return slot_name(kBackendDisplayNames, backend); }
std::string_view display_name(InstallSource source) { return slot_name(kSourceDisplayNames, source); }
// Package types and architectures have no display table of their own, so changing one of their
// JSON names changes what the update centre shows as well.
std::string_view display_name(PackageType type) { return json_name(type); }
std::string_view display_name(Architecture architecture) { return json_name(architecture); }

// The text "none" is a valid name and yields PackageType::none; only an unlisted text yields an
// empty optional. Callers have to keep the two apart.
std::optional<PackageType> read_package_type(std::string_view name) {
    return slot_of<PackageType>(kPackageTypeNames, name);
}

// As with package types, "unknown" reads as a real enumerator and not as a failed read.
std::optional<Architecture> read_architecture(std::string_view name) {
    return slot_of<Architecture>(kArchitectureNames, name);
}

std::optional<UpdateStage> read_update_stage(std::string_view name) {
    return slot_of<UpdateStage>(kStageNames, name);
}

// An ordered_json object keeps its keys in insertion order, so the order of these assignments is
// the order of the output.
nlohmann::ordered_json inspection_json(const AppUpdateInspection& inspection) {
    nlohmann::ordered_json json;
    json["id"] = inspection.id;
    json["name"] = inspection.name;
    json["bundle_id"] = inspection.bundle_id;
    json["installed_version"] = inspection.installed_version;
    json["installed_path"] = inspection.installed_path;
    json["publisher"] = inspection.publisher;
    json["team_id"] = inspection.team_id;
    json["code_signature_valid"] = inspection.code_signature_valid;
    json["notarized"] = inspection.notarized;
    json["architecture"] = json_name(inspection.architecture);
    json["app_store_receipt"] = inspection.app_store_receipt;
    json["homebrew_cask_receipt"] = inspection.homebrew_cask_receipt;
    json["sparkle_feed_url"] = inspection.sparkle_feed_url;
    json["sparkle_public_ed_key"] = inspection.sparkle_public_ed_key;
    json["source_hint"] = json_name(inspection.source_hint);
    json["backend_hint"] = json_name(inspection.backend_hint);
    return json;
}

nlohmann::ordered_json center_item_json(const AppUpdateCenterItem& item) {
    nlohmann::ordered_json json;
    json["id"] = item.id;
    json["name"] = item.name;
    json["bundle_id"] = item.bundle_id;
    json["installed_version"] = item.installed_version;
    json["latest_version"] = item.latest_version;
    // The status has no display_name overload, so it is written with its JSON name.
    json["status"] = json_name(item.status);
    // The same backend can read differently in the two records: vendor_feed is "vendor_catalog"
    // here but "vendor_feed" in inspection_json.
    json["backend"] = display_name(item.backend);
    json["source"] = display_name(item.source);
    json["package_type"] = display_name(item.package_type);
    json["download_size_bytes"] = item.download_size_bytes;
    json["requires_app_close"] = item.requires_app_close;
    json["requires_admin"] = item.requires_admin;
    json["publisher"] = item.publisher;
    json["team_id"] = item.team_id;
    json["code_signature_valid"] = item.code_signature_valid;
    json["notarized"] = item.notarized;
    json["architecture"] = display_name(item.architecture);
    json["update_error"] = item.update_error;
    return json;
}

nlohmann::ordered_json update_record_json(const ApplicationUpdateRecord& record) {
    nlohmann::ordered_json json;
    json["id"] = record.id;
    json["name"] = record.cask_token;
    json["installed_version"] = record.installed_version;
    json["available_version"] = record.available_version;
    // A fixed text of this record alone; it is not the "homebrew" of the backend tables.
    json["manager"] = "homebrew_optional";
    json["package_id"] = record.cask_token;
    json["package_kind"] = "cask";
    json["source"] = "Homebrew cask";
    json["can_update"] = record.can_update;
    return json;
}

}  // namespace bridge::app_updates
