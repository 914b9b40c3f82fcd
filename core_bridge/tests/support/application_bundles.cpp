/*
 * Makes the files the tests need in place of real application bundles and macOS tools. Ordinary
 * property lists go through libplist, then write_info_plist and write_bytes; deeply nested ones
 * are put together byte by byte or as plain XML text. ScopedVariable changes the environment for
 * one scope.
 */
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

namespace {

// libplist allocates the buffer and the caller frees it. It is copied by length, because a binary
// list can contain zero bytes.
std::string plist_bytes(plist_t root, PlistFormat format) {
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::binary) {
        plist_to_bin(root, &bytes, &length);
    } else {
        plist_to_xml(root, &bytes, &length);
    }
    if (bytes == nullptr) throw std::runtime_error("libplist wrote nothing");
    const std::string content(bytes, length);
    std::free(bytes);
    return content;
}

// Takes over `root` and frees it once its bytes are made, so callers must not use it afterwards.
fs::path write_info_plist(const fs::path& folder, const std::string& bundle_name, plist_t root,
                          PlistFormat format) {
    const auto content = plist_bytes(root, format);
    plist_free(root);
    const auto bundle = folder / bundle_name;
    write_bytes(bundle / "Contents" / "Info.plist", content);
    return bundle;
}

}  // namespace

fs::path write_bundle(const fs::path& folder, const std::string& bundle_name,
                      const std::map<std::string, std::string>& values, PlistFormat format) {
    plist_t dictionary = plist_new_dict();
    // The dictionary owns the string nodes put into it, so the one plist_free in write_info_plist
    // releases them too.
    for (const auto& [key, value] : values)
        plist_dict_set_item(dictionary, key.c_str(), plist_new_string(value.c_str()));
    return write_info_plist(folder, bundle_name, dictionary, format);
}

fs::path write_bundle_plist(const fs::path& folder, const std::string& bundle_name,
                            const std::string& plist_xml, PlistFormat format) {
    plist_t root = nullptr;
    plist_from_xml(plist_xml.data(), static_cast<uint32_t>(plist_xml.size()), &root);
    if (root == nullptr) throw std::runtime_error("not a property list: " + plist_xml);
    return write_info_plist(folder, bundle_name, root, format);
}

// Fills from the last byte backwards: 258 in 4 bytes gives 00 00 01 02. A value too large for
// `width` loses its high bytes.
std::string big_endian_bytes(std::uint64_t value, std::size_t width) {
    std::string bytes(width, '\0');
    for (std::size_t i = width; i-- > 0; value >>= 8) bytes[i] = static_cast<char>(value & 0xFF);
    return bytes;
}

// The header takes 8 bytes, so object 0 starts at offset 8. With objects of 5 and 1 bytes the
// offsets are 8 and 13 and the offset table starts at 14; the 32-byte trailer comes last.
std::string binary_plist(const std::vector<std::string>& objects, std::size_t reference_size) {
    std::string bytes = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += big_endian_bytes(bytes.size(), 4);
        bytes += object;
    }
    const auto table = bytes.size();
    bytes += offsets;
    bytes += std::string(6, '\0') + '\x04' + static_cast<char>(reference_size);
    bytes += big_endian_bytes(objects.size(), 8) + big_endian_bytes(0, 8) + big_endian_bytes(table, 8);
    return bytes;
}

// For 3 levels: object 0 refers to 1, object 1 to 2, and object 2 is empty. 0 levels still gives
// one empty array.
std::vector<std::string> nested_array_objects(std::size_t levels) {
    std::vector<std::string> objects;
    for (std::size_t i = 1; i < levels; ++i) objects.push_back("\xA1" + big_endian_bytes(i, 4));
    objects.push_back("\xA0");
    return objects;
}

std::string nested_arrays_plist(std::size_t levels, PlistFormat format) {
    if (format == PlistFormat::binary) return binary_plist(nested_array_objects(levels), 4);
    std::string text = "<plist version=\"1.0\">";
    for (std::size_t i = 0; i < levels; ++i) text += "<array>";
    for (std::size_t i = 0; i < levels; ++i) text += "</array>";
    return text + "</plist>";
}

void write_fixture_tool(const fs::path& system_root, const std::string& macos_path,
                        const std::string& script_body) {
    // relative_path drops the leading slash; joining an absolute path would replace system_root
    // altogether.
    const auto path = system_root / fs::path(macos_path).relative_path();
    write_bytes(path, "#!/bin/sh\n" + script_body + "\n");
    fs::permissions(path, fs::perms::owner_all);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
    // The value is copied before setenv can change it, and had_value_ keeps a variable set to
    // nothing apart from one not set.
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
