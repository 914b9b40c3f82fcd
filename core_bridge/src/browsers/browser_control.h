#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/answer.h"
#include "platform/browser_processes.h"

namespace bridge {

// How long the closing commands wait for the asked browsers to exit: the busy
// list is looked at again after each pause, and not after the last one.
struct ExitWait {
    std::chrono::milliseconds pause{300};
    unsigned pauses = 20;
};

// How long one launch through `open -a` may take to be handed over.
inline constexpr std::uint64_t kLaunchLimitSeconds = 10;

// The browsers restarted by id, and the ids (as asked) that could not be.
struct BrowserRestart {
    std::vector<std::string> restarted;
    std::vector<std::string> failed;
};

// Returns as soon as none of the browsers runs, or after the last pause.
void wait_for_browsers_to_exit(const std::vector<std::string>& ids, ExitWait wait);

// Asks each browser to quit, in the order given, waits for them, and with
// `force_residual` kills what is left of them and waits again. The busy list
// afterwards; "browser_changed" when an asked browser was not running,
// "browser_close_failed" when a quit could not be asked.
Checked<std::vector<BrowserBusyItem>> close_busy_browsers(const std::vector<std::string>& ids,
                                                          bool force_residual, ExitWait wait = {});

// Kills every main process of the browsers and waits for them. The busy list
// afterwards; "browser_changed" as above, "browser_force_close_failed" when a
// kill failed (processes killed before stay killed).
Checked<std::vector<BrowserBusyItem>> force_close_busy_browsers(const std::vector<std::string>& ids,
                                                                ExitWait wait = {});

// Launches each browser once, in id order, and waits until each launch is
// handed over (at most `launch_limit_seconds`). "invalid_browser_selection"
// when no id is given or one names no browser; nothing is launched then.
Checked<BrowserRestart> restart_browsers(const std::vector<std::string>& ids,
                                         std::uint64_t launch_limit_seconds = kLaunchLimitSeconds);

}  // namespace bridge
