#include "platform/network_mounts.h"

#include "parsers/mount_report.h"
#include "platform/command_runner.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {

std::vector<std::string> mount_table() {
    // The table is read whatever the tool's exit status.
    const auto output = command_output(PreparedCommand{system_path("/sbin/mount"), {}});
    return output ? mount_table_lines(ravirov::utf8_lossy(output->out)) : std::vector<std::string>{};
}

std::vector<std::filesystem::path> network_disk_mounts() { return network_mount_points(mount_table()); }

}  // namespace bridge
