#pragma once

#include <string_view>

namespace ravirov {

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

}  // namespace ravirov
