/*
 * Maps the first argument to a known command word and runs the function tied to it. dispatch looks
 * the word up in a fixed table through recognise, refuses an unknown or missing word with the
 * usage text, and otherwise builds the Request that the function receives. Words without a
 * function of their own go together to run_named_rule_path. A few words run straight after
 * recognition, before the request limit is worked out.
 */
#include "dispatch.h"

#include <algorithm>
#include <array>

#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {
namespace {

using Arm = void (*)(const Request&);

// One row of the command table. The word is a view of a string literal in kCommands, so it stays
// valid for the whole run and can be handed on in a Request without a copy.
struct Command {
    std::string_view word;
    Arm arm;
};

// The text sent with unsupported_command. It is written by hand and not built from kCommands, so a
// new table row does not appear here by itself. The pieces are joined into one literal, which is
// why each piece before the last ends with a space.
constexpr std::string_view kUsage =
    "Use preview, duplicates, execute-duplicates, startup, pick-startup-file, add-startup, remove-startup, "
    "installed-applications, foreground-application, application-uninstall-plan, "
    "application-impact-analysis, application-cleanup-plan, application-busy, close-application-busy, "
    "browser-busy, close-browsers, force-close-browsers, browser-domain-inventory, "
    "browser-domain-cleanup-plan, execute-browser-domain-cleanup, application-signature, backup-scan, "
    "onec-server-cache-inventory, onec-server-cache-plan, backup-cleanup-plan, execute-backup-cleanup, "
    "open-backup-location, execute-application-uninstall, execute-application-cleanup, application-updates, "
    "app-update-inspect, windows-app-update-inventory, app-update-check, execute-verified-app-update, "
    "open-app-store-updates, linux-capabilities, linux-environment, refresh-application-update-sources, "
    "execute-application-update, storage-map, connected-storages, set-startup, set-automation, "
    "verify-rule-catalog-signature, disks, physical-disks, ntfs-volumes, ntfs-inspect, ntfs-lifecycle, "
    "system-monitor, empty-trash, system-tool-plan, system-tool, cleanup-plan, cleanup-plan-progress, "
    "terminal-profile-inventory, execute-terminal-profile-cleanup, execute-cleanup, elevated-plan, "
    "elevated-execute or elevated-execute-stream";

// Shared by the three elevated words. The noreturn mark holds only as long as emit_error itself
// does not return.
[[noreturn]] void answer_windows_only(const Request&) {
    emit_error("windows_only", "UAC elevated plans are available only on Windows");
}

// The recognised words; a null arm means the named-rule path.
constexpr std::array<Command, 68> kCommands = {{
    {"preview", nullptr},
    {"duplicates", nullptr},
    {"execute-duplicates", nullptr},
    {"startup", arm_startup},
    {"pick-startup-file", arm_pick_startup_file},
    {"add-startup", arm_add_startup},
    {"remove-startup", arm_remove_startup},
    {"installed-applications", arm_installed_applications},
    {"foreground-application", arm_foreground_application},
    {"application-uninstall-plan", arm_application_uninstall_plan},
    {"application-impact-analysis", arm_application_impact_analysis},
    {"application-cleanup-plan", arm_application_cleanup_plan},
    {"application-busy", arm_application_busy},
    {"close-application-busy", arm_close_application_busy},
    {"browser-busy", arm_browser_busy},
    {"close-browsers", arm_close_browsers},
    {"force-close-browsers", arm_force_close_browsers},
    {"browser-domain-inventory", arm_browser_domain_inventory},
    {"browser-domain-cleanup-plan", arm_browser_domain_cleanup_plan},
    {"execute-browser-domain-cleanup", arm_execute_browser_domain_cleanup},
    {"application-signature", arm_application_signature},
    {"backup-scan", arm_backup_scan},
    {"onec-server-cache-inventory", arm_onec_server_cache_inventory},
    {"onec-server-cache-plan", arm_onec_server_cache_plan},
    {"backup-cleanup-plan", arm_backup_cleanup_plan},
    {"execute-backup-cleanup", arm_execute_backup_cleanup},
    {"open-backup-location", arm_open_backup_location},
    {"execute-application-uninstall", arm_execute_application_uninstall},
    {"execute-application-cleanup", arm_execute_application_cleanup},
    {"application-updates", arm_application_updates},
    {"app-update-inspect", arm_app_update_inspect},
    {"windows-app-update-inventory", arm_windows_app_update_inventory},
    {"app-update-check", arm_app_update_check},
    {"execute-verified-app-update", arm_execute_verified_app_update},
    {"open-app-store-updates", arm_open_app_store_updates},
    {"linux-capabilities", arm_linux_capabilities},
    {"linux-environment", arm_linux_environment},
    {"refresh-application-update-sources", arm_refresh_application_update_sources},
    {"execute-application-update", arm_execute_application_update},
    {"storage-map", arm_storage_map},
    {"connected-storages", arm_connected_storages},
    {"set-startup", arm_set_startup},
    {"set-automation", arm_set_automation},
    {"verify-rule-catalog-signature", arm_verify_rule_catalog_signature},
    {"disks", arm_disks},
    {"physical-disks", arm_physical_disks},
    {"ntfs-volumes", arm_ntfs_volumes},
    {"ntfs-inspect", arm_ntfs_inspect},
    {"ntfs-lifecycle", arm_ntfs_lifecycle},
    {"system-monitor", arm_system_monitor},
    {"empty-trash", arm_empty_trash},
    {"system-tool-plan", arm_system_tool_plan},
    {"system-tool", arm_system_tool},
    {"cleanup-plan", nullptr},
    {"cleanup-plan-progress", nullptr},
    {"terminal-profile-inventory", arm_terminal_profile_inventory},
    {"execute-terminal-profile-cleanup", arm_execute_terminal_profile_cleanup},
    {"execute-cleanup", nullptr},
    {"elevated-plan", answer_windows_only},
    {"elevated-execute", answer_windows_only},
    {"elevated-execute-stream", answer_windows_only},
    {"open-startup-location", arm_open_startup_location},
    {"restart-browsers", arm_restart_browsers},
    {"execute-onec-server-cache", arm_execute_onec_server_cache},
    {"relocation-records", nullptr},
    {"relocation-destinations", nullptr},
    {"relocate-large-files", nullptr},
    {"restore-relocated-file", nullptr},
}};

// Finds the row whose word equals the first argument, or gives null. The comparison is exact and
// respects case: "cleanup-plan" does not match the row "cleanup-plan-progress", and "Startup"
// matches nothing. The search stops at the first match, so a second row with the same word would
// never be reached. The pointer leads into the constant table, so the caller does not own it and
// it does not expire.
const Command* recognise(const Arguments& args) {
    // Without this check, an empty argument list would make the comparison below read args[0] out
    // of bounds.
    if (args.empty()) return nullptr;
    auto found = std::find_if(kCommands.begin(), kCommands.end(),
                              [&](const Command& command) { return command.word == args[0]; });
    return found == kCommands.end() ? nullptr : &*found;
}

// Words answered during recognition never reach the request limit.
bool answered_in_recognition(std::string_view word) {
    // A word listed here needs a non-null arm in kCommands, because dispatch calls it on this
    // route without testing for null.
    return word == "elevated-plan" || word == "elevated-execute" || word == "elevated-execute-stream" ||
           word == "verify-rule-catalog-signature";
}

}  // namespace

// Takes the arguments with the command word in first place. For example, "system-tool" finds a row
// with a function and calls arm_system_tool, "cleanup-plan" finds a null arm and goes to
// run_named_rule_path, and "elevated-plan" is answered before a limit is computed.
void dispatch(const Arguments& args) {
    const Command* command = recognise(args);
    // Relies on emit_error not returning, since command is dereferenced on the next line.
    if (command == nullptr) emit_error("unsupported_command", kUsage);
    if (answered_in_recognition(command->word)) {
        // The zero only fills the limit field. It was not computed from the arguments, so a
        // function reached this way must not treat it as a limit the caller asked for.
        command->arm(Request{command->word, args, 0});
        return;
    }
    // From here on, both routes get the same request with its computed limit. The whole argument
    // list goes along, command word included, so options are still to be read from it.
    const Request request{command->word, args, request_limit(args)};
    // Several words share the null arm, so the named-rule path has to tell them apart by the word
    // in the request.
    if (command->arm == nullptr) {
        run_named_rule_path(request);
    } else {
        command->arm(request);
    }
}

}  // namespace bridge
