/*
 * Mounts an update disk image read-only at a fresh private directory and finds the one application
 * in it. Attaching checks the package, creates the mount point, runs hdiutil and confirms where
 * the image landed; the object returned then owns the mount. Its destructor detaches the image and
 * removes the directory, and the failing branches after the directory is made do the same cleanup.
 * Detaching first checks that the path lies below the private mount root, so hdiutil is not run on
 * other paths.
 */
#include "platform/macos/dmg_mount.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "app_updates/download.h"
#include "app_updates/private_directory.h"
#include "platform/command_runner.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"

namespace bridge::macos {
namespace fs = std::filesystem;

namespace {

// Bounds the search for an unused name; after 16 taken names the creation fails.
constexpr int kDirectoryAttempts = 16;

struct DirectoryRelease {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

std::string path_text(const fs::path& path) { return ravirov::utf8_lossy(path.native()); }

// rmdir removes only an empty directory, so a volume that is still mounted here keeps its content.
void remove_mount_point(const fs::path& mount_point) { ::rmdir(mount_point.c_str()); }

}  // namespace

fs::path kalvor_dmg_mount_root() { return app_updates::update_engine_directory() / "mounts"; }

std::variant<fs::path, std::string> create_kalvor_dmg_mount_point() {
    const std::string failed = "update_dmg_mount_directory_failed";
    const auto root = kalvor_dmg_mount_root();
    if (!app_updates::ensure_private_directory(root)) return failed;
    // A clock set before 1970 would give a negative count; it is raised to 0.
    const auto nanoseconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
    for (int attempt = 0; attempt < kDirectoryAttempts; ++attempt) {
        auto path = root / ("dmg-" + std::to_string(::getpid()) + "-" + std::to_string(nanoseconds) + "-" +
                            std::to_string(attempt));
        // mkdir both tests and claims the name in one step, so two callers cannot get the same
        // directory.
        if (::mkdir(path.c_str(), 0700) == 0) {
            if (app_updates::is_private_directory(path)) return path;
            return failed;
        }
        // Only a taken name is worth another attempt; the next one differs in its last number.
        if (errno != EEXIST) return failed;
    }
    return failed;
}

bool is_safe_macos_mount_point(const fs::path& path) {
    const auto root = kalvor_dmg_mount_root();
    if (!path.is_absolute() || !app_updates::is_private_directory(root)) return false;
    std::error_code error;
    const auto canonical_root = fs::canonical(root, error);
    // The root may itself be reached through a symbolic link, as the temporary directory on macOS
    // commonly is. attach() keeps the resolved mount path, which lies inside the resolved root
    // only, so both spellings are accepted.
    return app_updates::lies_inside(path, root) || (!error && app_updates::lies_inside(path, canonical_root));
}

void detach_readonly_dmg(const fs::path& mount_point) {
    if (!is_safe_macos_mount_point(mount_point)) return;
    timed_command_output(PreparedCommand{system_path("/usr/bin/hdiutil"), {"detach", path_text(mount_point)}},
                         kHdiutilLimitSeconds);
}

std::variant<ReadOnlyDmgMount, std::string> ReadOnlyDmgMount::attach(const fs::path& package,
                                                                     std::uint64_t limit_seconds) {
    if (!app_updates::has_package_extension(package, ".dmg")) return std::string("update_dmg_invalid_path");
    std::error_code error;
    // Links are resolved first, so the regular file test and hdiutil both get the resolved path.
    // The extension was tested on the path as given.
    const auto canonical_package = fs::canonical(package, error);
    if (error) return std::string("update_dmg_unavailable");
    if (!fs::is_regular_file(canonical_package, error)) return std::string("update_dmg_invalid_path");
    auto created = create_kalvor_dmg_mount_point();
    if (auto* code = std::get_if<std::string>(&created)) return *code;
    const auto mount_point = std::get<fs::path>(created);
    const auto attached = timed_command_output(
        PreparedCommand{system_path("/usr/bin/hdiutil"),
                        {"attach", "-readonly", "-nobrowse", "-noautoopen", "-mountpoint",
                         path_text(mount_point), path_text(canonical_package)}},
        limit_seconds);
    if (!attached || attached->wait_status != 0) {
        // An attach stopped at its limit may have mounted the image already.
        if (attached) detach_readonly_dmg(mount_point);
        // Comes after the detach, since a directory with a volume on it cannot be removed.
        remove_mount_point(mount_point);
        return std::string("update_dmg_mount_failed");
    }
    // The resolved path is what the object keeps; expected_top_level_app compares resolved paths
    // against it.
    const auto mounted = fs::canonical(mount_point, error);
    if (error || !fs::is_directory(mounted, error) || !is_safe_macos_mount_point(mounted)) {
        detach_readonly_dmg(mount_point);
        remove_mount_point(mount_point);
        return std::string("update_dmg_mount_response_invalid");
    }
    return ReadOnlyDmgMount(mounted);
}

// Reads the whole top level before deciding, so a link or a second application is found wherever
// it stands in the folder order. For example, Notes.app beside a plain text file passes the count,
// while Notes.app beside Other.app does not.
std::variant<fs::path, std::string> ReadOnlyDmgMount::expected_top_level_app(
    std::string_view expected_app) const {
    const std::unique_ptr<DIR, DirectoryRelease> directory(::opendir(path_.c_str()));
    if (!directory) return std::string("update_dmg_read_failed");
    std::vector<std::string> applications;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(directory.get());
        if (entry == nullptr) {
            if (errno != 0) return std::string("update_dmg_read_failed");
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        // Looks at the entry itself, not at a link's target; otherwise the link test below could
        // never be true.
        if (::fstatat(::dirfd(directory.get()), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return std::string("update_dmg_read_failed");
        // A link beside the application, even the usual one to /Applications, could lead anywhere.
        if (S_ISLNK(status.st_mode)) return std::string("update_dmg_symlink_not_allowed");
        // A plain file named like an application is not counted.
        if (S_ISDIR(status.st_mode) && fs::path(name).extension() == ".app") applications.push_back(name);
    }
    if (applications.size() != 1) return std::string("update_dmg_unexpected_app_count");
    if (applications.front() != expected_app) return std::string("update_dmg_unexpected_app");
    std::error_code error;
    auto candidate = fs::canonical(path_ / applications.front(), error);
    if (error) return std::string("update_dmg_candidate_unavailable");
    // Both paths are resolved here, so the comparison is about real locations.
    if (!app_updates::lies_inside(candidate, path_)) return std::string("update_dmg_candidate_unsafe");
    return candidate;
}

// Emptying the source's path hands over the duty to detach. attach() returns its object inside a
// variant, and without this the moved-from temporary would detach the image on its way out.
ReadOnlyDmgMount::ReadOnlyDmgMount(ReadOnlyDmgMount&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

ReadOnlyDmgMount::~ReadOnlyDmgMount() {
    // An empty path marks a moved-from object, which owns no mount.
    if (path_.empty()) return;
    detach_readonly_dmg(path_);
    remove_mount_point(path_);
}

}  // namespace bridge::macos
