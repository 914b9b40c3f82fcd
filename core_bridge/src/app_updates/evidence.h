#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app_updates/model.h"

// What a candidate application bundle shows about itself, what the update plan
// promised, and the comparison that decides whether the two agree.
namespace bridge::app_updates {

struct AppEvidence {
    std::string bundle_id;
    std::string team_id;
    std::string name;
    std::string version;
    std::string package_sha256;  // lower case
    bool code_signature_valid = false;
    bool notarized = false;
    Architecture architecture = Architecture::unknown;
};

struct ExpectedAppEvidence {
    std::string bundle_id;
    std::string team_id;
    std::string app_name;
    std::string installed_version;
    std::string sha256;  // may be empty: a Sparkle release is proved by its signature instead
    Architecture architecture = Architecture::unknown;
};

enum class EvidenceMismatch {
    invalid_signature,
    hash_mismatch,
    bundle_id_mismatch,
    team_id_mismatch,
    app_name_mismatch,
    version_not_newer,
    unsupported_architecture,
    notarization_failed,
};

// The bare code: "invalid_signature", "hash_mismatch", ...
std::string_view evidence_mismatch_code(EvidenceMismatch mismatch);

// The first rule the evidence breaks: signature, notarization, hash, bundle
// id, team, name, architecture, and last a strictly newer version.
std::optional<EvidenceMismatch> verify_app_evidence(const ExpectedAppEvidence& expected,
                                                    const AppEvidence& evidence);

}  // namespace bridge::app_updates
