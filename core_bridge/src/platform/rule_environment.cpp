#include "platform/rule_environment.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/disk_mounts.h"
#include "platform/network_mounts.h"
#include "platform/system_path.h"

namespace bridge {

std::optional<std::filesystem::path> home_folder() {
    const char* home = std::getenv("USERPROFILE");
    if (home == nullptr) home = std::getenv("HOME");
    // An empty or relative home would put every root below the working folder.
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return std::filesystem::path(home);
}

std::filesystem::path user_temporary_folder() {
    if (const char* folder = std::getenv("TMPDIR")) return folder;
#ifdef __APPLE__
    std::string folder(PATH_MAX, '\0');
    const auto length = ::confstr(_CS_DARWIN_USER_TEMP_DIR, folder.data(), folder.size());
    if (length > 0 && length <= folder.size()) {
        folder.resize(length - 1);
        return folder;
    }
#endif
    return "/tmp";
}

std::vector<std::filesystem::path> disk_mount_paths() {
    const auto mounts = disk_mounts();
    return {mounts.begin(), mounts.end()};
}

ravirov::RuleEnvironment rule_environment() {
    ravirov::RuleEnvironment environment;
    environment.home = home_folder();
    environment.temporary_folder = user_temporary_folder();
    environment.system_logs_folder = system_path("/Library/Logs");
    environment.system_cache_folder = system_path("/Library/Caches");
    environment.per_user_folders = system_path("/private/var/folders");
    environment.disk_mounts = disk_mount_paths;
    environment.network_disk_mounts = network_disk_mounts;
    return environment;
}

std::optional<ravirov::CleanupRule> named_rule(std::string_view id) {
    return ravirov::named_rule(id, rule_environment());
}

}  // namespace bridge
