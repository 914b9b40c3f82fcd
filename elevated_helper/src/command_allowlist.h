#pragma once

#include <optional>
#include <string_view>

namespace helper {

// Every command the helper accepts: the thirteen fixed commands, then one
// value per parameterised form (named after its validator).
enum class HelperCommand {
    create_restore_point,
    read_smart,
    run_sfc,
    run_sfc_repair,
    run_dism,
    run_dism_scan,
    run_dism_repair,
    analyze_component_store,
    cleanup_component_store,
    analyze_system_drive,
    optimize_system_drive,
    scan_other_user_caches,
    scan_terminal_profiles,
    other_user_cleanup_execution,
    terminal_profiles_cleanup_execution,
    onec_server_cache_execution,
    restore_point_sequence,
    msi_cleanup_product,
    service_registration_command,
    uninstall_registration_command,
    uninstall_registrations_command,
    machine_startup_command,
};

// The allow-listed command this text is, matched byte for byte: a fixed
// command as the whole text, or a parameterised form whose fields all pass.
std::optional<HelperCommand> match_command(std::string_view command);

}  // namespace helper
