#include "app_updates/install/user_bundle_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>

#include "app_updates/install/transaction_folders.h"
#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/test_stop.h"
#include "platform/command_runner.h"
#include "platform/path_exchange.h"
#include "platform/system_path.h"
#include "platform/tree_removal.h"
#include "ravirov_core/canonical_path.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFailedNewBundleName = "failed-new.app";

UserBundleInstallError install_failure(std::string_view code) { return {std::string(code)}; }

bool renamed(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

// The plan is rebuilt from what it names, so a plan put together by hand (or
// one whose bundle moved since) never steers where the moves go.
bool plan_still_holds(const ReplacementPlan& plan) {
    const auto transaction_id = plan.staging_bundle.parent_path().filename().string();
    const auto replanned =
        plan_bundle_replacement(plan.installed_bundle, plan.app_bundle_name, transaction_id);
    return replanned && !replanned->requires_administrator && *replanned == plan;
}

std::optional<fs::path> canonical_candidate(const ReplacementPlan& plan, const fs::path& candidate) {
    struct stat status {};
    if (::lstat(candidate.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    if (candidate.filename() != plan.app_bundle_name) return std::nullopt;
    return ravirov::canonical_path(candidate);
}

// The paths go to ditto as the bytes they are: a text form with replaced
// bytes could name another folder.
bool copied_to_staging(const fs::path& candidate, const fs::path& staging) {
    const PreparedCommand ditto{system_path("/usr/bin/ditto"),
                                {"--rsrc", "--extattr", candidate.native(), staging.native()}};
    const auto output = command_output(ditto);
    return output && WIFEXITED(output->wait_status) && WEXITSTATUS(output->wait_status) == 0;
}

// The staging bundle takes the installed bundle's place in one exchange, so
// the place never stands empty; the previous bundle then goes to the backup.
// A file system that cannot exchange gets two renames.
std::optional<std::string> swap_into_place(const ReplacementPlan& plan) {
    switch (exchange_paths(plan.staging_bundle, plan.installed_bundle)) {
        case ExchangeResult::exchanged:
            posix::stop_here_for_test("replace-exchange");
            if (renamed(plan.staging_bundle, plan.backup_bundle)) {
                posix::stop_here_for_test("replace-backup");
                return std::nullopt;
            }
            if (exchange_paths(plan.staging_bundle, plan.installed_bundle) == ExchangeResult::exchanged)
                return "update_original_move_failed";
            return "update_replacement_move_failed_rollback_failed";
        case ExchangeResult::unsupported:
            if (!renamed(plan.installed_bundle, plan.backup_bundle)) return "update_original_move_failed";
            posix::stop_here_for_test("replace-backup");
            if (!renamed(plan.staging_bundle, plan.installed_bundle)) {
                if (renamed(plan.backup_bundle, plan.installed_bundle))
                    return "update_replacement_move_failed";
                return "update_replacement_move_failed_rollback_failed";
            }
            posix::stop_here_for_test("replace-rename-new");
            return std::nullopt;
        case ExchangeResult::failed:
            break;
    }
    return "update_replacement_move_failed";
}

// The previous bundle comes back in one exchange; the failed one is then kept
// as failed-new.app beside the staging copy for whoever looks into it.
std::string roll_back(const ReplacementPlan& plan) {
    const auto failed_new = plan.staging_bundle.parent_path() / kFailedNewBundleName;
    switch (exchange_paths(plan.backup_bundle, plan.installed_bundle)) {
        case ExchangeResult::exchanged:
            posix::stop_here_for_test("rollback-exchange");
            // Should this fail, the failed bundle stays at the backup path: the old one is back either way.
            if (renamed(plan.backup_bundle, failed_new)) posix::stop_here_for_test("rollback-failed-new");
            return "update_validation_failed_rolled_back";
        case ExchangeResult::unsupported:
            if (!renamed(plan.installed_bundle, failed_new))
                return "update_validation_failed_rollback_failed";
            posix::stop_here_for_test("rollback-failed-new");
            if (!renamed(plan.backup_bundle, plan.installed_bundle))
                return "update_validation_failed_rollback_failed";
            posix::stop_here_for_test("rollback-rename-old");
            return "update_validation_failed_rolled_back";
        case ExchangeResult::failed:
            break;
    }
    return "update_validation_failed_rollback_failed";
}

bool removed_backup(const fs::path& backup_bundle) {
    const posix::FileDescriptor folder(
        ::open(backup_bundle.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.is_open()) return false;
    return !remove_tree_at(folder.fd(), backup_bundle.filename().string(), backup_bundle).has_value();
}

}  // namespace

UserBundleInstallResult replace_verified_user_bundle(const ReplacementPlan& plan, const fs::path& candidate,
                                                     const CandidateProof& proof,
                                                     std::string_view package_sha256) {
    if (plan.requires_administrator) return install_failure("update_requires_administrator");
    if (!plan_still_holds(plan)) return install_failure("update_candidate_invalid");
    const auto source = canonical_candidate(plan, candidate);
    if (!source) return install_failure("update_candidate_invalid");
    if (!create_staging_parent(plan.staging_bundle)) return install_failure("update_staging_unavailable");
    if (!copied_to_staging(*source, plan.staging_bundle))
        return install_failure("update_staging_copy_failed");
    // The copy is what gets installed, so it is the copy that is proven.
    if (auto mismatch = proof.bundle_mismatch(plan.staging_bundle, package_sha256))
        return install_failure(*mismatch);
    if (!create_rollback_parent(plan.backup_bundle)) return install_failure("update_staging_unavailable");
    if (auto failure = swap_into_place(plan)) return install_failure(*failure);
    if (proof.bundle_mismatch(plan.installed_bundle, package_sha256)) return install_failure(roll_back(plan));
    return UserBundleInstallOutcome{plan.installed_bundle, plan.backup_bundle,
                                    removed_backup(plan.backup_bundle)};
}

}  // namespace bridge::app_updates
