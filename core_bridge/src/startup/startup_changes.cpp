/*
 * Switches launchd jobs off and on by renaming their files, and deletes or reveals them. Switching
 * and deleting first resolve the path and check that the file may be changed. A job in a system
 * folder is then switched through one privileged shell line, while a user job is renamed or
 * unlinked directly. A rename also needs an acceptable old name and a free new one. Jobs are
 * unloaded while their file is still at its old path.
 */
#include "startup/startup_changes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/command_runner.h"
#include "platform/os_error.h"
#include "platform/reveal_item.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"
#include "startup/launchd.h"
#include "startup/startup_items.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

bool ends_with_disabled_suffix(const std::string& name) { return name.ends_with(kDisabledSuffix); }

// The code of a change that cannot be made to a job of this file name, if any.
std::optional<std::string> name_change_refusal(const std::string& name, bool enabled) {
    // The shell line is built from lossily converted text; a name with invalid bytes would change
    // there and point at a different file.
    if (name.empty() || !ravirov::is_valid_utf8(name)) return "invalid_startup_name";
    // A job disabled under another suffix (".disabled") is listed as disabled
    // but is not this system's to enable.
    if (enabled && !ends_with_disabled_suffix(name)) return "already_enabled";
    // Without this check a disabled job would collect a second suffix.
    if (!enabled && ends_with_disabled_suffix(name)) return "already_disabled";
    return std::nullopt;
}

// Call only after name_change_refusal() has passed: for enabling it guarantees the suffix, without
// which the subtraction could wrap around. "a.plist" becomes "a.plist.kalvor-disabled" and back.
std::string changed_name(const std::string& name, bool enabled) {
    return enabled ? name.substr(0, name.size() - kDisabledSuffix.size())
                   : name + std::string(kDisabledSuffix);
}

// Anything under the name counts, a dangling link too: the rename would replace it.
bool something_at(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::optional<fs::path> resolved(const fs::path& path) {
    std::error_code error;
    auto canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    return canonical;
}

// The path must be resolved already; the daemons folder is resolved here too, so both sides
// compare without links. A job anywhere else, /Library/LaunchAgents included, belongs to the
// user's GUI domain, and the result is empty if that cannot be determined.
std::optional<std::string> launchd_domain_of(const fs::path& resolved_path) {
    if (const auto daemons = resolved(system_path("/Library/LaunchDaemons"));
        daemons && lies_inside(resolved_path, *daemons)) {
        return "system";
    }
    return current_gui_domain();
}

// Source and target must come in quoted. The domain goes in bare, which works because it is either
// "system" or "gui/" with digits. The order differs because launchctl needs the file where it is
// named: enabling moves it and then loads the target, disabling unloads the source and then moves
// it.
std::string administrator_shell_line(const std::string& source, const std::string& target,
                                     const std::string& domain, bool enabled) {
    if (enabled) {
        return "/bin/mv " + source + " " + target + "; /bin/launchctl bootstrap " + domain + " " + target +
               " >/dev/null 2>&1 || true";
    }
    return "/bin/launchctl bootout " + domain + " " + source + " >/dev/null 2>&1 || true; /bin/mv " + source +
           " " + target;
}

}  // namespace

// Within single quotes the shell takes every character literally except the quote itself, so a
// quote closes the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

// This second layer of escaping goes over the shell's: AppleScript undoes it when reading the
// literal, so the shell receives the original line. A backslash in the line is written as two, and
// a double quote gets a backslash in front.
std::string administrator_script(const std::string& shell_line) {
    std::string literal = "\"";
    for (char c : shell_line) {
        if (c == '\\' || c == '"') literal.push_back('\\');
        literal.push_back(c);
    }
    return "do shell script " + literal + "\" with administrator privileges";
}

std::optional<std::string> set_system_startup_enabled(const fs::path& path, bool enabled) {
    // From here on the resolved file counts: given a link, it is the link's target that is
    // renamed, within the target's own folder.
    const auto source = resolved(path);
    if (!source) return "startup_target_missing";
    const auto name = source->filename().string();
    if (auto refusal = name_change_refusal(name, enabled)) return refusal;
    const auto target = source->parent_path() / changed_name(name, enabled);
    if (something_at(target)) return "startup_target_exists";
    const auto domain = launchd_domain_of(*source);
    if (!domain) return "startup_domain_unavailable";
    const auto line =
        administrator_shell_line(shell_quoted(ravirov::utf8_lossy(source->string())),
                                 shell_quoted(ravirov::utf8_lossy(target.string())), *domain, enabled);
    // No time limit: the administrator prompt waits for the user.
    const auto run = command_output(
        PreparedCommand{system_path("/usr/bin/osascript"), {"-e", administrator_script(line)}});
    if (!run) return "startup_admin_unavailable";
    // A prompt the user dismisses ends here too, since osascript then exits with an error.
    if (run->wait_status != 0) return "startup_admin_denied";
    return std::nullopt;
}

std::optional<std::string> set_startup_enabled(const fs::path& path, bool enabled) {
    const auto resolved_path = resolved(path);
    if (!resolved_path || !startup_file_mutable(path)) return "protected_startup_entry";
    // Judged by the resolved path, so a link that leads to a system job also takes the
    // administrator path.
    if (macos_system_startup_file_mutable(*resolved_path)) return set_system_startup_enabled(path, enabled);
    // Unlike the administrator path, this uses the path as given: if it is a link, the link itself
    // is renamed.
    const auto name = path.filename().string();
    if (auto refusal = name_change_refusal(name, enabled)) return refusal;
    const auto target = path.parent_path() / changed_name(name, enabled);
    if (something_at(target)) return "startup_target_exists";
    // Enabling loads nothing: launchd picks the job up at the next login.
    if (!enabled) boot_out(own_gui_domain(), path);
    // The new name is in the same folder, so the rename never crosses file systems.
    if (::rename(path.c_str(), target.c_str()) != 0) return "rename_failed:" + os_error_text(errno);
    return std::nullopt;
}

std::optional<std::string> delete_startup_entry(const fs::path& path) {
    const auto resolved_path = resolved(path);
    if (!resolved_path || !startup_file_mutable(path)) return "protected_startup_entry";
    // Refused before the unload below, so a system job keeps running untouched.
    if (macos_system_startup_file_mutable(*resolved_path)) return "system_startup_delete_not_supported";
    // A disabled job is not loaded; any other may be.
    if (!ends_with_disabled_suffix(path.filename().string())) boot_out(own_gui_domain(), path);
    if (::unlink(path.c_str()) != 0) return "startup_remove_failed:" + os_error_text(errno);
    return std::nullopt;
}

std::optional<std::string> reveal_startup_entry(const fs::path& path) {
    if (reveal_item(path) != RevealOutcome::shown) return "startup_location_unavailable";
    return std::nullopt;
}

}  // namespace bridge
