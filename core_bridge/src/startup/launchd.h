#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/command_runner.h"

namespace bridge {

// "gui/" and the user's numeric id as `id -u` prints it; nothing when the tool
// fails or prints anything but a decimal number (the domain goes unquoted into
// the administrator's shell line).
std::optional<std::string> current_gui_domain();

// "gui/" and this process's real user id. A program started from the desktop
// has no UID variable, so the environment cannot be asked.
std::string own_gui_domain();

// Runs launchctl with the word, the domain and the job file, waiting for it;
// the run's output, or the errno when it could not be started. launchctl is
// the one of the system folder, never one a PATH entry chooses.
std::variant<CommandOutput, int> run_launchctl(const std::string& word, const std::string& domain,
                                               const std::filesystem::path& job_file);

// Unloads the job; whether that worked changes nothing for the caller.
void boot_out(const std::string& domain, const std::filesystem::path& job_file);

}  // namespace bridge
