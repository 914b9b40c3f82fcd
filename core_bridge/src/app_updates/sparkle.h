#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_updates/https_request.h"
#include "app_updates/model.h"

// Sparkle appcasts: the newest release of a feed that is newer than the
// installed version, runs on this macOS and lies on the allowed domains; and
// the check that a downloaded archive carries the application's own signature.
namespace bridge::app_updates {

struct SparkleUpdateCandidate {
    std::optional<std::uint64_t> declared_length;
    std::string version;
    std::string url;
    std::string ed_signature;
    std::string minimum_system_version;
    PackageType package_type = PackageType::none;
};

enum class SparkleAppcastError {
    too_large,
    invalid_xml,
    too_many_items,
    invalid_enclosure,
    untrusted_download_url,
    unsupported_package_type,
    package_too_large,
    missing_signature,
    no_compatible_update,
    // Newer releases exist but state a minimum macOS, and this one's version is unknown.
    macos_version_unavailable,
};

enum class SparkleSignatureError {
    public_key_missing,
    public_key_invalid,
    signature_invalid,
    package_unavailable,
    package_too_large,
    mismatch,
};

std::string_view sparkle_error_code(SparkleAppcastError error);
std::string_view sparkle_error_code(SparkleSignatureError error);

inline constexpr std::uint64_t kAppcastLimit = 2097152;
inline constexpr std::uint64_t kSparklePackageLimit = 8589934592;
inline constexpr std::uint64_t kSignedArchiveLimit = 536870912;

using SparkleFetchResult = std::variant<SparkleUpdateCandidate, SparkleAppcastError, DownloadError>;

// Fetches the feed (at most 2 MiB, every address on the allowed domains) and reads it.
SparkleFetchResult fetch_sparkle_update(std::string_view feed_url, std::string_view installed_version,
                                        std::string_view macos_version,
                                        const std::vector<std::string>& allowed_domains);

// Reads the feed bytes: the greatest newer, compatible enclosure.
std::variant<SparkleUpdateCandidate, SparkleAppcastError> parse_sparkle_appcast(
    std::string_view body, std::string_view installed_version, std::string_view macos_version,
    const std::vector<std::string>& allowed_domains);

// 1 to 8 unsigned numbers separated by dots, after one lower-case "v" at most.
std::optional<std::vector<std::uint64_t>> numeric_version(std::string_view text);

// Both numeric and the current one not below the minimum (14 is below 14.0).
bool macos_version_at_least(std::string_view current, std::string_view minimum);

// The archive's Ed25519 signature by the application's own key (both base64).
std::optional<SparkleSignatureError> verify_sparkle_archive_signature(const std::filesystem::path& archive,
                                                                      std::string_view public_key,
                                                                      std::string_view signature);

}  // namespace bridge::app_updates
