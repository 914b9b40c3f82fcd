#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "applications/property_list_bounds.h"

namespace bridge {

// A property list file (XML or binary) read once; top-level values are then
// looked up without reading the file again.
class PropertyList {
  public:
    // An unreadable or malformed file, one beyond the property-list bounds
    // (nested too deep, unfolding into too many values), one whose top level is
    // not a dictionary, or a path that is not valid UTF-8, gives a list
    // without values.
    static PropertyList read(const std::filesystem::path& path);
    // The same for the bytes of a property list.
    static PropertyList parse(std::string_view bytes);

    // One top-level value as `plutil -extract KEY raw` prints it, trimmed of
    // white space: nothing for a dictionary, an array, an absent key or an
    // empty result.
    std::optional<std::string> value(std::string_view key) const;

  private:
    PlistRoot root_;
};

// One top-level value of the property list at `path`, read as above.
std::optional<std::string> plist_value(const std::filesystem::path& path, std::string_view key);

// The bundle's Contents/Info.plist.
std::filesystem::path info_plist_path(const std::filesystem::path& bundle);

}  // namespace bridge
