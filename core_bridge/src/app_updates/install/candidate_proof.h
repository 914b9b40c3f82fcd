#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the replacement asks of the package verification: the package's bytes
// proven again, and a bundle's evidence read and compared with what the
// update plan promised. Each gives the failure's code, nothing when it holds.
namespace bridge::app_updates {

struct CandidateProof {
    // The package file hashed again against its downloaded SHA-256.
    std::function<std::optional<std::string>(const std::filesystem::path& package, std::string_view sha256)>
        package_mismatch;
    // A candidate code (unreadable evidence) or a bare mismatch code.
    std::function<std::optional<std::string>(const std::filesystem::path& bundle,
                                             std::string_view package_sha256)>
        bundle_mismatch;
};

}  // namespace bridge::app_updates
