#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace bridge {

// The user's Trash is the freedesktop.org Trash: each Trash folder holds
// `files/` (the trashed items) and `info/` (one NAME.trashinfo per item).

// The home Trash: $XDG_DATA_HOME/Trash when that variable is an absolute path,
// else ~/.local/share/Trash; nothing when the home folder is unknown. It need
// not exist.
std::optional<std::filesystem::path> home_trash_folder();

// Where the volume mounted at `topdir` keeps the Trash of user `uid`, in order
// of preference: `$topdir/.Trash/$uid` when `.Trash` is a real sticky folder (a
// symbolic link or a folder others may clean up is never trusted), then
// `$topdir/.Trash-$uid`. Neither need exist.
std::vector<std::filesystem::path> volume_trash_candidates(const std::filesystem::path& topdir, uid_t uid);

// The name of the info file that describes the item `name` of `files/`.
std::string trash_info_name(const std::string& name);

// An existing Trash folder and the identity it had when it was found: whoever
// empties it checks that identity again on the opened folder, so a folder
// swapped for a link on a shared volume in between is left alone.
struct TrashFolder {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
};

// Every existing Trash folder of the user, each once even when reached twice
// (bind mounts, the home Trash on a mounted volume): the volumes' folders in
// mount-table order, then the home Trash. A volume's folder counts only when it
// is a real folder owned by the user.
std::vector<TrashFolder> user_trash_folders();

}  // namespace bridge
