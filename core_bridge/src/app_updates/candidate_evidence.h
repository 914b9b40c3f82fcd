#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "app_updates/evidence.h"

// Reads the evidence of a candidate application: from a bundle on disk, or
// from the single expected application inside a disk image or ZIP package.
namespace bridge::macos {

// An update code such as "update_package_hash_mismatch" or "update_zip_unsafe_path".
struct CandidateError {
    std::string code;
};

inline constexpr std::uint64_t kPackageHashLimit = 8589934592;

// The package's SHA-256 in lower case, read in 1 MiB blocks (at most 8 GiB);
// a non-empty expected digest of either case must match.
std::variant<std::string, CandidateError> verified_downloaded_package_sha256(
    const std::filesystem::path& package, std::string_view expected_sha256);

// Identity, version, signature, notarization and architecture of the bundle,
// with the package digest it came from. Runs codesign and spctl in deep mode.
std::variant<app_updates::AppEvidence, CandidateError> app_update_candidate_evidence(
    const std::filesystem::path& bundle, std::string_view package_sha256);

// The evidence of the expected application at the image's top level; the
// image is detached again on every path.
std::variant<app_updates::AppEvidence, CandidateError> app_update_dmg_candidate_evidence(
    const std::filesystem::path& package, std::string_view expected_app, std::string_view expected_sha256);

// The evidence of the expected application extracted, after the whole
// archive passed its checks, into a private folder removed on every path.
std::variant<app_updates::AppEvidence, CandidateError> app_update_zip_candidate_evidence(
    const std::filesystem::path& package, std::string_view expected_app, std::string_view expected_sha256);

}  // namespace bridge::macos
