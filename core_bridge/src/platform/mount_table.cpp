#include "platform/mount_table.h"

#include "parsers/mountinfo.h"
#include "platform/file_text.h"
#include "platform/system_path.h"

namespace bridge {

std::vector<std::filesystem::path> mounted_volume_roots() {
    const auto text = read_file_text(system_path("/proc/self/mountinfo"));
    return text ? mount_points_in_mountinfo(*text) : std::vector<std::filesystem::path>{};
}

}  // namespace bridge
