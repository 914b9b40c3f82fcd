#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "app_updates/install/candidate_proof.h"
#include "app_updates/install/replacement_plan.h"

// Swaps an installed bundle in the user's Applications for a proven copy of
// the candidate, keeping the previous bundle until the new one passes its
// check in place, and putting it back when it does not.
namespace bridge::app_updates {

struct UserBundleInstallOutcome {
    std::filesystem::path installed_bundle;
    std::filesystem::path backup_bundle;
    bool backup_removed = false;
};

// "update_candidate_invalid", "update_staging_copy_failed", a candidate or
// mismatch code of the proof, "update_validation_failed_rolled_back", ...
struct UserBundleInstallError {
    std::string code_text;

    const std::string& code() const { return code_text; }
};

using UserBundleInstallResult = std::variant<UserBundleInstallOutcome, UserBundleInstallError>;

// The candidate is copied to the staging bundle and proven there before
// anything moves; then it takes the installed bundle's place in one exchange
// and the previous bundle goes to the backup.
UserBundleInstallResult replace_verified_user_bundle(const ReplacementPlan& plan,
                                                     const std::filesystem::path& candidate,
                                                     const CandidateProof& proof,
                                                     std::string_view package_sha256);

}  // namespace bridge::app_updates
