#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

// Disk-image update packages attached read-only at a private mount point
// below the update engine's mount root, and detached again on every path.
namespace bridge::macos {

// kalvor-update-engine/mounts in the system temporary directory.
std::filesystem::path kalvor_dmg_mount_root();

// A new private dmg-<pid>-<ns>-<n> directory, or "update_dmg_mount_directory_failed".
std::variant<std::filesystem::path, std::string> create_kalvor_dmg_mount_point();

// The mount root is private and the path lies inside it.
bool is_safe_macos_mount_point(const std::filesystem::path& path);

// How long an hdiutil run may take before its process group is killed, as
// long as a mount by diskutil may: a hung tool must not hold the bridge.
inline constexpr std::uint64_t kHdiutilLimitSeconds = 60;

// Runs `hdiutil detach` for a safe mount point within the limit; the result is
// not looked at.
void detach_readonly_dmg(const std::filesystem::path& mount_point);

class ReadOnlyDmgMount {
  public:
    // Attaches the image read-only; an attach still running at the limit is
    // killed and fails. Errors: update_dmg_invalid_path, update_dmg_unavailable,
    // update_dmg_mount_directory_failed, update_dmg_mount_failed,
    // update_dmg_mount_response_invalid.
    static std::variant<ReadOnlyDmgMount, std::string> attach(
        const std::filesystem::path& package, std::uint64_t limit_seconds = kHdiutilLimitSeconds);

    // The single application at the image's top level, with exactly the
    // expected name. Errors: update_dmg_read_failed, update_dmg_symlink_not_allowed,
    // update_dmg_unexpected_app_count, update_dmg_unexpected_app,
    // update_dmg_candidate_unavailable, update_dmg_candidate_unsafe.
    std::variant<std::filesystem::path, std::string> expected_top_level_app(
        std::string_view expected_app) const;

    const std::filesystem::path& path() const { return path_; }

    // Detaches the image and removes the mount point.
    ~ReadOnlyDmgMount();
    ReadOnlyDmgMount(ReadOnlyDmgMount&& other) noexcept;
    ReadOnlyDmgMount& operator=(ReadOnlyDmgMount&&) = delete;
    ReadOnlyDmgMount(const ReadOnlyDmgMount&) = delete;
    ReadOnlyDmgMount& operator=(const ReadOnlyDmgMount&) = delete;

  private:
    explicit ReadOnlyDmgMount(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace bridge::macos
