#pragma once

#include <string>
#include <vector>

namespace bridge {

// What the application asks every platform about a Linux desktop. This build
// answers as the macOS product does: the Linux maintenance features are not
// available, whatever the machine it runs on.
struct LinuxEnvironmentRecord {
    std::string id = "unsupported";
    std::vector<std::string> id_like;
    std::string version_id;
    std::string version_codename;
    std::string family = "unknown";
    std::string architecture;
    std::string desktop_environment = "unknown";
    std::string session_type = "unknown";
    std::string display_backend = "unsupported";
    std::string package_manager = "unsupported";
    std::string init_system = "unknown";
    bool systemd_available = false;
    bool polkit_available = false;
};

struct LinuxCapabilitiesRecord {
    std::string distribution;
    std::string family;
    std::string package_backend = "unsupported";
    bool package_inventory = false;
    bool package_integrity_check = false;
    bool package_updates = false;
    bool package_uninstall = false;
    bool user_cleanup = false;
    bool user_autostart = false;
    bool user_journal = false;
    bool disk_inventory = false;
    bool arch_backend_prepared = false;
    std::string reason = "platform_not_linux";
};

// The constant records; `architecture` is the processor the bridge was built for.
LinuxEnvironmentRecord linux_environment();
LinuxCapabilitiesRecord linux_capabilities();

}  // namespace bridge
