// smartctl stand-in: the installed smartctl, with the macOS device names
// (/dev/diskN) it is given translated to the kernel's names.
#include <unistd.h>

#include <string>
#include <vector>

#include "block_devices.h"
#include "tools.h"

namespace substitutes {

int smartctl_main(int argc, char** argv, std::FILE*, std::FILE*) {
    static constexpr const char* kSmartctl = "/usr/sbin/smartctl";
    const auto devices = block_devices();
    std::vector<std::string> arguments{kSmartctl};
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        const BlockDevice* device =
            devices && argument.starts_with("/dev/disk") ? device_by_identifier(*devices, argument) : nullptr;
        arguments.push_back(device != nullptr ? "/dev/" + device->kernel_name : argument);
    }
    std::vector<char*> argv_out;
    for (auto& argument : arguments) argv_out.push_back(argument.data());
    argv_out.push_back(nullptr);
    ::execv(kSmartctl, argv_out.data());
    return 127;  // not installed: as if this tool were missing too
}

}  // namespace substitutes
