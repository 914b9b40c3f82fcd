#include "ravirov_core/directory_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "folder_listing.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/saturating.h"

namespace ravirov {

std::uint64_t bounded_directory_size(const std::filesystem::path& directory, std::uint64_t entry_budget) {
    if (!is_existing_directory(directory)) return 0;
    std::vector<std::string> stack{directory.string()};
    std::uint64_t total = 0;
    std::uint64_t visited = 0;
    bool first = true;
    while (!stack.empty()) {
        const std::string folder_path = std::move(stack.back());
        stack.pop_back();
        // Only the starting path may be reached through a link; folders found below never are.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (first ? 0 : O_NOFOLLOW);
        first = false;
        const auto dir = posix::folder_from_descriptor(::open(folder_path.c_str(), flags));
        if (!dir) continue;
        const int fd = ::dirfd(dir.get());
        bool failed = false;
        while (dirent* entry = next_entry(dir.get(), failed)) {
            if (visited >= entry_budget) return total;
            ++visited;
            struct stat info {};
            if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(info.st_mode)) {
                stack.push_back(folder_path + "/" + entry->d_name);
            } else if (S_ISREG(info.st_mode)) {
                total = saturating_add(total, static_cast<std::uint64_t>(info.st_size));
            }
        }
    }
    return total;
}

}  // namespace ravirov
