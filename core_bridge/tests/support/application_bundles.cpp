#include "application_bundles.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bridge_test {
namespace fs = std::filesystem;

void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

fs::path write_bundle(const fs::path& folder, const std::string& bundle_name,
                      const std::map<std::string, std::string>& values, PlistFormat format) {
    plist_t dictionary = plist_new_dict();
    for (const auto& [key, value] : values)
        plist_dict_set_item(dictionary, key.c_str(), plist_new_string(value.c_str()));
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::binary) {
        plist_to_bin(dictionary, &bytes, &length);
    } else {
        plist_to_xml(dictionary, &bytes, &length);
    }
    const std::string content(bytes, length);
    std::free(bytes);
    plist_free(dictionary);
    const auto bundle = folder / bundle_name;
    write_bytes(bundle / "Contents" / "Info.plist", content);
    return bundle;
}

void write_fixture_tool(const fs::path& system_root, const std::string& macos_path,
                        const std::string& script_body) {
    const auto path = system_root / fs::path(macos_path).relative_path();
    write_bytes(path, "#!/bin/sh\n" + script_body + "\n");
    fs::permissions(path, fs::perms::owner_all);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* saved = std::getenv(name)) {
        had_value_ = true;
        saved_ = saved;
    }
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedVariable::~ScopedVariable() {
    if (had_value_) {
        ::setenv(name_.c_str(), saved_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace bridge_test
