#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "applications/installed_application.h"
#include "applications/tool_runs.h"

namespace bridge {

// The code-signature verdict of an installed application. Fields in answer order.
struct ApplicationSignatureRecord {
    std::string status;
    std::string publisher;
    std::string subject;
    std::string team_id;
    std::optional<bool> notarized;
    std::optional<bool> quarantine;
    std::string architecture;
    std::string sha256;
    std::string path;
    std::string source = "codesign";
    std::string explanation;
};

// Runs codesign (verification, then description), spctl, xattr and lipo one
// after another without limits, and hashes the executable. Never fails: a tool
// that is absent or fails only empties, nulls or falsifies its own facts.
ApplicationSignatureRecord application_signature(const InstalledApplicationRecord& application,
                                                 ToolRuns& tools);

// The signing facts the update track checks; never printed as such.
struct BundleSignatureEvidence {
    std::string authority;
    std::string team_identifier;
    std::string architecture;
    bool signature_valid = false;
    bool assessment_accepted = false;
};

// The time limits of app_bundle_signature, in seconds.
struct SignatureLimits {
    std::uint64_t codesign_and_spctl = 3;
    std::uint64_t lipo = 2;
};

// The bundle's signing facts under time limits: 20 s for each codesign and
// spctl run with the deep flag, 3 s without it, 2 s for lipo. A tool still
// running at its limit is killed and counts as failed.
BundleSignatureEvidence app_bundle_signature(const std::filesystem::path& bundle, bool deep, ToolRuns& tools);

// The same with the limits given.
BundleSignatureEvidence app_bundle_signature(const std::filesystem::path& bundle, bool deep,
                                             const SignatureLimits& limits, ToolRuns& tools);

}  // namespace bridge
