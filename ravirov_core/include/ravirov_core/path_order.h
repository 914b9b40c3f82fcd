#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace ravirov {

// One component of a path as the path order sees it.
struct PathComponent {
    // Kinds in their sort order.
    enum class Kind { root, current, parent, name };
    Kind kind;
    std::string_view name;  // the bytes of a named component; empty for the others
};

// The components of a path: "/" first for an absolute path, a leading "." kept,
// empty and "." segments after the first component dropped, ".." its own kind.
std::vector<PathComponent> path_components(std::string_view path);

// The one order of paths in plans, duplicate groups and volume lists. Paths
// compare component by component: the root "/" first, then ".", then "..",
// then names as unsigned byte strings; a path whose components are a prefix
// of the other's sorts first. Empty segments and "." after the first
// component do not count, so "/a//b/" equals "/a/./b".
// Negative, zero or positive like a three-way comparison.
int compare_paths(std::string_view left, std::string_view right);

// Strict weak order for sorting paths (use a stable sort to keep equal paths in place).
inline bool path_less(std::string_view left, std::string_view right) {
    return compare_paths(left, right) < 0;
}

// Equal component by component: a trailing slash or a doubled separator makes
// no difference, letter case does.
bool path_equal(const std::filesystem::path& left, const std::filesystem::path& right);

// True when some path of the list is equal to `path` in the sense of path_equal.
bool contains_path(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& path);

// True when the components of `prefix` lead the components of `path` (equal included).
bool path_starts_with(std::string_view path, std::string_view prefix);

// Puts the paths in path order (stable) and drops each one equal to the one before it.
void sort_unique_paths(std::vector<std::filesystem::path>& paths);

}  // namespace ravirov
