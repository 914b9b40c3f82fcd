#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The parameterised commands of the allowlist: a fixed prefix followed by
// fields with strict rules. Each validator takes the whole command text and
// yields its fields, which view into that text, or nothing when it does not match.
namespace helper {

enum class Destination { trash, permanent };

struct OtherUserCleanup {
    std::string_view digest;
    Destination destination = Destination::trash;
};

// Every profile, or the listed indices (distinct, at most 499) in the order given.
struct ProfileSelection {
    bool all_profiles = true;
    std::vector<std::uint16_t> indices;
};

struct TerminalProfilesCleanup {
    std::string_view digest;
    ProfileSelection selection;
    Destination destination = Destination::trash;
};

struct ServiceRegistration {
    std::string_view application_id;
    std::string_view service_name;
    std::string_view image_digest;
};

struct UninstallRegistration {
    std::string_view application_id;
    unsigned view = 64;  // 32 or 64
    std::string_view subkey;
};

struct MachineStartup {
    bool enabled = false;
    std::string_view path;
};

// "execute_other_user_caches:<digest>:trash|permanent"
std::optional<OtherUserCleanup> other_user_cleanup_execution(std::string_view command);

// "execute_terminal_profiles:<digest>[:<selection>]:trash|permanent"
std::optional<TerminalProfilesCleanup> terminal_profiles_cleanup_execution(std::string_view command);

// "execute_onec_server_cache:<digest>"
std::optional<std::string_view> onec_server_cache_execution(std::string_view command);

// "restore_to_point:<sequence 1 to 4294967295>"
bool restore_point_sequence(std::string_view command);

// "cleanup_msi_registration:<32 lower-case hex digits>"
std::optional<std::string_view> msi_cleanup_product(std::string_view command);

// "cleanup_service_registration:<application-id>:<service-name>:<image-digest>"
std::optional<ServiceRegistration> service_registration_command(std::string_view command);

// "cleanup_uninstall_registration:<application-id>:32|64:<subkey>"
std::optional<UninstallRegistration> uninstall_registration_command(std::string_view command);

// "cleanup_uninstall_registrations:" then 1 to 25 entries of the single form's
// fields joined by '|', each for a different application id.
std::optional<std::vector<UninstallRegistration>> uninstall_registrations_command(std::string_view command);

// "set-startup-admin:true|false:<registry path of a machine Run or RunOnce value>"
std::optional<MachineStartup> machine_startup_command(std::string_view command);

}  // namespace helper
