#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace bridge_test {

enum class PlistFormat { xml, binary };

// Writes FOLDER/BUNDLE_NAME/Contents/Info.plist (a dictionary of the given
// string values) with libplist, and gives the bundle folder.
std::filesystem::path write_bundle(const std::filesystem::path& folder, const std::string& bundle_name,
                                   const std::map<std::string, std::string>& values,
                                   PlistFormat format = PlistFormat::xml);

// Writes an executable shell script at the macOS tool path below a test system
// root (a fixture tool the bridge runs in place of the macOS one).
void write_fixture_tool(const std::filesystem::path& system_root, const std::string& macos_path,
                        const std::string& script_body);

// Writes a file with the given bytes, creating its folders.
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

// Sets (or, with nothing, removes) an environment variable of this process
// until the end of the scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    std::string name_;
    bool had_value_ = false;
    std::string saved_;
};

}  // namespace bridge_test
