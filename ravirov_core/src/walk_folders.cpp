/*
 * Hands out folders one at a time, each read on the spot into a reused buffer. The root and child
 * calls take a spare buffer, set its depth and read at once, while queued folders wait as plain
 * records until their turn. A released buffer is cleared and goes back to the spares, so a
 * reference must not be used after release.
 */
#include "walk_folders.h"

namespace ravirov {

ReadFolder& FoldersReadInTurn::root(posix::FolderHandle root) {
    ReadFolder& folder = spare();
    folder.depth = 0;
    read_root_folder(folder, std::move(root), how_);
    return folder;
}

ReadFolder& FoldersReadInTurn::child(ReadFolder& parent, std::uint32_t index) {
    ReadFolder& folder = spare();
    folder.depth = parent.depth + 1;
    const char* name = parent.listing.c_name(parent.listing.entries()[index]);
    read_folder_at(folder, parent.folder.fd(), name, how_);
    return folder;
}

void FoldersReadInTurn::queue(const std::string& path, std::uint32_t depth, dev_t device, ino_t inode) {
    queued_.push_back(Pending{path, depth, device, inode});
}

ReadFolder& FoldersReadInTurn::next_queued() {
    ReadFolder& folder = spare();
    Pending& next = queued_.front();
    // The path is moved out of the front record, so the record is popped only after its last field
    // is read.
    folder.path = std::move(next.path);
    folder.depth = next.depth;
    folder.device = next.device;
    folder.inode = next.inode;
    queued_.pop_front();
    read_folder_again(folder, how_);
    return folder;
}

void FoldersReadInTurn::release(ReadFolder& folder) {
    clear_read_folder(folder);
    spare_.push_back(&folder);
}

ReadFolder& FoldersReadInTurn::spare() {
    // The list holds pointers, so references already handed out stay valid when it grows.
    if (spare_.empty()) return *owned_.emplace_back(std::make_unique<ReadFolder>());
    ReadFolder& folder = *spare_.back();
    spare_.pop_back();
    return folder;
}

}  // namespace ravirov
