#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_updates/https_request.h"

// Update packages streamed to a private file with a size cap and a SHA-256
// taken on the way, and feeds read whole into memory under a cap.
namespace bridge::app_updates {

// A package file that passed its size and hash checks; it belongs to the
// update engine until discard_downloaded_package removes it.
struct DownloadedPackage {
    std::filesystem::path path;  // <directory>/package.verified
    std::string final_url;
    std::string sha256;  // 64 lower-case hexadecimal digits
    std::filesystem::path directory;
    std::uint64_t size = 0;
};

struct FetchedBytes {
    std::string body;
    std::string final_url;
};

// The file of a verified download: its name keeps no package type.
inline constexpr std::string_view kVerifiedPackageName = "package.verified";

// The package's file name ends with the extension (".dmg", ".zip"), or it is
// a verified download, whose type the update plan gives instead.
bool has_package_extension(const std::filesystem::path& package, std::string_view extension);

// kalvor-update-engine/downloads in the system temporary directory.
std::filesystem::path downloads_directory();

// Downloads into a new private download directory. An empty expected digest
// checks nothing; one of either letter case must match.
std::variant<DownloadedPackage, DownloadError> download_package(
    std::string_view url, const std::vector<std::string>& allowed_domains, std::string_view expected_sha256,
    std::uint64_t cap);

// The whole body in memory, at most `cap` bytes.
std::variant<FetchedBytes, DownloadError> fetch_bounded_bytes(std::string_view url,
                                                              const std::vector<std::string>& allowed_domains,
                                                              std::uint64_t cap);

// Creates the directory (0700, not its parents; an existing one is fine) and
// checks it is private; temp_directory_failed otherwise.
std::optional<DownloadError> create_private_download_directory(const std::filesystem::path& path);

// Removes a refused download's file and directory, only when both lie where
// the engine puts them and the folders are private. Reports nothing.
void remove_created_download(const std::filesystem::path& directory, const std::filesystem::path& partial);

// Removes a verified package and its directory under the same conditions.
void discard_downloaded_package(const DownloadedPackage& package);

}  // namespace bridge::app_updates
