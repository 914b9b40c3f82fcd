#pragma once

#include <string>
#include <variant>
#include <vector>

#include "commands/request.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

// Named-rule path: resolves --rule and hands it to the operation the word selects.
void run_named_rule_path(const Request& request);
void arm_verify_rule_catalog_signature(const Request& request);

// Cleanup and large files (rule resolved by the named-rule path).
void preview_rule(const Request& request, const ravirov::CleanupRule& rule);
void cleanup_plan_rule(const Request& request, const ravirov::CleanupRule& rule);
void cleanup_plan_progress_rule(const Request& request, const ravirov::CleanupRule& rule);
void execute_cleanup_rule(const Request& request, const ravirov::CleanupRule& rule);

// Duplicates (rule resolved by the named-rule path).
void duplicates_rule(const Request& request, const ravirov::CleanupRule& rule);
void execute_duplicates_rule(const Request& request, const ravirov::CleanupRule& rule);

// Connected storages: the rule to scan for the chosen storage ids, or the
// error code when an id names no storage that is connected now.
std::variant<ravirov::CleanupRule, std::string> connected_storage_rule(
    const ravirov::CleanupRule& rule, const std::vector<std::string>& storage_ids);

// Backup copies.
void arm_backup_scan(const Request& request);
void arm_backup_cleanup_plan(const Request& request);
void arm_execute_backup_cleanup(const Request& request);
void arm_open_backup_location(const Request& request);

// Accounting-software server cache and terminal profiles.
void arm_onec_server_cache_inventory(const Request& request);
void arm_onec_server_cache_plan(const Request& request);
void arm_execute_onec_server_cache(const Request& request);
void arm_terminal_profile_inventory(const Request& request);
void arm_execute_terminal_profile_cleanup(const Request& request);

// System.
void arm_system_monitor(const Request& request);
void arm_empty_trash(const Request& request);
void arm_linux_capabilities(const Request& request);
void arm_linux_environment(const Request& request);
void arm_foreground_application(const Request& request);

// Allow-listed system tools.
void arm_system_tool_plan(const Request& request);
void arm_system_tool(const Request& request);

// Disks and storage.
void arm_disks(const Request& request);
void arm_physical_disks(const Request& request);
void arm_storage_map(const Request& request);
void arm_connected_storages(const Request& request);

// NTFS.
void arm_ntfs_volumes(const Request& request);
void arm_ntfs_inspect(const Request& request);
void arm_ntfs_lifecycle(const Request& request);

// Startup entries and automation.
void arm_startup(const Request& request);
void arm_pick_startup_file(const Request& request);
void arm_add_startup(const Request& request);
void arm_remove_startup(const Request& request);
void arm_set_startup(const Request& request);
void arm_open_startup_location(const Request& request);
void arm_set_automation(const Request& request);

// Installed applications.
void arm_installed_applications(const Request& request);
void arm_application_uninstall_plan(const Request& request);
void arm_application_cleanup_plan(const Request& request);
void arm_application_impact_analysis(const Request& request);
void arm_application_busy(const Request& request);
void arm_close_application_busy(const Request& request);
void arm_application_signature(const Request& request);
void arm_execute_application_uninstall(const Request& request);
void arm_execute_application_cleanup(const Request& request);

// Browsers.
void arm_browser_busy(const Request& request);
void arm_close_browsers(const Request& request);
void arm_force_close_browsers(const Request& request);
void arm_restart_browsers(const Request& request);
void arm_browser_domain_inventory(const Request& request);
void arm_browser_domain_cleanup_plan(const Request& request);
void arm_execute_browser_domain_cleanup(const Request& request);

// Application updates.
void arm_application_updates(const Request& request);
void arm_app_update_inspect(const Request& request);
void arm_windows_app_update_inventory(const Request& request);
void arm_app_update_check(const Request& request);
void arm_execute_verified_app_update(const Request& request);
void arm_open_app_store_updates(const Request& request);
void arm_refresh_application_update_sources(const Request& request);
void arm_execute_application_update(const Request& request);

}  // namespace bridge
