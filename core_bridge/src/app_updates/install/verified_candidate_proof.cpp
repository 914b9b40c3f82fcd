/*
 * Builds the two checks of a proof as lambdas that share one convention: a returned text is the
 * code of what went wrong, and an empty optional means the package or bundle matched.
 */
#include "app_updates/install/verified_candidate_proof.h"

#include "app_updates/candidate_evidence.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

CandidateProof verified_candidate_proof(const ExpectedAppEvidence& expected) {
    CandidateProof proof;
    proof.package_mismatch = [](const fs::path& package,
                                std::string_view sha256) -> std::optional<std::string> {
        auto digest = macos::verified_downloaded_package_sha256(package, sha256);
        if (auto* error = std::get_if<macos::CandidateError>(&digest)) return error->code;
        return std::nullopt;
    };
    // The evidence is captured by value, so the proof can outlive the object the caller passed in.
    // A failed reading returns its own code before anything is compared.
    proof.bundle_mismatch = [expected](const fs::path& bundle,
                                       std::string_view sha256) -> std::optional<std::string> {
        auto evidence = macos::app_update_candidate_evidence(bundle, sha256);
        if (auto* error = std::get_if<macos::CandidateError>(&evidence)) return error->code;
        if (auto mismatch = verify_app_evidence(expected, std::get<AppEvidence>(evidence)))
            return std::string(evidence_mismatch_code(*mismatch));
        return std::nullopt;
    };
    return proof;
}

}  // namespace bridge::app_updates
