#include "platform/disk_device_node.h"

#include <cstdlib>

#include "platform/system_path.h"
#include "substitutes/disk_devices.h"

namespace bridge {

std::filesystem::path disk_device_node(const std::string& identifier) {
    const std::string macos_node = "/dev/" + identifier;
#ifdef __APPLE__
    return macos_node;
#else
    if (auto node = substitutes::linux_device_node(identifier)) return *node;
#ifdef KALVOR_TEST_HOOKS
    const char* root = std::getenv("KALVOR_TEST_SYSTEM_ROOT");
    // An unset and an empty variable both count as no test root.
    if (root != nullptr && *root != '\0') return system_path(macos_node);
#endif
    return {};
#endif
}

}  // namespace bridge
