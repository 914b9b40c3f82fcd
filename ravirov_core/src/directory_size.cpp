#include "ravirov_core/directory_size.h"

#include <fcntl.h>

#include "ravirov_core/walk.h"

namespace ravirov {

std::uint64_t bounded_directory_size(const std::filesystem::path& directory, std::uint64_t entry_budget) {
    // Only the starting path may be reached through a link; folders found below never are.
    auto root = posix::folder_from_descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) return 0;
    Walk walk;
    walk.entry_budget = entry_budget;
    walk.readers = walk_readers();
    return measure_tree(walk, std::move(root), directory.native()).bytes;
}

}  // namespace ravirov
