#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace bridge {

// A huge Trash must not stall a monitor reading: each folder's walk visits at
// most this many entries (folders included) and undercounts past it.
inline constexpr std::size_t kTrashWalkEntryCap = 200000;

// The sizes of every non-folder entry below the Trash folder's `files/`,
// without following symbolic links; unreadable entries add nothing.
std::uint64_t trash_folder_size(const std::filesystem::path& trash_folder,
                                std::size_t entry_cap = kTrashWalkEntryCap);

// The size of the user's whole Trash: every folder of `user_trash_folders`.
std::uint64_t user_trash_size();

}  // namespace bridge
