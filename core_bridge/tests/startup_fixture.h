#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge_runner.h"

namespace bridge_test {

// A temporary home with its LaunchAgents folder and a test system root with
// the system's LaunchAgents and LaunchDaemons; requests run in process.
class StartupFixture {
  public:
    StartupFixture();

    TempHome temp;
    std::filesystem::path root = temp.root() / "system";
    std::filesystem::path user_agents = temp.home() / "Library/LaunchAgents";
    std::filesystem::path system_agents = root / "Library/LaunchAgents";
    std::filesystem::path system_daemons = root / "Library/LaunchDaemons";
    std::map<std::string, std::string> environment;

    BridgeRun bridge(const std::vector<std::string>& args) const;
    // The answer of a request that must succeed.
    nlohmann::ordered_json answer(const std::vector<std::string>& args) const;
    // The listed item at this path; a null value when none is.
    nlohmann::ordered_json listed(const std::filesystem::path& path) const;

    std::filesystem::path job(const std::filesystem::path& folder, const std::string& name) const;
    // The digest the listing gives a path.
    static std::string id_of(const std::filesystem::path& path);
    // A fixture tool that appends its arguments, one line per run, to `log`.
    void logging_tool(const std::string& macos_path, const std::filesystem::path& log,
                      const std::string& then = "exit 0") const;
};

// The code of an error answer, and the check that it is one.
std::string error_code(const BridgeRun& run);
std::string error_message(const BridgeRun& run);

std::string read_text(const std::filesystem::path& path);

}  // namespace bridge_test
