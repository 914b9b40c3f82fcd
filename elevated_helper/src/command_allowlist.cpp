/*
 * Maps a command text to its HelperCommand, or to nothing. Whole-text names are tried first, then
 * the validators of the parameterised forms. Their parsed fields are dropped here, so a caller
 * that needs them has to run the matching validator on the same text again.
 */
#include "command_allowlist.h"

#include <array>
#include <utility>

#include "command_forms.h"

namespace helper {
namespace {

// Keep the count equal to the rows. Too small a count does not compile, but too large a one adds a
// blank pair, and the empty command would then match as create_restore_point, the enum's zero
// value.
constexpr std::array<std::pair<std::string_view, HelperCommand>, 13> kFixedCommands = {{
    {"create_restore_point", HelperCommand::create_restore_point},
    {"read_smart", HelperCommand::read_smart},
    {"run_sfc", HelperCommand::run_sfc},
    {"run_sfc_repair", HelperCommand::run_sfc_repair},
    {"run_dism", HelperCommand::run_dism},
    {"run_dism_scan", HelperCommand::run_dism_scan},
    {"run_dism_repair", HelperCommand::run_dism_repair},
    {"analyze_component_store", HelperCommand::analyze_component_store},
    {"cleanup_component_store", HelperCommand::cleanup_component_store},
    {"analyze_system_drive", HelperCommand::analyze_system_drive},
    {"optimize_system_drive", HelperCommand::optimize_system_drive},
    {"scan_other_user_caches", HelperCommand::scan_other_user_caches},
    {"scan_terminal_profiles", HelperCommand::scan_terminal_profiles},
}};

}  // namespace

std::optional<HelperCommand> match_command(std::string_view command) {
    for (const auto& [text, fixed] : kFixedCommands) {
        if (command == text) return fixed;
    }
    // Each form has its own prefix, so at most one of these can match.
    if (other_user_cleanup_execution(command)) return HelperCommand::other_user_cleanup_execution;
    if (terminal_profiles_cleanup_execution(command))
        return HelperCommand::terminal_profiles_cleanup_execution;
    if (onec_server_cache_execution(command)) return HelperCommand::onec_server_cache_execution;
    if (restore_point_sequence(command)) return HelperCommand::restore_point_sequence;
    if (msi_cleanup_product(command)) return HelperCommand::msi_cleanup_product;
    if (service_registration_command(command)) return HelperCommand::service_registration_command;
    // The colon in each prefix separates this form from the plural one:
    // "cleanup_uninstall_registrations:" has an 's' where this form needs ':'.
    if (uninstall_registration_command(command)) return HelperCommand::uninstall_registration_command;
    if (uninstall_registrations_command(command)) return HelperCommand::uninstall_registrations_command;
    if (machine_startup_command(command)) return HelperCommand::machine_startup_command;
    return std::nullopt;
}

}  // namespace helper
