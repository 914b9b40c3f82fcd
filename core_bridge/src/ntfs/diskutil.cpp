#include "ntfs/diskutil.h"

#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"

namespace bridge::ntfs {
namespace {

std::filesystem::path diskutil_path() { return system_path("/usr/sbin/diskutil"); }

}  // namespace

std::optional<CommandOutput> run_diskutil(const std::vector<std::string>& arguments,
                                          std::uint64_t limit_seconds) {
    auto output = timed_command_output(PreparedCommand{diskutil_path(), arguments}, limit_seconds);
    if (!output) return std::nullopt;
    output->out = ravirov::utf8_lossy(output->out);
    output->err = ravirov::utf8_lossy(output->err);
    return output;
}

std::string diskutil_start_error() {
    // The runner reports only that the start failed; the reason is asked of the file itself.
    const int error = ::access(diskutil_path().c_str(), X_OK) != 0 ? errno : ENOEXEC;
    return os_error_text(error);
}

}  // namespace bridge::ntfs
