#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

// The vocabulary of the update subsystem: the enumerations every later step
// passes along and the three item records the update commands print.
namespace bridge::app_updates {

// How an update would be obtained.
enum class UpdateBackend { sparkle, mac_app_store, vendor_feed, direct_download, homebrew, manual };

// Where the installed copy came from.
enum class InstallSource {
    mac_app_store,
    sparkle,
    homebrew_cask,
    vendor_dmg,
    vendor_zip,
    vendor_pkg,
    direct_app,
    unknown,
};

// The form of an update package.
enum class PackageType { dmg, zip, pkg, app_store, none };

// The processor architectures of an application's main executable.
enum class Architecture { x86_64, arm64, universal, unknown };

// The stage of one update transaction. Validating sits before ready in this
// order although a transaction reaches ready first; the order is the journal's.
enum class UpdateStage {
    checking,
    downloading,
    verifying,
    waiting_for_close,
    installing,
    validating,
    ready,
    completed,
    failed,
    blocked,
    manual,
};

// What the update centre says about one application.
enum class UpdateCenterStatus { update_available, current, check_failed, app_store, unsupported };

// The names written into JSON (and, for package types and architectures, read back).
std::string_view json_name(UpdateBackend backend);
std::string_view json_name(InstallSource source);
std::string_view json_name(PackageType type);
std::string_view json_name(Architecture architecture);
std::string_view json_name(UpdateStage stage);
std::string_view json_name(UpdateCenterStatus status);

// The update centre's display vocabulary: a second set of names, not the JSON
// names (vendor_feed shows as "vendor_catalog", unknown source as "unsupported").
std::string_view display_name(UpdateBackend backend);
std::string_view display_name(InstallSource source);
std::string_view display_name(PackageType type);
std::string_view display_name(Architecture architecture);

// Exactly one of the JSON names, case-sensitive; anything else is nothing.
std::optional<PackageType> read_package_type(std::string_view name);
std::optional<Architecture> read_architecture(std::string_view name);
std::optional<UpdateStage> read_update_stage(std::string_view name);

// The update evidence of one installed application, gathered before any network access.
struct AppUpdateInspection {
    std::string id;  // 64 lower-case hexadecimal digits from the application inventory
    std::string name;
    std::string bundle_id;
    std::string installed_version;
    std::string installed_path;
    std::string publisher;
    std::string team_id;
    bool code_signature_valid = false;
    bool notarized = false;
    Architecture architecture = Architecture::unknown;
    bool app_store_receipt = false;
    bool homebrew_cask_receipt = false;
    std::string sparkle_feed_url;  // only an acceptable HTTPS address, else empty
    std::string sparkle_public_ed_key;
    InstallSource source_hint = InstallSource::unknown;
    UpdateBackend backend_hint = UpdateBackend::manual;
};

// One row of the update centre: an application with its resolved update.
struct AppUpdateCenterItem {
    std::string id;
    std::string name;
    std::string bundle_id;
    std::string installed_version;
    std::string latest_version;  // empty when nothing was prepared
    UpdateCenterStatus status = UpdateCenterStatus::unsupported;
    UpdateBackend backend = UpdateBackend::manual;
    InstallSource source = InstallSource::unknown;
    PackageType package_type = PackageType::none;
    std::uint64_t download_size_bytes = 0;
    bool requires_app_close = false;
    bool requires_admin = false;
    std::string publisher;
    std::string team_id;
    bool code_signature_valid = false;
    bool notarized = false;
    Architecture architecture = Architecture::unknown;
    std::string update_error;  // the code of a failed check, else empty
};

// One outdated Homebrew cask. The token is both the record's name and its
// package id; the fixed texts (manager, kind, source) come from the writer.
struct ApplicationUpdateRecord {
    std::string id;  // application id of "homebrew", the token and "cask"
    std::string cask_token;
    std::string installed_version;  // the last installed version, "" when none
    std::string available_version;
    bool can_update = true;  // false for a pinned cask
};

// The records as JSON objects with their keys in fixed order; every key is
// always present and a missing text is "".
nlohmann::ordered_json inspection_json(const AppUpdateInspection& inspection);
nlohmann::ordered_json center_item_json(const AppUpdateCenterItem& item);
nlohmann::ordered_json update_record_json(const ApplicationUpdateRecord& record);

}  // namespace bridge::app_updates
