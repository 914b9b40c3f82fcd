/*
 * Decides whether an installed bundle may be replaced and works out the staging and backup paths
 * for it. plan_bundle_replacement checks the two names first, then the bundle on disk, then its
 * parent folder through planned_folder, and any failed check gives an empty result. It only
 * computes paths and creates no folders. The names become path components, so they must be
 * validated before they are joined.
 */
#include "app_updates/install/replacement_plan.h"

#include "app_updates/ascii.h"
#include "app_updates/private_directory.h"
#include "kalvor_posix/home_folder.h"
#include "platform/system_path.h"
#include "ravirov_core/canonical_path.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

// A name with "/" would span several path components and move the staging and backup paths to
// another depth.
bool valid_app_bundle_file_name(std::string_view name) {
    return name.size() >= 4 && name.find('/') == std::string_view::npos && name.ends_with(".app");
}

// The folder an update may write into: /Applications itself, or the home
// folder's Applications.
struct PlannedFolder {
    fs::path path;
    bool requires_administrator = false;
};

// The home folder is looked up first, so without one there is no plan even for /Applications. The
// result carries the folder's own spelling, not the parent's that was passed in.
std::optional<PlannedFolder> planned_folder(const fs::path& parent) {
    const auto home = posix::home_folder();
    if (!home) return std::nullopt;
    const auto system_applications = system_path("/Applications");
    if (same_existing_directory(parent, system_applications)) return PlannedFolder{system_applications, true};
    const auto user_applications = *home / "Applications";
    if (same_existing_directory(parent, user_applications)) return PlannedFolder{user_applications, false};
    return std::nullopt;
}

}  // namespace

// With "." and "/" excluded, the id can be neither ".." nor an absolute path, which
// std::filesystem's "/" operator would put in place of the folder before it.
bool valid_transaction_id(std::string_view id) {
    if (id.size() < 16 || id.size() > 128) return false;
    for (const char c : id) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-') return false;
    }
    return true;
}

// Compares canonical forms, so two spellings of one folder match. A path that is missing or cannot
// be canonicalised matches nothing, itself included.
bool same_existing_directory(const fs::path& a, const fs::path& b) {
    if (!ravirov::is_existing_directory(a) || !ravirov::is_existing_directory(b)) return false;
    const auto canonical_a = ravirov::canonical_path(a);
    const auto canonical_b = ravirov::canonical_path(b);
    return canonical_a && canonical_b && *canonical_a == *canonical_b;
}

std::optional<ReplacementPlan> plan_bundle_replacement(const fs::path& installed,
                                                       std::string_view app_bundle_name,
                                                       std::string_view transaction_id) {
    if (!valid_transaction_id(transaction_id) || !valid_app_bundle_file_name(app_bundle_name))
        return std::nullopt;
    // A link could be turned to point elsewhere between the plan and the moves.
    if (!is_real_directory(installed) || installed.filename() != app_bundle_name) return std::nullopt;
    const auto canonical = ravirov::canonical_path(installed);
    if (!canonical || !ravirov::is_existing_directory(canonical->parent_path())) return std::nullopt;
    // Only the direct parent counts: a bundle in /Applications/Utilities has another parent folder
    // and gets no plan.
    const auto folder = planned_folder(canonical->parent_path());
    if (!folder) return std::nullopt;
    const fs::path name(app_bundle_name);
    // For "Foo.app" in /Applications the staging path is
    // /Applications/.kalvor-update-staging/<id>/Foo.app, and the backup path differs only in the
    // shared folder's name.
    return ReplacementPlan{
        *canonical, std::string(app_bundle_name), folder->path / kStagingFolderName / transaction_id / name,
        folder->path / kBackupFolderName / transaction_id / name, folder->requires_administrator};
}

}  // namespace bridge::app_updates
