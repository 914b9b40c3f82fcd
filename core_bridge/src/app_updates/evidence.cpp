/*
 * Compares what a candidate bundle shows with what was expected of it and yields the first
 * disagreement, or nothing when every rule holds; a table turns that disagreement into its text
 * code.
 */
#include "app_updates/evidence.h"

#include <array>

#include "app_updates/sha256_text.h"
#include "app_updates/version.h"

namespace bridge::app_updates {
namespace {

// The test is not symmetric. Expecting arm64 accepts arm64 or universal, but expecting universal
// refuses an arm64-only bundle, and an unknown expectation refuses everything.
bool architecture_fits(Architecture expected, Architecture candidate) {
    switch (expected) {
        case Architecture::x86_64:
        case Architecture::arm64:
            return candidate == expected || candidate == Architecture::universal;
        case Architecture::universal:
            return candidate == Architecture::universal;
        case Architecture::unknown:
            return false;
    }
    return false;
}

}  // namespace

std::string_view evidence_mismatch_code(EvidenceMismatch mismatch) {
    // Indexed by the enumerator's value, so order and size must follow EvidenceMismatch:
    // version_not_newer has value 5 and finds the sixth text.
    static constexpr std::array<std::string_view, 8> kCodes = {
        "invalid_signature", "hash_mismatch",     "bundle_id_mismatch",       "team_id_mismatch",
        "app_name_mismatch", "version_not_newer", "unsupported_architecture", "notarization_failed",
    };
    return kCodes[static_cast<std::size_t>(mismatch)];
}

std::optional<EvidenceMismatch> verify_app_evidence(const ExpectedAppEvidence& expected,
                                                    const AppEvidence& evidence) {
    if (!evidence.code_signature_valid) return EvidenceMismatch::invalid_signature;
    if (!evidence.notarized) return EvidenceMismatch::notarization_failed;
    // An empty expected hash skips this rule; a present one must match.
    if (!expected.sha256.empty() && !same_sha256_text(expected.sha256, evidence.package_sha256))
        return EvidenceMismatch::hash_mismatch;
    if (expected.bundle_id != evidence.bundle_id) return EvidenceMismatch::bundle_id_mismatch;
    if (expected.team_id != evidence.team_id) return EvidenceMismatch::team_id_mismatch;
    if (expected.app_name != evidence.name) return EvidenceMismatch::app_name_mismatch;
    if (!architecture_fits(expected.architecture, evidence.architecture))
        return EvidenceMismatch::unsupported_architecture;
    // An equal version is refused too, so reinstalling the installed version does not count as an
    // update.
    if (!version::is_strictly_newer(evidence.version, expected.installed_version))
        return EvidenceMismatch::version_not_newer;
    return std::nullopt;
}

}  // namespace bridge::app_updates
