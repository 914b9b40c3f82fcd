/*
 * Moves an application bundle to the Trash, first with the ordinary move and, when that is refused
 * for a bundle folder under Applications, by running mv through osascript with administrator
 * rights. The fallback picks a free name in the Trash, quotes both paths for the shell and the
 * command for AppleScript, and then checks the result. Results follow one convention: nothing
 * means moved, a text gives the reason.
 */
#include "applications/application_trash.h"

#include <sys/stat.h>

#include <variant>

#include "applications/administrator_script.h"
#include "kalvor_posix/home_folder.h"
#include "platform/command_runner.h"
#include "platform/os_error.h"
#include "platform/system_path.h"
#include "platform/trash_mover.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

// lstat sees a link itself, so even a dangling one counts as taking up its name.
bool exists_without_following(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool is_folder_itself(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Compares whole components, so /ApplicationsOld/Demo.app does not count as lying under
// /Applications.
bool starts_with_components(const fs::path& path, const fs::path& prefix) {
    auto part = path.begin();
    for (const auto& wanted : prefix) {
        if (part == path.end() || *part != wanted) return false;
        ++part;
    }
    return true;
}

// Only a bundle folder of the system's Applications folder may need the
// administrator; the shell line names paths as text, so a path that is not
// UTF-8 would name another file there and gets no fallback.
bool may_need_administrator(const fs::path& bundle) {
    return starts_with_components(bundle, system_path("/Applications")) && bundle.extension() == ".app" &&
           is_folder_itself(bundle) && ravirov::is_valid_utf8(bundle.native());
}

fs::path free_trash_name(const fs::path& trash, const fs::path& bundle) {
    auto target = trash / bundle.filename();
    const auto stem_bytes = bundle.stem().native();
    const std::string stem = ravirov::is_valid_utf8(stem_bytes) ? stem_bytes : "Application";
    const std::string extension = bundle.has_extension() ? bundle.extension().native().substr(1) : "app";
    // With Demo.app and Demo 2.app taken, the loop passes over both and stops at Demo 3.app.
    for (unsigned number = 2; exists_without_following(target); ++number) {
        target = trash / (stem + " " + std::to_string(number) + "." + extension);
    }
    return target;
}

std::optional<std::string> move_as_administrator(const fs::path& bundle) {
    const auto home = posix::home_folder();
    if (!home) return "macos_home_unavailable";
    const auto trash = *home / ".Trash";
    std::error_code error;
    if (!fs::is_directory(trash, error)) return "macos_trash_unavailable";
    if (!bundle.has_filename()) return "macos_application_name_missing";
    const auto target = free_trash_name(trash, bundle);
    // The -- ends mv's options, so a path starting with a dash would still be read as a path.
    const auto command = "/bin/mv -- " + shell_quote(ravirov::utf8_lossy(bundle.native())) + " " +
                         shell_quote(ravirov::utf8_lossy(target.native()));
    // No time limit: the prompt waits for the user.
    const auto run =
        command_outcome({system_path("/usr/bin/osascript"), {"-e", administrator_shell_script(command)}});
    // The int alternative means that osascript could not be started at all.
    if (const auto* start_error = std::get_if<int>(&run)) {
        return "macos_authorized_trash_launch_failed:" + os_error_text(*start_error);
    }
    const auto& output = std::get<CommandOutput>(run);
    // A zero status is not enough: the bundle must also be gone from its old place.
    if (output.wait_status == 0 && !exists_without_following(bundle)) return std::nullopt;
    const auto error_text = ravirov::utf8_lossy(output.err);
    const auto reason = ravirov::trim_white_space(error_text);
    if (reason.empty()) return "macos_authorized_trash_failed";
    return "macos_authorized_trash_failed:" + std::string(reason);
}

}  // namespace

std::optional<std::string> move_application_to_trash(const fs::path& bundle) {
    auto refused = move_to_trash(bundle);
    // An empty refusal means that the ordinary move worked. Otherwise its reason is returned
    // unless the fallback applies, and then the fallback's answer replaces it.
    if (!refused || !may_need_administrator(bundle)) return refused;
    return move_as_administrator(bundle);
}

}  // namespace bridge
