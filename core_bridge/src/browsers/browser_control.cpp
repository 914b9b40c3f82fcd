/*
 * Closes, kills and relaunches browsers by running system tools with time limits and judging them
 * by their exit status. Both closing commands first check the asked ids against what runs now,
 * then act, wait by polling the busy list, and return a fresh busy list. The caller learns from
 * that list whether a browser survived, since running out of waiting time is not an error.
 * Restarting is separate and does not look at running processes.
 */
#include "browsers/browser_control.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>

#include "browsers/browser_table.h"
#include "platform/command_runner.h"
#include "platform/system_path.h"

namespace bridge {
namespace {

// A quit script may wait for the browser to answer; a browser that never does
// must not hold the command for ever.
constexpr std::uint64_t kQuitLimitSeconds = 30;
constexpr std::uint64_t kKillLimitSeconds = 10;

ErrorAnswer browser_changed() {
    return {"browser_changed", "The browser process list changed; inspect it again"};
}

bool is_requested(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool any_requested_runs(const std::vector<std::string>& ids) {
    // The busy list is queried anew on each call, which is what lets the waiting loop see a
    // browser go.
    const auto busy = busy_browsers();
    return std::any_of(busy.begin(), busy.end(),
                       [&](const BrowserBusyItem& item) { return is_requested(ids, item.id); });
}

// Every asked id must be running now, and at least one must be asked.
bool all_requested_run(const std::vector<std::string>& ids, const std::set<std::string_view>& running) {
    return !ids.empty() && !running.empty() &&
           std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return running.count(id) > 0; });
}

// The main processes of the asked browsers that may be killed: never the
// system's first process nor the bridge itself.
std::vector<std::uint32_t> killable_pids(const std::vector<BrowserProcess>& processes,
                                         const std::vector<std::string>& ids) {
    const auto self = static_cast<std::uint32_t>(::getpid());
    std::vector<std::uint32_t> pids;
    for (const auto& process : processes) {
        // A process whose command gives no browser identity is left alone, even if its pid was in
        // the list.
        const auto identity = browser_identity(process.command);
        if (identity && is_requested(ids, identity->id) && process.pid > 1 && process.pid != self) {
            pids.push_back(process.pid);
        }
    }
    return pids;
}

// A missing status counts as failure, and so does any non-zero one, whether from an exit code or a
// signal.
bool exited_cleanly(const std::optional<int>& wait_status) { return wait_status && *wait_status == 0; }

bool kill_process(std::uint32_t pid) {
    return exited_cleanly(
        timed_command_status({system_path("/bin/kill"), {"-KILL", std::to_string(pid)}}, kKillLimitSeconds));
}

// The script addresses the browser by its application name, not its id: for the id "firefox" the
// text is: tell application "Firefox" to quit.
bool ask_to_quit(std::string_view application) {
    const std::string script = "tell application \"" + std::string(application) + "\" to quit";
    return exited_cleanly(
        timed_command_status({system_path("/usr/bin/osascript"), {"-e", script}}, kQuitLimitSeconds));
}

// A launch counts once the launcher has handed it over and says so with 0.
bool launch(std::string_view application, std::uint64_t limit_seconds) {
    return exited_cleanly(timed_command_status(
        {system_path("/usr/bin/open"), {"-a", std::string(application)}}, limit_seconds));
}

}  // namespace

void wait_for_browsers_to_exit(const std::vector<std::string>& ids, ExitWait wait) {
    // The pause count is tested first, so the list is not queried again once the pauses are used
    // up, and zero pauses return at once. The defaults sleep at most 20 times 300 ms, 6 seconds,
    // plus the time the queries take.
    for (unsigned pauses = 0; pauses < wait.pauses && any_requested_runs(ids); ++pauses) {
        std::this_thread::sleep_for(wait.pause);
    }
}

Checked<std::vector<BrowserBusyItem>> close_busy_browsers(const std::vector<std::string>& ids,
                                                          bool force_residual, ExitWait wait) {
    std::set<std::string_view> running;
    for (const auto& item : busy_browsers()) running.insert(item.id);
    if (!all_requested_run(ids, running)) return browser_changed();
    // The first failed request ends the command, and browsers earlier in the list have already
    // been asked to quit by then.
    for (const auto& id : ids) {
        if (!ask_to_quit(browser_with_id(id)->application)) {
            return ErrorAnswer{"browser_close_failed", "The browser could not be closed"};
        }
    }
    // Gives the browsers time to leave by themselves before any kill is considered.
    wait_for_browsers_to_exit(ids, wait);
    if (force_residual) {
        // What is left refused to quit; a failed kill shows in the busy list.
        for (const auto pid : killable_pids(running_browser_processes(), ids)) kill_process(pid);
        wait_for_browsers_to_exit(ids, wait);
    }
    return busy_browsers();
}

Checked<std::vector<BrowserBusyItem>> force_close_busy_browsers(const std::vector<std::string>& ids,
                                                                ExitWait wait) {
    // One process list serves both the check and the kills, so the pids killed belong to the same
    // moment as the ids that were accepted.
    const auto processes = running_browser_processes();
    std::set<std::string_view> running;
    for (const auto& process : processes) {
        if (const auto identity = browser_identity(process.command)) running.insert(identity->id);
    }
    if (!all_requested_run(ids, running)) return browser_changed();
    // The first failure stops the loop and leaves later pids untouched. A process that exited
    // after the list was taken also fails here, because the kill tool reports an error for a pid
    // that no longer exists.
    for (const auto pid : killable_pids(processes, ids)) {
        if (!kill_process(pid)) {
            return ErrorAnswer{"browser_force_close_failed", "The browser could not be force-closed"};
        }
    }
    wait_for_browsers_to_exit(ids, wait);
    return busy_browsers();
}

Checked<BrowserRestart> restart_browsers(const std::vector<std::string>& ids,
                                         std::uint64_t launch_limit_seconds) {
    // Wider than what can be launched: a spelling that only the identity lookup recognises passes
    // this check and ends up among the failed ids.
    const auto known = [](const std::string& id) {
        return browser_with_id(id) != nullptr || browser_identity(id).has_value();
    };
    if (ids.empty() || !std::all_of(ids.begin(), ids.end(), known)) {
        return ErrorAnswer{"invalid_browser_selection", "Select known browsers to restart"};
    }
    // The set sorts the ids and drops duplicates: opera, chrome, opera launches chrome and then
    // opera, once each.
    const std::set<std::string> ordered(ids.begin(), ids.end());
    BrowserRestart restart;
    for (const auto& id : ordered) {
        // Another spelling of a browser ("msedge", a path) names no application to launch.
        const auto* browser = browser_with_id(id);
        // A failed launch is recorded and the loop goes on, so each distinct id lands in exactly
        // one of the two lists.
        const bool launched = browser != nullptr && launch(browser->application, launch_limit_seconds);
        (launched ? restart.restarted : restart.failed).push_back(id);
    }
    return restart;
}

}  // namespace bridge
