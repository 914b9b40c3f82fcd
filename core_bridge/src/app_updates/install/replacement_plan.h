#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where an update puts its copy and the previous bundle: beside the installed
// bundle, in its own folder, so every move is a rename on one volume.
namespace bridge::app_updates {

struct ReplacementPlan {
    std::filesystem::path installed_bundle;  // canonical
    std::string app_bundle_name;
    std::filesystem::path staging_bundle;  // <folder>/.kalvor-update-staging/<transaction>/<name>
    std::filesystem::path backup_bundle;   // <folder>/.kalvor-update-backups/<transaction>/<name>
    bool requires_administrator = false;

    bool operator==(const ReplacementPlan&) const = default;
};

inline constexpr std::string_view kStagingFolderName = ".kalvor-update-staging";
inline constexpr std::string_view kBackupFolderName = ".kalvor-update-backups";

// 16 to 128 characters of A-Z, a-z, 0-9 and "-": safe as one file name.
bool valid_transaction_id(std::string_view id);

// Both exist as directories and canonicalise to the same path.
bool same_existing_directory(const std::filesystem::path& a, const std::filesystem::path& b);

// Plans the replacement of a real bundle directly in /Applications (which
// needs administrator rights) or in the home folder's Applications; nothing
// for anything else. Why a plan was refused is nobody's business but this one's.
std::optional<ReplacementPlan> plan_bundle_replacement(const std::filesystem::path& installed,
                                                       std::string_view app_bundle_name,
                                                       std::string_view transaction_id);

}  // namespace bridge::app_updates
