#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace ravirov {

// The absolute path with every symbolic link and "." or ".." resolved; nothing
// when the path does not exist or cannot be resolved.
std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// True when the path leads to a directory (symbolic links followed).
bool is_existing_directory(const std::filesystem::path& path);

// The canonical roots a scan has walked: a root that is a link to another
// root (or names it twice) is walked once, so no file is counted twice.
class WalkedRoots {
  public:
    // True the first time this canonical root is seen.
    bool first_time(const std::filesystem::path& canonical) {
        return seen_.insert(canonical.native()).second;
    }

  private:
    std::set<std::string> seen_;
};

}  // namespace ravirov
