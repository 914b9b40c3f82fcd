/*
 * Installs an application bundle from a downloaded package, with one entry point for disk images
 * and one for ZIP archives. Both first match the expected name against the plan, then have the
 * package hash proven, and only then open the package. The application found in the mount or
 * extraction folder goes to replace_verified_user_bundle together with the plan, the proof and the
 * digest. Each step reports failure as a string code that is returned at once, so later steps can
 * rely on the earlier ones having succeeded.
 */
#include "app_updates/install/package_install.h"

#include <fcntl.h>

#include "app_updates/ascii.h"
#include "app_updates/zip_archive.h"
#include "kalvor_posix/file_descriptor.h"
#include "platform/macos/dmg_mount.h"
#include "ravirov_core/canonical_path.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

// Gives the replacement one spelling of the digest, "AB12" becoming "ab12"; the package check
// before it receives the caller's spelling.
std::string lower_case_sha256(std::string_view sha256) {
    std::string lower(sha256);
    for (char& c : lower) c = ascii_lower_char(c);
    return lower;
}

// Flattens the replacement's own error type into its code, so callers handle one kind of failure,
// a string, whichever step it came from.
PackageInstallResult replaced_from(const ReplacementPlan& plan, const fs::path& candidate,
                                   const CandidateProof& proof, std::string_view sha256) {
    auto result = replace_verified_user_bundle(plan, candidate, proof, sha256);
    if (auto* error = std::get_if<UserBundleInstallError>(&result)) return error->code();
    return std::get<UserBundleInstallOutcome>(std::move(result));
}

}  // namespace

PackageInstallResult app_update_replace_user_bundle_from_dmg(const fs::path& package,
                                                             std::string_view expected_app,
                                                             std::string_view package_sha256,
                                                             const ReplacementPlan& plan,
                                                             const CandidateProof& proof) {
    if (expected_app != plan.app_bundle_name) return std::string("update_dmg_expected_app_mismatch");
    // A value here means failure: the optional holds the mismatch code and is empty when the hash
    // holds.
    if (auto mismatch = proof.package_mismatch(package, package_sha256)) return *mismatch;
    auto mount = macos::ReadOnlyDmgMount::attach(package);
    if (auto* code = std::get_if<std::string>(&mount)) return *code;
    // The candidate path points into the mounted image, so the mount object has to live until the
    // replacement has returned. As a local of this function it does.
    const auto& mounted = std::get<macos::ReadOnlyDmgMount>(mount);
    auto candidate = mounted.expected_top_level_app(expected_app);
    if (auto* code = std::get_if<std::string>(&candidate)) return *code;
    return replaced_from(plan, std::get<fs::path>(candidate), proof, lower_case_sha256(package_sha256));
}

PackageInstallResult app_update_replace_user_bundle_from_zip(const fs::path& package,
                                                             std::string_view expected_app,
                                                             std::string_view package_sha256,
                                                             const ReplacementPlan& plan,
                                                             const CandidateProof& proof) {
    if (expected_app != plan.app_bundle_name) return std::string("update_zip_expected_app_mismatch");
    if (auto mismatch = proof.package_mismatch(package, package_sha256)) return *mismatch;
    const auto canonical = ravirov::canonical_path(package);
    if (!canonical) return std::string("update_zip_unavailable");
    // O_CLOEXEC keeps the descriptor from being inherited by any program this process executes.
    const posix::FileDescriptor archive(::open(canonical->c_str(), O_RDONLY | O_CLOEXEC));
    if (!archive.is_open()) return std::string("update_zip_unavailable");
    // The archive is inspected before the extraction folder is created, so one that is refused
    // leaves nothing to remove.
    auto preflight = macos::inspect_zip(archive.fd(), expected_app);
    if (auto* code = std::get_if<std::string>(&preflight)) return *code;
    auto directory = macos::UpdateExtractionDirectory::create();
    if (auto* code = std::get_if<std::string>(&directory)) return *code;
    // Owns the folder the candidate lies in and must outlive the replacement call below, like the
    // mount for a disk image.
    const auto& extraction = std::get<macos::UpdateExtractionDirectory>(directory);
    if (auto code = macos::extract_expected_zip_app(*canonical, expected_app, extraction)) return *code;
    return replaced_from(plan, extraction.path() / expected_app, proof, lower_case_sha256(package_sha256));
}

}  // namespace bridge::app_updates
