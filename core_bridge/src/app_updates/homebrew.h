#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_updates/model.h"

// Applications installed as Homebrew casks are upgraded by Homebrew itself.
// Homebrew is optional: without it the list is empty and says why.
namespace bridge::macos {

// The outdated casks, or the missing manager with its message.
struct ApplicationUpdateInventory {
    std::string manager;
    bool manager_available = false;
    std::string platform_capability = "macos";
    std::string manager_message;
    std::vector<app_updates::ApplicationUpdateRecord> items;  // sorted by name
};

struct ApplicationUpdateExecution {
    std::string manager;
    std::string package_id;
    std::int32_t exit_code = 0;
    std::string output;
    bool restart_recommended = false;
};

// The Homebrew program: the Apple-silicon place first, then the Intel one.
std::optional<std::filesystem::path> brew_executable();

// The first `limit` acceptable outdated casks in Homebrew's order, then sorted
// by name. Errors: application_update_scan_failed, application_update_response_invalid.
std::variant<ApplicationUpdateInventory, std::string> application_updates(std::uint64_t limit);

// Upgrades the cask of this record id through Homebrew. Errors: those of the
// list, application_update_changed, application_manager_missing,
// application_update_source_not_confirmed, application_update_start_failed,
// application_update_failed:<exit code>.
std::variant<ApplicationUpdateExecution, std::string> execute_application_update(std::string_view id);

// Lets Homebrew refresh its own sources (the manager is then "homebrew").
// The error: application_manager_missing, application_update_sources_refresh_failed.
std::optional<std::string> refresh_application_update_sources();

// A run's captured output as text: standard output, then standard error on a
// line of its own, each trimmed, at most the last 8000 bytes on a character boundary.
std::string update_output(std::string_view out, std::string_view err);

}  // namespace bridge::macos
