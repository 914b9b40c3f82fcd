#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "walk_folders.h"

namespace ravirov {

class WalkReaderPool;

// Folders read ahead of a walk by the process's walk readers. Each folder has
// its place in the walk's order: the path of entry indices from the root for a
// depth-first walk, the queue position for a breadth-first one. The readers
// take the first folder not yet read and keep at most a window of folders read
// but not yet handed out; a folder found ahead of the window's last one makes
// that one be read again later. A depth-first walk is read ahead as if it
// entered every folder its listings and depth limit let it: what the walk
// passes over is dropped with everything below it. A folder the walk wants
// before a reader has taken it is read on the walk's own thread.
class ReadAhead final : public WalkFolders {
  public:
    ReadAhead(const FolderReading& how, unsigned readers);
    // Drops what was read ahead and waits until no reader reads for this walk.
    ~ReadAhead() override;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    ReadFolder& root(posix::FolderHandle root) override;
    ReadFolder& child(ReadFolder& parent, std::uint32_t index) override;
    void queue(const std::string& path, std::uint32_t depth, dev_t device, ino_t inode) override;
    bool has_queued() const override { return handed_out_ < queued_count_; }
    ReadFolder& next_queued() override;
    void release(ReadFolder& folder) override;

  private:
    friend class WalkReaderPool;
    using Key = std::vector<std::uint32_t>;
    enum class State { queued, reading, read, left_to_walk, handed_out };

    struct Node : ReadFolder {
        Key key;
        State state = State::queued;
        Node* parent = nullptr;  // opened from its descriptor; none: reopened by path
        std::uint32_t index = 0;
        unsigned children_reading = 0;
        bool dropped = false;   // passed over while a reader read it
        bool released = false;  // released while its children were still being opened
        bool wanted = false;    // the walk waits for it
    };

    struct KeyOrder {
        using is_transparent = void;
        bool operator()(const Node* a, const Node* b) const { return a->key < b->key; }
        bool operator()(const Node* a, const Key& b) const { return a->key < b; }
        bool operator()(const Key& a, const Node* b) const { return a < b->key; }
    };
    using Nodes = std::set<Node*, KeyOrder>;

    // Called by the pool's readers, the pool's lock held except for read().
    Node* claim();
    // The next folder for the walk's own thread to read while it would wait.
    Node* claim_next();
    void read(Node& node);
    void publish(Node& node);

    // The rest is called with the pool's lock held.
    Node& take(std::unique_lock<std::mutex>& lock, Node* parent, std::uint32_t index);
    void read_here(std::unique_lock<std::mutex>& lock, Node& node);
    bool evict_for(const Node& next);
    void queue_folders(Node& node);
    void drop_all();
    void drop_before(const Key& key);
    void drop_below(const Node& node);
    void drop(Node& node);
    void dispose(Node& node);
    void recycle(Node& node);
    Node& make_node();
    void wake_readers();

    WalkReaderPool& pool_;
    const FolderReading how_;
    unsigned readers_ = 0;
    std::size_t window_limit_ = 0;
    Nodes queued_;  // not yet taken by a reader
    Nodes window_;  // being read or read, not yet handed out
    unsigned in_flight_ = 0;
    bool closed_ = false;
    std::condition_variable ready_;
    Key wanted_;
    // Breadth-first walks: positions of the queue.
    std::uint32_t queued_count_ = 0;
    std::uint32_t handed_out_ = 0;
};

}  // namespace ravirov
