/*
 * Gathers the folders and mount lookups that the built-in rules work on. The temporary folder is
 * chosen per platform and carries an owner id when it is shared, and both parts are copied into
 * the environment. Each request for a named rule builds a new environment, so it sees the current
 * TMPDIR.
 */
#include "platform/rule_environment.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kalvor_posix/home_folder.h"
#include "platform/disk_mounts.h"
#include "platform/network_mounts.h"
#include "platform/system_path.h"

namespace bridge {

#ifdef __APPLE__
TemporaryFolder user_temporary_folder() {
    if (const char* folder = std::getenv("TMPDIR")) return {folder, std::nullopt};
    std::string folder(PATH_MAX, '\0');
    const auto length = ::confstr(_CS_DARWIN_USER_TEMP_DIR, folder.data(), folder.size());
    // confstr returns the size including the final NUL, 0 on failure, or more than the buffer when
    // the text was cut. A result of 50 keeps 49 characters; the other two cases fall through to
    // /tmp.
    if (length > 0 && length <= folder.size()) {
        folder.resize(length - 1);
        return {folder, std::nullopt};
    }
    return {"/tmp", std::nullopt};
}
#else
namespace {

// A folder only this user can change: theirs, not a link, and closed to
// others' writes (a sticky, world-writable /tmp stays shared even for root).
bool is_private_folder(const char* folder, uid_t user) {
    struct stat info {};
    return ::lstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user &&
           (info.st_mode & (S_IWOTH | S_ISVTX)) == 0;
}

}  // namespace

TemporaryFolder user_temporary_folder() {
    const uid_t user = ::getuid();
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && is_private_folder(folder, user)) return {folder, std::nullopt};
    // The user id goes along so that entries of other users in the shared folder can be told
    // apart.
    return {system_path("/tmp"), user};
}
#endif

std::vector<std::filesystem::path> disk_mount_paths() {
    const auto mounts = disk_mounts();
    return {mounts.begin(), mounts.end()};
}

ravirov::RuleEnvironment rule_environment() {
    ravirov::RuleEnvironment environment;
    environment.home = posix::home_folder();
    auto temporary = user_temporary_folder();
    environment.temporary_folder = std::move(temporary.path);
    environment.shared_temporary_folder_owner = temporary.shared_owner;
    environment.system_logs_folder = system_path("/Library/Logs");
    environment.system_cache_folder = system_path("/Library/Caches");
    environment.per_user_folders = system_path("/private/var/folders");
    // The two mount functions are stored, not called: building the environment runs no mount
    // lookup, and each later call sees the mounts of that moment.
    environment.disk_mounts = disk_mount_paths;
    environment.network_disk_mounts = network_disk_mounts;
    return environment;
}

std::optional<ravirov::CleanupRule> named_rule(std::string_view id) {
    return ravirov::named_rule(id, rule_environment());
}

}  // namespace bridge
