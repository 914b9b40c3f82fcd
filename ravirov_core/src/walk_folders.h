#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "read_folder.h"

namespace ravirov {

// Where a walk gets its folders from. A folder is the walk's from the call
// that hands it out until release().
class WalkFolders {
  public:
    virtual ~WalkFolders() = default;

    // The root, already open.
    virtual ReadFolder& root(posix::FolderHandle root) = 0;
    // Depth-first: the entry `index` of the listed folder `parent`, opened from
    // the parent's descriptor.
    virtual ReadFolder& child(ReadFolder& parent, std::uint32_t index) = 0;
    // Breadth-first: a folder waits as its path, to be reopened when its turn
    // comes (first queued, first handed out) and checked to be the same folder.
    virtual void queue(const std::string& path, std::uint32_t depth, dev_t device, ino_t inode) = 0;
    virtual bool has_queued() const = 0;
    virtual ReadFolder& next_queued() = 0;
    // The walk is done with the folder.
    virtual void release(ReadFolder& folder) = 0;
};

// Every folder read on the calling thread when the walk gets to it; the
// buffers of released folders are reused.
class FoldersReadInTurn final : public WalkFolders {
  public:
    explicit FoldersReadInTurn(const FolderReading& how) : how_(how) {}

    ReadFolder& root(posix::FolderHandle root) override;
    ReadFolder& child(ReadFolder& parent, std::uint32_t index) override;
    void queue(const std::string& path, std::uint32_t depth, dev_t device, ino_t inode) override;
    bool has_queued() const override { return !queued_.empty(); }
    ReadFolder& next_queued() override;
    void release(ReadFolder& folder) override;

  private:
    struct Pending {
        std::string path;
        std::uint32_t depth;
        dev_t device;
        ino_t inode;
    };

    ReadFolder& spare();

    const FolderReading how_;
    std::deque<Pending> queued_;
    std::vector<std::unique_ptr<ReadFolder>> owned_;
    std::vector<ReadFolder*> spare_;
};

}  // namespace ravirov
