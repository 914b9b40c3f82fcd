#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// ZIP update packages: a check of the whole archive against strict limits,
// then the extraction of only the expected application into a private directory.
namespace bridge::macos {

inline constexpr std::uint64_t kZipEntryLimit = 100000;
inline constexpr std::uint64_t kZipEntrySizeLimit = 2147483648;
inline constexpr std::uint64_t kZipTotalSizeLimit = 8589934592;

struct ZipPreflight {
    std::string expected_app;
    std::uint64_t entries = 0;
    std::uint64_t uncompressed_bytes = 0;
};

// The entry name as a relative path of normal components ("a//b/./c" is
// "a/b/c"); nothing for an empty, absolute, "~", "\" or NUL name, a leading
// "." component or any "..".
std::optional<std::string> safe_archive_entry_path(std::string_view name);

// Checks every entry of the archive open at `fd` (the descriptor stays the
// caller's). The error is "update_zip_invalid", "update_zip_too_many_entries", ...
std::variant<ZipPreflight, std::string> inspect_zip(int fd, std::string_view expected_app);

// A zip-<pid>-<ns>-<n> directory in the update engine's work directory,
// removed with everything in it when released (on every path).
class UpdateExtractionDirectory {
  public:
    static std::variant<UpdateExtractionDirectory, std::string> create();
    ~UpdateExtractionDirectory();
    UpdateExtractionDirectory(UpdateExtractionDirectory&& other) noexcept;
    UpdateExtractionDirectory& operator=(UpdateExtractionDirectory&&) = delete;
    UpdateExtractionDirectory(const UpdateExtractionDirectory&) = delete;
    UpdateExtractionDirectory& operator=(const UpdateExtractionDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    explicit UpdateExtractionDirectory(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// Extracts the entries below the expected application, folders and files made
// relative to the directory's descriptor without following links, each file
// no longer than its entry declares. The error is an "update_zip_..." code.
std::optional<std::string> extract_expected_zip_app(const std::filesystem::path& archive,
                                                    std::string_view expected_app,
                                                    const UpdateExtractionDirectory& directory);

}  // namespace bridge::macos
