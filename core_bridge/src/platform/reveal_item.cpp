#include "platform/reveal_item.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/command_runner.h"
#include "platform/system_path.h"

namespace bridge {
namespace {

// The reveal tool talks to the desktop; one that hangs must not hold the answer forever.
constexpr std::uint64_t kRevealLimitSeconds = 15;

}  // namespace

RevealOutcome reveal_item(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))) {
        return RevealOutcome::not_revealable;
    }
    // Streams on /dev/null: the tool's chatter must never reach the answer line, and a file
    // manager it starts must not keep the bridge waiting on a pipe after the tool has ended.
    const auto status = timed_command_status(
        PreparedCommand{system_path("/usr/bin/open"), {"-R", path.string()}}, kRevealLimitSeconds);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return RevealOutcome::open_failed;
    return RevealOutcome::shown;
}

}  // namespace bridge
