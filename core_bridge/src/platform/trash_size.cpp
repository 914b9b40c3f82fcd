#include "platform/trash_size.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/trash_folders.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/walk.h"

namespace bridge {
namespace {

// Adds the length of every entry that is not a folder, links included: a link
// held in the Trash takes its own room, not its target's.
class TrashSizes final : public ravirov::WalkVisitor {
  public:
    ravirov::WalkStep entry(ravirov::WalkEntry& entry) override {
        if (entry.type() == DT_DIR) return ravirov::WalkStep::enter;
        const struct stat* status = entry.status();
        if (status == nullptr) return ravirov::WalkStep::next;
        if (S_ISDIR(status->st_mode)) return ravirov::WalkStep::enter;
        total = ravirov::saturating_add(total, static_cast<std::uint64_t>(status->st_size));
        return ravirov::WalkStep::next;
    }

    std::uint64_t total = 0;
};

}  // namespace

std::uint64_t trash_folder_size(const std::filesystem::path& trash_folder, std::size_t entry_cap) {
    const auto files = trash_folder / "files";
    auto folder = posix::open_folder(files.c_str());
    if (!folder) return 0;
    ravirov::Walk walk;
    walk.entry_budget = entry_cap;
    TrashSizes sizes;
    ravirov::walk_tree(walk, std::move(folder), files.native(), sizes);
    return sizes.total;
}

std::uint64_t user_trash_size() {
    std::uint64_t total = 0;
    for (const auto& folder : user_trash_folders())
        total = ravirov::saturating_add(total, trash_folder_size(folder.path));
    return total;
}

}  // namespace bridge
