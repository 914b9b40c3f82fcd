#include "read_ahead.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

namespace ravirov {
namespace {

// More readers than this gained nothing measurable (from 6 on, the walk's own
// thread sets the pace), and each adds to the descriptors the window holds.
constexpr unsigned kMostWalkReaders = 8;
// Folders read but not yet walked, per reader: enough to cover a reader's
// latency when the walk takes folders faster than one reader reads them.
constexpr std::size_t kWindowPerReader = 16;

unsigned usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(CPU_COUNT(&set));
}

// KALVOR_WALK_THREADS as a count, or nothing when it is unset or not a number.
std::optional<unsigned> thread_cap() {
    const char* text = std::getenv("KALVOR_WALK_THREADS");
    if (text == nullptr) return std::nullopt;
    unsigned value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || stop == text) return std::nullopt;
    return value;
}

// Every folder read ahead holds a descriptor: a quarter of the process's
// allowance at most, so the walk's own opens never run short.
std::size_t window_for(unsigned readers) {
    std::size_t window = kWindowPerReader * readers;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        window = std::min<std::size_t>(window, limit.rlim_cur / 4);
    return std::max<std::size_t>(window, 1);
}

// A reader that found the process out of descriptors leaves the folder to the
// walk, which would have opened it with the descriptors the readers hold.
bool lost_to_descriptor_limit(const ReadFolder& folder) {
    return !folder.folder.is_open() && (folder.error == EMFILE || folder.error == ENFILE);
}

}  // namespace

unsigned walk_readers() {
    static const unsigned readers = [] {
        unsigned threads = std::min(usable_processors(), kMostWalkReaders);
        if (const auto cap = thread_cap()) threads = std::min(threads, *cap);
        return threads > 1 ? threads : 0u;
    }();
    return readers;
}

// The threads that read folders for walks: started when a walk first wants
// them, waiting between walks, ended with the process. One lock guards them
// and every walk's read-ahead state.
class WalkReaderPool {
  public:
    // Never destroyed: its threads wait on it until the process ends.
    static WalkReaderPool& shared() {
        static std::mutex creating;
        static WalkReaderPool* pool = nullptr;
        std::lock_guard lock(creating);
        // A forked child has none of its parent's threads: it starts its own.
        if (pool == nullptr || pool->process_ != ::getpid()) pool = new WalkReaderPool;
        return *pool;
    }

    std::mutex& mutex() { return mutex_; }

    // With the lock held: serves `walk` with up to `readers` threads, started
    // now when there are fewer; how many serve it. A thread the system refuses
    // leaves the walk fewer readers.
    unsigned start(ReadAhead& walk, unsigned readers) {
        while (threads_ < readers) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (const std::system_error&) {
                break;
            }
            ++threads_;
        }
        walks_.push_back(&walk);
        return std::min(readers, threads_);
    }

    // With the lock held: no reader looks at `walk` from now on.
    void stop(ReadAhead& walk) { std::erase(walks_, &walk); }

    // With the lock held: wakes up to `count` waiting readers.
    void wake(std::size_t count) {
        for (std::size_t i = 0; i < std::min(count, idle_); ++i) work_.notify_one();
    }

    // With the lock held: a folder record, with the buffers of one used before
    // (by any walk: a walk's readers then seldom allocate).
    ReadAhead::Node& node() {
        if (spare_.empty()) return *nodes_.emplace_back(std::make_unique<ReadAhead::Node>());
        ReadAhead::Node& node = *spare_.back();
        spare_.pop_back();
        return node;
    }

    void keep(ReadAhead::Node& node) { spare_.push_back(&node); }

    // With the lock held: a record that is about to be read gets the buffers of
    // one read before, and gives them back when it is done with. Only the
    // records being read or waiting to be walked hold buffers, however many
    // folders wait to be read.
    void lend_buffers(ReadFolder& folder) {
        if (buffers_.empty()) return;
        ReadBuffers& spare = buffers_.back();
        folder.listing = std::move(spare.listing);
        folder.statuses = std::move(spare.statuses);
        folder.folders = std::move(spare.folders);
        buffers_.pop_back();
    }

    void take_back_buffers(ReadFolder& folder) {
        buffers_.push_back(
            ReadBuffers{std::move(folder.listing), std::move(folder.statuses), std::move(folder.folders)});
        folder.listing = FolderListing();
        folder.statuses.clear();
        folder.folders.clear();
    }

  private:
    WalkReaderPool() = default;

    [[noreturn]] void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ReadAhead* walk = nullptr;
            ReadAhead::Node* node = nullptr;
            // The walk started last first: it runs inside the others' visitors.
            for (auto it = walks_.rbegin(); it != walks_.rend() && node == nullptr; ++it) {
                walk = *it;
                node = walk->claim();
            }
            if (node == nullptr) {
                ++idle_;
                work_.wait(lock);
                --idle_;
                continue;
            }
            lock.unlock();
            walk->read(*node);
            lock.lock();
            walk->publish(*node);
        }
    }

    const pid_t process_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable work_;
    std::vector<ReadAhead*> walks_;
    unsigned threads_ = 0;
    std::size_t idle_ = 0;
    struct ReadBuffers {
        FolderListing listing;
        std::vector<EntryStatus> statuses;
        std::vector<std::uint32_t> folders;
    };

    std::vector<std::unique_ptr<ReadAhead::Node>> nodes_;
    std::vector<ReadAhead::Node*> spare_;
    std::vector<ReadBuffers> buffers_;
};

ReadAhead::ReadAhead(const FolderReading& how, unsigned readers)
    : pool_(WalkReaderPool::shared()), how_(how) {
    std::lock_guard lock(pool_.mutex());
    readers_ = pool_.start(*this, readers);
    window_limit_ = window_for(std::max(readers_, 1u));
}

ReadAhead::~ReadAhead() {
    std::unique_lock lock(pool_.mutex());
    closed_ = true;
    drop_all();
    ready_.wait(lock, [this] { return in_flight_ == 0; });
    pool_.stop(*this);
}

ReadFolder& ReadAhead::root(posix::FolderHandle root) {
    std::unique_lock lock(pool_.mutex());
    Node& node = make_node();
    node.depth = 0;
    node.state = State::reading;
    pool_.lend_buffers(node);
    lock.unlock();
    read_root_folder(node, std::move(root), how_);
    lock.lock();
    node.state = State::handed_out;
    queue_folders(node);
    wake_readers();
    return node;
}

ReadFolder& ReadAhead::child(ReadFolder& parent, std::uint32_t index) {
    std::unique_lock lock(pool_.mutex());
    Node& node = static_cast<Node&>(parent);
    wanted_ = node.key;
    wanted_.push_back(index);
    return take(lock, &node, index);
}

void ReadAhead::queue(const std::string& path, std::uint32_t depth, dev_t device, ino_t inode) {
    std::lock_guard lock(pool_.mutex());
    Node& node = make_node();
    node.key.assign(1, queued_count_++);
    node.path = path;
    node.depth = depth;
    node.device = device;
    node.inode = inode;
    queued_.insert(&node);
    wake_readers();
}

ReadFolder& ReadAhead::next_queued() {
    std::unique_lock lock(pool_.mutex());
    wanted_.assign(1, handed_out_++);
    return take(lock, nullptr, 0);
}

void ReadAhead::release(ReadFolder& folder) {
    std::lock_guard lock(pool_.mutex());
    Node& node = static_cast<Node&>(folder);
    // What was read ahead below a depth-first walk's folder and not walked was passed over.
    if (how_.note_folders) drop_below(node);
    dispose(node);
    wake_readers();
}

ReadAhead::Node* ReadAhead::claim() {
    if (in_flight_ >= readers_) return nullptr;
    return claim_next();
}

ReadAhead::Node* ReadAhead::claim_next() {
    if (closed_ || queued_.empty()) return nullptr;
    Node* next = *queued_.begin();
    if (window_.size() >= window_limit_ && !evict_for(*next)) return nullptr;
    queued_.erase(queued_.begin());
    next->state = State::reading;
    pool_.lend_buffers(*next);
    window_.insert(next);
    ++in_flight_;
    if (next->parent != nullptr) ++next->parent->children_reading;
    return next;
}

void ReadAhead::read(Node& node) {
    if (node.parent == nullptr) return read_folder_again(node, how_);
    const ReadFolder& parent = *node.parent;
    const char* name = parent.listing.c_name(parent.listing.entries()[node.index]);
    read_folder_at(node, parent.folder.fd(), name, how_);
}

void ReadAhead::publish(Node& node) {
    --in_flight_;
    if (Node* parent = node.parent) {
        --parent->children_reading;
        if (parent->released && parent->children_reading == 0) recycle(*parent);
    }
    const bool wanted = node.wanted;
    if (node.dropped) {
        recycle(node);
    } else if (lost_to_descriptor_limit(node)) {
        clear_read_folder(node);
        pool_.take_back_buffers(node);
        node.state = State::left_to_walk;
    } else {
        node.state = State::read;
        queue_folders(node);
    }
    if (wanted || (closed_ && in_flight_ == 0)) ready_.notify_all();
    wake_readers();
}

// The folder the walk wants next comes first in its order: everything before
// it was passed over.
ReadAhead::Node& ReadAhead::take(std::unique_lock<std::mutex>& lock, Node* parent, std::uint32_t index) {
    drop_before(wanted_);
    Node* node = nullptr;
    if (!window_.empty() && (*window_.begin())->key == wanted_) {
        node = *window_.begin();
        node->wanted = true;
        while (node->state == State::reading) {
            // Rather than wait, read the next folder no reader has taken.
            if (Node* other = claim_next()) {
                lock.unlock();
                read(*other);
                lock.lock();
                publish(*other);
            } else {
                ready_.wait(lock);
            }
        }
        node->wanted = false;
        window_.erase(node);
        wake_readers();
        if (node->state == State::left_to_walk) read_here(lock, *node);
    } else if (!queued_.empty() && (*queued_.begin())->key == wanted_) {
        node = *queued_.begin();
        queued_.erase(queued_.begin());
        read_here(lock, *node);
    } else {
        // An entry the listing did not tell to be a folder.
        node = &make_node();
        node->key = wanted_;
        node->parent = parent;
        node->index = index;
        node->depth = parent->depth + 1;
        read_here(lock, *node);
    }
    node->state = State::handed_out;
    return *node;
}

void ReadAhead::read_here(std::unique_lock<std::mutex>& lock, Node& node) {
    node.state = State::reading;
    pool_.lend_buffers(node);
    lock.unlock();
    read(node);
    lock.lock();
    queue_folders(node);
    wake_readers();
}

// Keeps the window to the folders nearest the walk: the last one read gives
// its place to `next` and waits to be read again.
bool ReadAhead::evict_for(const Node& next) {
    Node* last = *window_.rbegin();
    if (last->state != State::read || !(next.key < last->key)) return false;
    window_.erase(last);
    // Its folders come after it, so none is in the window: all still wait.
    drop_below(*last);
    clear_read_folder(*last);
    pool_.take_back_buffers(*last);
    last->state = State::queued;
    queued_.insert(last);
    return true;
}

void ReadAhead::queue_folders(Node& node) {
    for (const std::uint32_t index : node.folders) {
        Node& child = make_node();
        child.key = node.key;
        child.key.push_back(index);
        child.parent = &node;
        child.index = index;
        child.depth = node.depth + 1;
        queued_.insert(&child);
    }
}

void ReadAhead::drop_all() {
    while (!queued_.empty()) {
        Node* node = *queued_.begin();
        queued_.erase(queued_.begin());
        recycle(*node);
    }
    while (!window_.empty()) {
        Node* node = *window_.begin();
        window_.erase(window_.begin());
        drop(*node);
    }
}

void ReadAhead::drop_before(const Key& key) {
    while (!queued_.empty() && (*queued_.begin())->key < key) {
        Node* node = *queued_.begin();
        queued_.erase(queued_.begin());
        recycle(*node);
    }
    while (!window_.empty() && (*window_.begin())->key < key) {
        Node* node = *window_.begin();
        window_.erase(window_.begin());
        drop(*node);
    }
}

void ReadAhead::drop_below(const Node& node) {
    const auto below = [&node](const Node* other) {
        return other->key.size() > node.key.size() &&
               std::equal(node.key.begin(), node.key.end(), other->key.begin());
    };
    for (auto it = queued_.upper_bound(node.key); it != queued_.end() && below(*it);) {
        Node* other = *it;
        it = queued_.erase(it);
        recycle(*other);
    }
    for (auto it = window_.upper_bound(node.key); it != window_.end() && below(*it);) {
        Node* other = *it;
        it = window_.erase(it);
        drop(*other);
    }
}

void ReadAhead::drop(Node& node) {
    if (node.state == State::reading) {
        node.dropped = true;
        return;
    }
    dispose(node);
}

// A folder's descriptor stays open while a reader opens one of its folders from it.
void ReadAhead::dispose(Node& node) {
    if (node.children_reading > 0) {
        node.released = true;
        return;
    }
    recycle(node);
}

void ReadAhead::recycle(Node& node) {
    clear_read_folder(node);
    if (node.listing.holds_buffers()) pool_.take_back_buffers(node);
    node.key.clear();
    node.state = State::queued;
    node.parent = nullptr;
    node.children_reading = 0;
    node.dropped = false;
    node.released = false;
    node.wanted = false;
    pool_.keep(node);
}

ReadAhead::Node& ReadAhead::make_node() { return pool_.node(); }

// Readers that found the window full wait until half of it is free again, so
// that each wakes for a run of folders rather than for each one.
void ReadAhead::wake_readers() {
    if (queued_.empty() || in_flight_ >= readers_ || window_.size() > window_limit_ / 2) return;
    pool_.wake(std::min(
        {queued_.size(), window_limit_ - window_.size(), static_cast<std::size_t>(readers_ - in_flight_)}));
}

}  // namespace ravirov
