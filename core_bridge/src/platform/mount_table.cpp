/*
 * Reads the process's mountinfo text afresh on each call and leaves picking out the mount points
 * to the parser.
 */
#include "platform/mount_table.h"

#include "kalvor_posix/file_io.h"
#include "parsers/mountinfo.h"
#include "platform/system_path.h"

namespace bridge {

std::vector<std::filesystem::path> mounted_volume_roots() {
    const auto text = posix::read_whole_file(system_path("/proc/self/mountinfo").c_str());
    return text ? mount_points_in_mountinfo(*text) : std::vector<std::filesystem::path>{};
}

}  // namespace bridge
