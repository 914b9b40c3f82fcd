#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "app_updates/install/candidate_proof.h"
#include "app_updates/install/replacement_plan.h"
#include "app_updates/install/user_bundle_install.h"

// The installation of a downloaded disk image or ZIP archive: the package is
// proven again, its application taken out privately and handed to the bundle
// replacement. The mount or extraction folder is released on every path.
namespace bridge::app_updates {

using PackageInstallResult = std::variant<UserBundleInstallOutcome, std::string>;

PackageInstallResult app_update_replace_user_bundle_from_dmg(const std::filesystem::path& package,
                                                             std::string_view expected_app,
                                                             std::string_view package_sha256,
                                                             const ReplacementPlan& plan,
                                                             const CandidateProof& proof);

PackageInstallResult app_update_replace_user_bundle_from_zip(const std::filesystem::path& package,
                                                             std::string_view expected_app,
                                                             std::string_view package_sha256,
                                                             const ReplacementPlan& plan,
                                                             const CandidateProof& proof);

}  // namespace bridge::app_updates
