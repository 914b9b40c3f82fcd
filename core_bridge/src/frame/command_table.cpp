/*
 * Holds the constant table that ties command words to handlers, and reads it in two ways: lookup
 * by word and the usage sentence. A row that sets only word and handler is listed, has its limit
 * read and is capped at 500; the rows naming kPlanLimitCap go up to 5000. Row order matters twice:
 * the usage text follows it, and a lookup stops at the first match, so a repeated word would hide
 * the later row. Some handlers serve several words: the three elevated words share one, and the
 * four relocation words run the same handler as preview.
 */
#include "frame/command_table.h"

#include <algorithm>
#include <array>

#include "commands/commands.h"
#include "commands/named_rule.h"

namespace bridge {
namespace {

// One row per word, in the order the usage text names them. A command family
// adds its words here with the handler from its file in commands/; a word the
// usage text does not name is `.usage = Usage::unlisted`.
constexpr Command kCommands[] = {
    {"preview", with_named_rule<preview_rule>},
    {"duplicates", with_named_rule<duplicates_rule>},
    {"execute-duplicates", with_named_rule<execute_duplicates_rule>},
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
    {.word = "verify-rule-catalog-signature",
     .handler = arm_verify_rule_catalog_signature,
     .answered_before_limit = true},
    {"disks", arm_disks},
    {"physical-disks", arm_physical_disks},
    {"ntfs-volumes", arm_ntfs_volumes},
    {"ntfs-inspect", arm_ntfs_inspect},
    {"ntfs-lifecycle", arm_ntfs_lifecycle},
    {"system-monitor", arm_system_monitor},
    {"empty-trash", arm_empty_trash},
    {"system-tool-plan", arm_system_tool_plan},
    {"system-tool", arm_system_tool},
    {.word = "cleanup-plan", .handler = with_named_rule<cleanup_plan_rule>, .limit_cap = kPlanLimitCap},
    {"cleanup-plan-progress", with_named_rule<cleanup_plan_progress_rule>},
    {"terminal-profile-inventory", arm_terminal_profile_inventory},
    {"execute-terminal-profile-cleanup", arm_execute_terminal_profile_cleanup},
    {.word = "execute-cleanup", .handler = with_named_rule<execute_cleanup_rule>, .limit_cap = kPlanLimitCap},
    {.word = "elevated-plan", .handler = arm_elevated_windows_only, .answered_before_limit = true},
    {.word = "elevated-execute", .handler = arm_elevated_windows_only, .answered_before_limit = true},
    {.word = "elevated-execute-stream", .handler = arm_elevated_windows_only, .answered_before_limit = true},
    {.word = "open-startup-location", .handler = arm_open_startup_location, .usage = Usage::unlisted},
    {.word = "restart-browsers", .handler = arm_restart_browsers, .usage = Usage::unlisted},
    {.word = "execute-onec-server-cache", .handler = arm_execute_onec_server_cache, .usage = Usage::unlisted},
    {.word = "relocation-records", .handler = with_named_rule<preview_rule>, .usage = Usage::unlisted},
    {.word = "relocation-destinations", .handler = with_named_rule<preview_rule>, .usage = Usage::unlisted},
    {.word = "relocate-large-files", .handler = with_named_rule<preview_rule>, .usage = Usage::unlisted},
    {.word = "restore-relocated-file", .handler = with_named_rule<preview_rule>, .usage = Usage::unlisted},
};

}  // namespace

// The span views the static array without copying it, so the rows stay valid for the whole run.
std::span<const Command> command_table() { return kCommands; }

// Matching is exact and case-sensitive. Unlisted rows are searched too, so a word absent from the
// usage text still runs. The returned pointer leads into the static table, and callers do not own
// it.
const Command* find_command(std::string_view word) {
    // The scan is linear because the rows stand in usage order, not sorted: "preview" comes before
    // "duplicates", so a binary search would miss words.
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [word](const Command& command) { return command.word == word; });
    // The end position points past the last row and must not be dereferenced, so it becomes null
    // here, which answer_command tests for.
    return found == std::end(kCommands) ? nullptr : found;
}

std::string usage_text() {
    // Listed words are collected first because the joining loop has to know which one is last. The
    // table's own size would not do, since its final rows are unlisted and " or " would never be
    // placed.
    std::vector<std::string_view> words;
    for (const auto& command : kCommands) {
        if (command.usage == Usage::listed) words.push_back(command.word);
    }
    std::string text = "Use ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The separator goes in front of every word but the first. With three words a, b and c, i
        // = 1 adds ", " and i = 2 adds " or " because 2 + 1 equals the count, giving "Use a, b or
        // c".
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

}  // namespace bridge
