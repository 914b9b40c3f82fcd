/*
 * Turns the application's self-start jobs on and off as launch agents. The requested kind is
 * looked up in a fixed table whose row supplies the label suffix, the command switch and the
 * schedule. The label also names the agent file, so enabling and disabling reach the same one.
 * Enabling composes the property list, installs it and then loads it if a launchd domain is known;
 * disabling unloads the job before deleting its file.
 */
#include "startup/automation.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <variant>

#include "applications/own_bundle.h"
#include "platform/os_error.h"
#include "ravirov_core/utf8_text.h"
#include "startup/launch_agent_file.h"
#include "startup/launchd.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

// One row for each job. The suffix must be unique, because it alone tells the agent files apart;
// the schedule is ready XML that goes into the property list unescaped.
struct AutomationKind {
    std::string_view kind;
    std::string_view label_suffix;
    std::string_view start_switch;
    std::string_view schedule;
};

// launchd counts Monday as weekday 1, so the scan starts on Mondays at 12:00 and the cleanup an
// hour later, at 13:00.
constexpr std::array<AutomationKind, 3> kKinds = {{
    {"autostart", "", "--background-monitor", "<key>RunAtLoad</key><true/>"},
    {"weekly", ".weekly", "--scheduled-scan",
     "<key>StartCalendarInterval</key><dict><key>Weekday</key><integer>1</integer><key>Hour</key>"
     "<integer>12</integer><key>Minute</key><integer>0</integer></dict>"},
    {"weekly_cleanup", ".weekly-cleanup", "--scheduled-cleanup",
     "<key>StartCalendarInterval</key><dict><key>Weekday</key><integer>1</integer><key>Hour</key>"
     "<integer>13</integer><key>Minute</key><integer>0</integer></dict>"},
}};

// The result points into the constant table and stays valid for the whole run; null means an
// unknown kind.
const AutomationKind* automation_kind(const std::string& kind) {
    for (const auto& known : kKinds) {
        if (known.kind == kind) return &known;
    }
    return nullptr;
}

// Gives nothing when the variable is unset or its path does not lead to an existing regular file,
// for example when it names a folder. The canonical path is absolute and free of links, so the
// agent does not depend on the current working directory.
std::optional<fs::path> app_executable() {
    const char* value = std::getenv("KALVOR_APP_EXECUTABLE");
    if (value == nullptr) return std::nullopt;
    std::error_code error;
    auto resolved = fs::canonical(value, error);
    struct stat info {};
    if (error || ::stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return resolved;
}

// Only the executable's path is escaped, so the label and the switch must hold no XML special
// characters. The path and the switch are separate array elements, so a path with spaces remains
// one argument.
std::string agent_content(const AutomationKind& kind, const std::string& label, const fs::path& executable) {
    return launch_agent_content(
        "<key>Label</key><string>" + label + "</string><key>ProgramArguments</key><array><string>" +
        xml_escape(ravirov::utf8_lossy(executable.string())) + "</string><string>" +
        std::string(kind.start_switch) + "</string></array>" + std::string(kind.schedule));
}

std::optional<std::string> load_agent(const std::string& domain, const fs::path& agent_file) {
    boot_out(domain, agent_file);  // an earlier copy, if one is loaded
    // launchd refuses to bootstrap a label that is already loaded, which is why the old copy has
    // to go first.
    const auto run = run_launchctl("bootstrap", domain, agent_file);
    if (const auto* error = std::get_if<int>(&run)) return "launchctl_failed:" + os_error_text(*error);
    if (std::get<CommandOutput>(run).wait_status != 0) return "launchctl_rejected";
    return std::nullopt;
}

std::optional<std::string> enable_agent(const std::string& content, const fs::path& agent_file,
                                        const std::optional<std::string>& domain) {
    if (const auto failure = install_launch_agent(agent_file, content)) {
        const auto* step = failure->step == AgentInstallFailure::Step::write ? "automation_write_failed:"
                                                                             : "automation_install_failed:";
        return step + os_error_text(failure->error);
    }
    // Without a domain launchd loads the agent at the next login.
    if (!domain) return std::nullopt;
    // Loading comes after installing because launchctl reads the job from this file.
    return load_agent(*domain, agent_file);
}

std::optional<std::string> disable_agent(const fs::path& agent_file,
                                         const std::optional<std::string>& domain) {
    // The unload names the job by its file, so it must run before the unlink. A file that is
    // already missing is no error, so switching off twice succeeds.
    if (domain) boot_out(*domain, agent_file);
    if (::unlink(agent_file.c_str()) != 0 && errno != ENOENT) {
        return "automation_remove_failed:" + os_error_text(errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> set_automation(const std::string& kind_name, bool enabled) {
    const auto* kind = automation_kind(kind_name);
    if (kind == nullptr) return "automation_not_allowlisted";
    // Looked up only for enabling; the dereference in the last line is reached only when this
    // holds a value.
    const auto executable = enabled ? app_executable() : std::nullopt;
    if (enabled && !executable) return "app_executable_missing";
    auto folder = launch_agents_folder();
    if (auto* code = std::get_if<std::string>(&folder)) return *code;
    const auto label = std::string(kOwnBundleIdentifier) + std::string(kind->label_suffix);
    const auto agent_file = std::get<fs::path>(folder) / (label + ".plist");
    const auto domain = current_gui_domain();
    if (!enabled) return disable_agent(agent_file, domain);
    return enable_agent(agent_content(*kind, label, *executable), agent_file, domain);
}

}  // namespace bridge
