#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bridge_runner.h"

// Installed applications and macOS tools for the update commands, in a
// temporary home with a test system root.
namespace app_updates_test {

inline constexpr const char* kTeam = "AB12CD34EF";

// A temporary home whose system root holds the fixture tools and /Applications.
class UpdateSystem {
  public:
    bridge_test::TempHome temp;
    std::filesystem::path root = temp.root() / "system";

    std::filesystem::path system_applications() const { return root / "Applications"; }
    std::filesystem::path home_applications() const { return temp.home() / "Applications"; }

    // The bridge with the system root and any further variables.
    bridge_test::BridgeRun bridge(const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& extra = {}) const;

    // codesign, spctl and lipo that call every bundle signed by kTeam,
    // notarized and universal; a bundle path containing `slow` takes a second to verify.
    void write_signature_tools(const std::string& slow = "") const;

    // A bundle with these Info.plist values (CFBundleName, CFBundleIdentifier and
    // CFBundleShortVersionString filled in from the name and version unless given).
    std::filesystem::path write_app(const std::filesystem::path& folder, const std::string& name,
                                    const std::string& version,
                                    std::map<std::string, std::string> values = {}) const;
};

}  // namespace app_updates_test
