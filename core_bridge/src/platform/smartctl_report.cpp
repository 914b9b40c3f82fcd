/*
 * Tries a fixed list of smartctl locations in order and returns the first output that parses as
 * JSON, so a copy that is absent, gives no output or prints something else passes the turn to the
 * next.
 */
#include "platform/smartctl_report.h"

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/command_runner.h"
#include "platform/system_path.h"

namespace bridge {

std::optional<nlohmann::json> smartctl_report(const std::string& identifier) {
    static constexpr std::array<std::string_view, 5> kSmartctlPaths = {
        "/opt/homebrew/sbin/smartctl", "/opt/homebrew/bin/smartctl", "/usr/local/sbin/smartctl",
        "/usr/local/bin/smartctl", "/usr/sbin/smartctl"};
    for (auto fixed : kSmartctlPaths) {
        const auto program = system_path(fixed);
        std::error_code error;
        if (!std::filesystem::is_regular_file(program, error)) continue;
        auto output = command_output(PreparedCommand{program, {"-a", "-j", "/dev/" + identifier}});
        if (!output) continue;
        // With exceptions turned off, bad text gives a discarded value, which the next line tests,
        // instead of a throw.
        auto report = nlohmann::json::parse(output->out, nullptr, false);
        if (!report.is_discarded()) return report;
    }
    return std::nullopt;
}

}  // namespace bridge
