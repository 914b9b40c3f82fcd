/*
 * Turns a prepared update into a downloaded package whose contents match the plan, or into one
 * error code. Control runs from the download through the declared size, the Sparkle signature and
 * the evidence read from the package, and ends with the comparison against the plan. The first
 * failing step decides the code, and nothing after it runs. The plan and the package are passed by
 * reference through the checks and moved into the result at the very end.
 */
#include "app_updates/verified_download.h"

#include <utility>

#include "app_updates/candidate_evidence.h"
#include "app_updates/sparkle.h"

namespace bridge::app_updates {
namespace {

PackageVerificationError verification_error(std::string_view code) {
    return PackageVerificationError{std::string(code)};
}

// A declared length can lower the cap but never raise it: 5000 declared bytes give a cap of 5000,
// while 9 GiB declared, or no length at all, gives kPackageDownloadLimit.
std::uint64_t download_cap(const PreparedUpdate& prepared) {
    if (prepared.declared_length && *prepared.declared_length < kPackageDownloadLimit)
        return *prepared.declared_length;
    return kPackageDownloadLimit;
}

// The candidate's evidence by package type; other types are not read here.
std::variant<AppEvidence, PackageVerificationError> candidate_evidence(const PreparedUpdate& prepared,
                                                                       const DownloadedPackage& package) {
    // Starts out holding a default AppEvidence, so a package type that left the switch without
    // assigning or returning would pass for a successful read. A new type needs its own case.
    std::variant<AppEvidence, macos::CandidateError> evidence;
    switch (prepared.package_type) {
        case PackageType::dmg:
            evidence = macos::app_update_dmg_candidate_evidence(package.path, prepared.app_bundle_name,
                                                                prepared.expected_sha256);
            break;
        case PackageType::zip:
            evidence = macos::app_update_zip_candidate_evidence(package.path, prepared.app_bundle_name,
                                                                prepared.expected_sha256);
            break;
        case PackageType::pkg:
        case PackageType::app_store:
        case PackageType::none:
            return verification_error("update_package_type_not_supported");
    }
    if (auto* failure = std::get_if<macos::CandidateError>(&evidence))
        return verification_error(failure->code);
    return std::get<AppEvidence>(std::move(evidence));
}

// Every check after the download; the caller discards the package when one fails.
std::variant<AppEvidence, PackageVerificationError> verify_downloaded(const PreparedUpdate& prepared,
                                                                      const DownloadedPackage& package) {
    // The cap bounds the size from above; this equality also refuses a file that came out shorter
    // than declared.
    if (prepared.declared_length && package.size != *prepared.declared_length)
        return verification_error("update_package_declared_size_mismatch");
    // Runs on the package file as downloaded, before the candidate readers are given its path.
    if (!prepared.ed_signature.empty()) {
        if (auto failure = verify_sparkle_archive_signature(package.path, prepared.sparkle_public_ed_key,
                                                            prepared.ed_signature))
            return verification_error(sparkle_error_code(*failure));
    }
    auto evidence = candidate_evidence(prepared, package);
    if (std::holds_alternative<PackageVerificationError>(evidence)) return evidence;
    if (auto mismatch = verify_app_evidence(expected_app_evidence(prepared), std::get<AppEvidence>(evidence)))
        return verification_error(evidence_mismatch_code(*mismatch));
    return evidence;
}

}  // namespace

ExpectedAppEvidence expected_app_evidence(const PreparedUpdate& prepared) {
    return ExpectedAppEvidence{prepared.bundle_id,         prepared.expected_team_id,
                               prepared.expected_app_name, prepared.installed_version,
                               prepared.expected_sha256,   prepared.architecture};
}

std::variant<VerifiedUpdatePackage, PackageVerificationError> download_and_verify_prepared_update(
    PreparedUpdate prepared) {
    auto downloaded = download_package(prepared.download_url, prepared.allowed_domains,
                                       prepared.expected_sha256, download_cap(prepared));
    // On this branch there is no DownloadedPackage to discard, unlike the failure after
    // verify_downloaded.
    if (const auto* error = std::get_if<DownloadError>(&downloaded))
        return verification_error(download_error_code(*error));
    auto package = std::get<DownloadedPackage>(std::move(downloaded));
    auto evidence = verify_downloaded(prepared, package);
    if (auto* failure = std::get_if<PackageVerificationError>(&evidence)) {
        // Has to come before the return: a caller that receives an error gets no package and so no
        // path to remove.
        discard_downloaded_package(package);
        return std::move(*failure);
    }
    // The moves wait until here because verify_downloaded reads both objects by reference.
    return VerifiedUpdatePackage{std::move(prepared), std::move(package),
                                 std::get<AppEvidence>(std::move(evidence))};
}

}  // namespace bridge::app_updates
