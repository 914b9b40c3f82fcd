#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

// A property list file (XML or binary) read once; top-level values are then
// looked up without reading the file again.
class PropertyList {
  public:
    // An unreadable or malformed file, one whose top level is not a dictionary,
    // or a path that is not valid UTF-8, gives a list without values.
    static PropertyList read(const std::filesystem::path& path);

    // One top-level value as `plutil -extract KEY raw` prints it, trimmed of
    // white space: nothing for a dictionary, an array, an absent key or an
    // empty result.
    std::optional<std::string> value(std::string_view key) const;

  private:
    struct Release {
        void operator()(void* root) const;
    };
    std::unique_ptr<void, Release> root_;
};

// One top-level value of the property list at `path`, read as above.
std::optional<std::string> plist_value(const std::filesystem::path& path, std::string_view key);

// The bundle's Contents/Info.plist.
std::filesystem::path info_plist_path(const std::filesystem::path& bundle);

}  // namespace bridge
