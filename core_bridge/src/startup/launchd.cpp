/*
 * Names the user's launchd domain and runs launchctl on job files. One domain lookup asks the `id`
 * tool and can fail, the other asks the process itself and cannot.
 */
#include "startup/launchd.h"

#include <unistd.h>

#include <algorithm>

#include "platform/system_path.h"
#include "ravirov_core/white_space.h"

namespace bridge {

std::optional<std::string> current_gui_domain() {
    const auto output = command_text(system_path("/usr/bin/id"), {"-u"});
    if (!output) return std::nullopt;
    // The tool ends its output with a line feed: "501\n" is trimmed to "501" and gives "gui/501".
    // Emptiness needs its own test because all_of holds for empty text.
    const auto id = ravirov::trim_white_space(*output);
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return "gui/" + std::string(id);
}

std::string own_gui_domain() { return "gui/" + std::to_string(::getuid()); }

std::variant<CommandOutput, int> run_launchctl(const std::string& word, const std::string& domain,
                                               const std::filesystem::path& job_file) {
    return command_outcome(
        PreparedCommand{system_path("/bin/launchctl"), {word, domain, job_file.string()}});
}

void boot_out(const std::string& domain, const std::filesystem::path& job_file) {
    (void)run_launchctl("bootout", domain, job_file);
}

}  // namespace bridge
