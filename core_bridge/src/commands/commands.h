#pragma once

#include <string>
#include <variant>
#include <vector>

#include "commands/request.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

// The arms a command family offers. Each reads its request and returns its
// answer; the command table (frame/command_table.cpp) names them per word.
// Rule arms get the rule --rule names, resolved by `with_named_rule`.

Answer arm_verify_rule_catalog_signature(const Request& request);
Answer arm_elevated_windows_only(const Request& request);

// Cleanup and large files.
Answer preview_rule(const Request& request, const ravirov::CleanupRule& rule);
Answer cleanup_plan_rule(const Request& request, const ravirov::CleanupRule& rule);
Answer cleanup_plan_progress_rule(const Request& request, const ravirov::CleanupRule& rule);
Answer execute_cleanup_rule(const Request& request, const ravirov::CleanupRule& rule);

// Duplicates.
Answer duplicates_rule(const Request& request, const ravirov::CleanupRule& rule);
Answer execute_duplicates_rule(const Request& request, const ravirov::CleanupRule& rule);

// Connected storages: the rule to scan for the chosen storage ids, or the
// error code when an id names no storage that is connected now.
std::variant<ravirov::CleanupRule, std::string> connected_storage_rule(
    const ravirov::CleanupRule& rule, const std::vector<std::string>& storage_ids);

// Backup copies.
Answer arm_backup_scan(const Request& request);
Answer arm_backup_cleanup_plan(const Request& request);
Answer arm_execute_backup_cleanup(const Request& request);
Answer arm_open_backup_location(const Request& request);

// Accounting-software server cache and terminal profiles.
Answer arm_onec_server_cache_inventory(const Request& request);
Answer arm_onec_server_cache_plan(const Request& request);
Answer arm_execute_onec_server_cache(const Request& request);
Answer arm_terminal_profile_inventory(const Request& request);
Answer arm_execute_terminal_profile_cleanup(const Request& request);

// System.
Answer arm_system_monitor(const Request& request);
Answer arm_empty_trash(const Request& request);
Answer arm_linux_capabilities(const Request& request);
Answer arm_linux_environment(const Request& request);
Answer arm_foreground_application(const Request& request);

// Allow-listed system tools.
Answer arm_system_tool_plan(const Request& request);
Answer arm_system_tool(const Request& request);

// Disks and storage.
Answer arm_disks(const Request& request);
Answer arm_physical_disks(const Request& request);
Answer arm_storage_map(const Request& request);
Answer arm_connected_storages(const Request& request);

// NTFS.
Answer arm_ntfs_volumes(const Request& request);
Answer arm_ntfs_inspect(const Request& request);
Answer arm_ntfs_lifecycle(const Request& request);

// Startup entries and automation.
Answer arm_startup(const Request& request);
Answer arm_pick_startup_file(const Request& request);
Answer arm_add_startup(const Request& request);
Answer arm_remove_startup(const Request& request);
Answer arm_set_startup(const Request& request);
Answer arm_open_startup_location(const Request& request);
Answer arm_set_automation(const Request& request);

// Installed applications.
Answer arm_installed_applications(const Request& request);
Answer arm_application_uninstall_plan(const Request& request);
Answer arm_application_cleanup_plan(const Request& request);
Answer arm_application_impact_analysis(const Request& request);
Answer arm_application_busy(const Request& request);
Answer arm_close_application_busy(const Request& request);
Answer arm_application_signature(const Request& request);
Answer arm_execute_application_uninstall(const Request& request);
Answer arm_execute_application_cleanup(const Request& request);

// Browsers.
Answer arm_browser_busy(const Request& request);
Answer arm_close_browsers(const Request& request);
Answer arm_force_close_browsers(const Request& request);
Answer arm_restart_browsers(const Request& request);
Answer arm_browser_domain_inventory(const Request& request);
Answer arm_browser_domain_cleanup_plan(const Request& request);
Answer arm_execute_browser_domain_cleanup(const Request& request);

// Application updates.
Answer arm_application_updates(const Request& request);
Answer arm_app_update_inspect(const Request& request);
Answer arm_windows_app_update_inventory(const Request& request);
Answer arm_app_update_check(const Request& request);
Answer arm_execute_verified_app_update(const Request& request);
Answer arm_open_app_store_updates(const Request& request);
Answer arm_refresh_application_update_sources(const Request& request);
Answer arm_execute_application_update(const Request& request);

}  // namespace bridge
