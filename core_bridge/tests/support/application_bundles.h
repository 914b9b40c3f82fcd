#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bridge_test {

enum class PlistFormat { xml, binary };

// Writes FOLDER/BUNDLE_NAME/Contents/Info.plist (a dictionary of the given
// string values) with libplist, and gives the bundle folder.
std::filesystem::path write_bundle(const std::filesystem::path& folder, const std::string& bundle_name,
                                   const std::map<std::string, std::string>& values,
                                   PlistFormat format = PlistFormat::xml);

// Writes FOLDER/BUNDLE_NAME/Contents/Info.plist holding the property list of
// the XML text `plist_xml` in the given form (libplist converts it), and gives
// the bundle folder.
std::filesystem::path write_bundle_plist(const std::filesystem::path& folder, const std::string& bundle_name,
                                         const std::string& plist_xml, PlistFormat format);

// A binary property list of the given objects, each already encoded (with
// references of `reference_size` bytes), object 0 the root; offsets take four
// bytes. For lists libplist's own writer cannot make.
std::string binary_plist(const std::vector<std::string>& objects, std::size_t reference_size);

// The number as `width` big-endian bytes.
std::string big_endian_bytes(std::uint64_t value, std::size_t width);

// The objects of a binary property list of arrays nested `levels` deep: each
// refers to the next by a four-byte number, the last holds nothing.
std::vector<std::string> nested_array_objects(std::size_t levels);

// A property list of arrays nested `levels` deep in the given form, deeper
// than libplist's own writer could write.
std::string nested_arrays_plist(std::size_t levels, PlistFormat format);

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
