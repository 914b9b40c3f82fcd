/*
 * Builds the fixtures for the update tests: shell scripts standing in for the macOS signature
 * tools, application bundles, and bridge runs pointed at the test system root. The scripts and
 * bundles must be written before bridge() is called to be seen by that run.
 */
#include "update_fixtures.h"

#include "application_bundles.h"

namespace app_updates_test {
namespace fs = std::filesystem;

bridge_test::BridgeRun UpdateSystem::bridge(const std::vector<std::string>& args,
                                            const std::map<std::string, std::string>& extra) const {
    auto environment = extra;
    // emplace leaves an existing key alone, so a caller's own value for the system root wins.
    environment.emplace("KALVOR_TEST_SYSTEM_ROOT", root.string());
    return bridge_test::run_bridge(temp, args, environment);
}

void UpdateSystem::write_signature_tools(const std::string& slow) const {
    // The loop leaves the last argument, the bundle path, in $last.
    std::string codesign = "last=; for a in \"$@\"; do last=$a; done\n";
    if (!slow.empty()) codesign += "case \"$last\" in *" + slow + "*) sleep 1;; esac\n";
    codesign +=
        "if [ \"$1\" = --verify ]; then exit 0; fi\n"
        "printf 'Executable=%s\\nAuthority=Developer ID Application: Example (" +
        std::string(kTeam) + ")\\nTeamIdentifier=" + kTeam + "\\n' \"$last\" >&2";
    bridge_test::write_fixture_tool(root, "/usr/bin/codesign", codesign);
    bridge_test::write_fixture_tool(root, "/usr/sbin/spctl", "exit 0");
    bridge_test::write_fixture_tool(root, "/usr/bin/lipo",
                                    "echo \"Architectures in the fat file: $2 are: x86_64 arm64\"");
}

fs::path UpdateSystem::write_app(const fs::path& folder, const std::string& name, const std::string& version,
                                 std::map<std::string, std::string> values) const {
    // Values given by the caller win, since emplace adds only absent keys.
    values.emplace("CFBundleName", name);
    values.emplace("CFBundleIdentifier", "com.example." + name);
    values.emplace("CFBundleShortVersionString", version);
    return bridge_test::write_bundle(folder, name + ".app", values);
}

}  // namespace app_updates_test
