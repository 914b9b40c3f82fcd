/*
 * Walks the same folder tree with and without reader threads and expects the visitor to be told
 * the same things in the same order. WalkRecord writes the callbacks down as lines of text,
 * trace_walk pairs those lines with the way the walk ended, and a helper compares traces over a
 * table of limits and orders. Further tests repeat this as an ordinary user and across mount
 * points, and compare the totals of measure_tree. make_tree has to run before the user is switched
 * or anything is mounted, and those changes are undone before the temporary folder goes.
 */
#include "ravirov_core/walk.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::Walk;
using ravirov::WalkEntry;
using ravirov::WalkOrder;
using ravirov::WalkStep;
using ravirov::WalkTraversal;

// Writes down everything a walk tells its visitor. It enters every folder
// except those named "skip*", and refuses the entry after `admitted` ones.
class WalkRecord final : public ravirov::WalkVisitor {
  public:
    explicit WalkRecord(std::uint64_t admitted) : admitted_(admitted) {}

    std::vector<std::string> lines;

  private:
    bool admit() override {
        if (admitted_-- > 0) return true;
        lines.push_back("refused");
        return false;
    }

    void folder_opened(const std::string& path, std::size_t entry_count) override {
        lines.push_back("opened " + path + " " + std::to_string(entry_count));
    }

    WalkStep entry(WalkEntry& entry) override {
        const struct stat* info = entry.status();
        const std::string* path = entry.path();
        std::string line = "entry " + (path != nullptr ? *path : "?") + " type " +
                           std::to_string(entry.type()) + " depth " + std::to_string(entry.depth());
        // An entry whose status cannot be read is noted with its error number and the walk goes
        // on; it is not entered, since its mode is unknown.
        if (info == nullptr) {
            lines.push_back(line + " error " + std::to_string(entry.status_error()));
            return WalkStep::next;
        }
        lines.push_back(line + " mode " + std::to_string(info->st_mode) + " size " +
                        std::to_string(S_ISREG(info->st_mode) ? info->st_size : 0));
        // A skipped folder still leaves its own line; just its contents stay out, even if a reader
        // has already looked ahead into it.
        const bool skipped = entry.name().starts_with("skip");
        return S_ISDIR(info->st_mode) && !skipped ? WalkStep::enter : WalkStep::next;
    }

    WalkStep too_deep(WalkEntry& entry) override {
        lines.push_back("too deep " + std::string(entry.name()));
        return WalkStep::next;
    }

    WalkStep folder_left(int, const char* name, const std::string& path) override {
        lines.push_back("left " + std::string(name) + " " + path);
        return WalkStep::next;
    }

    void unreadable(const ravirov::WalkFailure& failure) override {
        lines.push_back("unreadable " + failure.path + " " + std::to_string(failure.error));
    }

    void other_mount(const std::string& path, int) override { lines.push_back("other mount " + path); }

    std::uint64_t admitted_;
};

// Equality covers the lines in order as well as the end, so callbacks made in another order count
// as a difference.
struct WalkTrace {
    std::vector<std::string> lines;
    ravirov::WalkEnd end;

    friend bool operator==(const WalkTrace&, const WalkTrace&) = default;
};

// The walk is taken by value, so setting the readers does not reach the caller's copy. The root is
// opened anew for each trace, so none starts from a folder that another has already read.
WalkTrace trace_walk(Walk walk, unsigned readers, const fs::path& root, std::uint64_t admitted) {
    walk.readers = readers;
    WalkRecord record(admitted);
    const auto end = ravirov::walk_tree(walk, posix::open_folder(root.c_str()), root.native(), record);
    return WalkTrace{std::move(record.lines), end};
}

// Folders of several shapes: a chain deeper than any read-ahead window, a
// folder wider than one, a folder the visitor passes over, links of every
// kind, a pipe, a folder nobody but root may open and one whose entries
// nobody but root may look at.
void make_tree(const ravirov_test::TempFolder& temp) {
    temp.file("tree/top.txt", 3);
    fs::path chain = "tree/chain";
    for (int level = 0; level < 40; ++level) {
        chain /= "level" + std::to_string(level);
        temp.file(chain / "file", level);
    }
    // Sizes follow from the folder and file numbers, so a status given to the wrong neighbour
    // shows up in the trace: w5/f2 holds 7 bytes, w5/f1 holds 6.
    for (int folder = 0; folder < 70; ++folder) {
        const fs::path wide = "tree/wide/w" + std::to_string(folder);
        for (int file = 0; file < 3; ++file) temp.file(wide / ("f" + std::to_string(file)), folder + file);
        temp.file(wide / "inner" / "g", folder);
    }
    for (int file = 0; file < 20; ++file) temp.file("tree/skip-me/sub/x" + std::to_string(file), file);
    temp.file("tree/after-skip/y", 9);
    fs::create_symlink(temp.path() / "tree/top.txt", temp.path() / "tree/link-to-file");
    fs::create_directory_symlink(temp.path() / "tree/wide", temp.path() / "tree/link-to-folder");
    fs::create_symlink(temp.path() / "tree/missing", temp.path() / "tree/dangling");
    ::mkfifo((temp.path() / "tree/pipe").c_str(), 0600);
    // Filled before the modes change below. With mode 0 the folder cannot be opened at all; with
    // 0644 the other one can be listed, but without search permission reading the status of its
    // entries fails.
    temp.file("tree/locked/secret", 100);
    temp.file("tree/unsearchable/hidden", 100);
    temp.folder("tree/unsearchable/hidden-folder");
    ::chmod((temp.path() / "tree/locked").c_str(), 0);
    ::chmod((temp.path() / "tree/unsearchable").c_str(), 0644);
}

struct WalkCase {
    WalkTraversal traversal;
    WalkOrder order;
    std::uint32_t max_depth;
    std::uint64_t entry_budget;
    std::uint64_t admitted;
};

// The maximum values mean no limit. The tree has more than 500 entries outside skip-me, so the
// smaller budgets and admission counts run out partway through the walk.
const WalkCase kWalkCases[] = {
    {WalkTraversal::depth_first, WalkOrder::native, UINT32_MAX, UINT64_MAX, UINT64_MAX},
    {WalkTraversal::depth_first, WalkOrder::by_name, UINT32_MAX, UINT64_MAX, UINT64_MAX},
    {WalkTraversal::depth_first, WalkOrder::by_name_descending, UINT32_MAX, UINT64_MAX, UINT64_MAX},
    {WalkTraversal::depth_first, WalkOrder::by_name, 3, UINT64_MAX, UINT64_MAX},
    {WalkTraversal::depth_first, WalkOrder::by_name, UINT32_MAX, 1, UINT64_MAX},
    {WalkTraversal::depth_first, WalkOrder::by_name, UINT32_MAX, 57, UINT64_MAX},
    {WalkTraversal::depth_first, WalkOrder::by_name_descending, UINT32_MAX, 333, UINT64_MAX},
    {WalkTraversal::depth_first, WalkOrder::native, UINT32_MAX, UINT64_MAX, 150},
    {WalkTraversal::breadth_first, WalkOrder::native, UINT32_MAX, UINT64_MAX, UINT64_MAX},
    {WalkTraversal::breadth_first, WalkOrder::by_name, UINT32_MAX, UINT64_MAX, UINT64_MAX},
    {WalkTraversal::breadth_first, WalkOrder::by_name, 2, UINT64_MAX, UINT64_MAX},
    {WalkTraversal::breadth_first, WalkOrder::by_name, UINT32_MAX, 240, UINT64_MAX},
    {WalkTraversal::breadth_first, WalkOrder::by_name_descending, UINT32_MAX, UINT64_MAX, 99},
};

// Every case walked with readers gives what the walk without them gives.
void expect_same_walks_with_readers(const fs::path& root, bool one_mount) {
    // Iterates by reference, because the failure message gets the case number from the address of
    // walk_case within the array.
    for (const WalkCase& walk_case : kWalkCases) {
        Walk walk;
        walk.traversal = walk_case.traversal;
        walk.order = walk_case.order;
        walk.max_depth = walk_case.max_depth;
        walk.entry_budget = walk_case.entry_budget;
        walk.one_mount = one_mount;
        // The reference walk has no readers. Two empty traces would also be equal, so the check
        // below first asks for at least two lines.
        const WalkTrace alone = trace_walk(walk, 0, root, walk_case.admitted);
        ASSERT_GE(alone.lines.size(), 2u);
        // Each case is compared eight times, with two settings of status_ahead and four reader
        // counts. Native order relies on the file system listing an unchanged folder the same way
        // again.
        for (const auto status_ahead :
             {ravirov::WalkStatusAhead::files, ravirov::WalkStatusAhead::every_entry}) {
            walk.status_ahead = status_ahead;
            for (const unsigned readers : {1u, 2u, 3u, 8u}) {
                EXPECT_EQ(trace_walk(walk, readers, root, walk_case.admitted), alone)
                    << "readers " << readers << ", case " << (&walk_case - kWalkCases);
            }
        }
    }
}

// Makes the effective user of every thread of the process an ordinary one
// while it lives, so permissions apply to the walk and its readers alike.
class AsOrdinaryUser {
  public:
    // The group goes first, since without user 0 the process may no longer change it. Just the
    // effective ids are set; -1 leaves the real and saved ones as they are, and that is what
    // permits the way back. A process that is not root stays as it is.
    AsOrdinaryUser() : root_(::geteuid() == 0) {
        if (root_ && (::setresgid(-1, 65534, -1) != 0 || ::setresuid(-1, 65534, -1) != 0))
            throw std::runtime_error("cannot become an ordinary user");
    }
    // The user comes back first and with it the right to change the group. A destructor must not
    // throw, and later tests must not run under the wrong user, so failure ends the process.
    ~AsOrdinaryUser() {
        if (root_ && (::setresuid(-1, 0, -1) != 0 || ::setresgid(-1, 0, -1) != 0)) std::abort();
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  private:
    bool root_;
};

TEST(ParallelWalk, FindsWhatTheWalkOnOneThreadFinds) {
    ravirov_test::TempFolder temp;
    make_tree(temp);
    expect_same_walks_with_readers(temp.path() / "tree", false);
}

TEST(ParallelWalk, FindsTheSameUnreadableFoldersAndEntries) {
    ravirov_test::TempFolder temp;
    make_tree(temp);
    // The other user must be able to pass through the temporary folder to reach the tree.
    fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Declared after temp and so destroyed before it, which gives the rights back in time for
    // removing the tree.
    const AsOrdinaryUser ordinary;
    const WalkTrace alone = trace_walk(Walk{}, 0, temp.path() / "tree", UINT64_MAX);
    const auto has = [&alone](const std::string& line) {
        return std::find(alone.lines.begin(), alone.lines.end(), line) != alone.lines.end();
    };
    // These two checks show that the permissions took effect, so the comparison at the end does
    // cover failures. The type is known even without a status, and depth 1 is one folder below the
    // root's own entries.
    ASSERT_TRUE(has("unreadable " + (temp.path() / "tree/locked").string() + " " + std::to_string(EACCES)));
    ASSERT_TRUE(has("entry " + (temp.path() / "tree/unsearchable/hidden").string() + " type " +
                    std::to_string(DT_REG) + " depth 1 error " + std::to_string(EACCES)));
    expect_same_walks_with_readers(temp.path() / "tree", false);
}

// Mount points below the tree: a tmpfs and a bind mount of one of its folders,
// which a walk that stays on the root's mount does not enter.
class MountsBelow {
  public:
    explicit MountsBelow(const fs::path& tree) : memory_(tree / "memory"), bound_(tree / "bound") {
        fs::create_directories(memory_);
        fs::create_directories(bound_);
        // A failed mount leaves the constructor early; mounted_ then holds just what has to be
        // undone, and made() is false.
        if (::mount("tmpfs", memory_.c_str(), "tmpfs", 0, "size=1m") != 0) return;
        mounted_.push_back(memory_);
        if (::mount((tree / "wide/w1").c_str(), bound_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
        mounted_.push_back(bound_);
    }
    ~MountsBelow() {
        for (const auto& point : mounted_) ::umount2(point.c_str(), MNT_DETACH);
    }
    MountsBelow(const MountsBelow&) = delete;
    MountsBelow& operator=(const MountsBelow&) = delete;

    bool made() const { return mounted_.size() == 2; }
    const fs::path& memory() const { return memory_; }

  private:
    fs::path memory_;
    fs::path bound_;
    std::vector<fs::path> mounted_;
};

TEST(ParallelWalk, StopsAtTheSameMountPoints) {
    ravirov_test::TempFolder temp;
    make_tree(temp);
    // Comes after make_tree, because the bind mount needs wide/w1 to exist, and after temp, so
    // that unmounting precedes the removal of the folder.
    const MountsBelow mounts(temp.path() / "tree");
    if (!mounts.made()) GTEST_SKIP() << "mounting below a temporary folder is not allowed here";
    temp.file("tree/memory/held", 10);
    Walk walk;
    walk.one_mount = true;
    const auto lines = trace_walk(walk, 0, temp.path() / "tree", UINT64_MAX).lines;
    const auto opened = [&lines](const fs::path& folder) {
        // The space after the path keeps w1 from matching w10 to w19.
        const std::string line = "opened " + folder.string() + " ";
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.starts_with(line); });
    };
    ASSERT_FALSE(opened(mounts.memory()));
    // The bind mount shows a folder of the same file system, so a device number alone would not
    // set it apart.
    ASSERT_FALSE(opened(temp.path() / "tree/bound"));
    ASSERT_TRUE(opened(temp.path() / "tree/wide/w1"));
    const auto told = [&lines](const fs::path& folder) {
        return std::count(lines.begin(), lines.end(), "other mount " + folder.string());
    };
    ASSERT_EQ(told(mounts.memory()), 1);
    ASSERT_EQ(told(temp.path() / "tree/bound"), 1);
    expect_same_walks_with_readers(temp.path() / "tree", true);
    expect_same_walks_with_readers(temp.path() / "tree", false);
}

TEST(ParallelWalk, MeasuresTheSameTree) {
    ravirov_test::TempFolder temp;
    make_tree(temp);
    for (const std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{100}, UINT64_MAX}) {
        Walk walk;
        walk.entry_budget = budget;
        // With a budget of 100 the order decides which entries are counted, so both measures use
        // the same one.
        walk.order = WalkOrder::by_name_descending;
        const auto root = temp.path() / "tree";
        const auto alone = ravirov::measure_tree(walk, posix::open_folder(root.c_str()), root);
        walk.readers = 4;
        const auto read_ahead = ravirov::measure_tree(walk, posix::open_folder(root.c_str()), root);
        EXPECT_EQ(read_ahead.bytes, alone.bytes);
        EXPECT_EQ(read_ahead.entries, alone.entries);
        EXPECT_EQ(read_ahead.unreadable, alone.unreadable);
        EXPECT_EQ(read_ahead.budget_spent, alone.budget_spent);
    }
}

// A measure that stays on the root's mount counts the folders it left out on
// a mount that keeps files on a disk, not those on one in memory.
TEST(ParallelWalk, MeasuresTheSameMountsLeftOut) {
    ravirov_test::TempFolder temp;
    make_tree(temp);
    const MountsBelow mounts(temp.path() / "tree");
    if (!mounts.made()) GTEST_SKIP() << "mounting below a temporary folder is not allowed here";
    const auto root = temp.path() / "tree";
    Walk walk;
    walk.one_mount = true;
    for (const unsigned readers : {0u, 4u}) {
        walk.readers = readers;
        const auto measure = ravirov::measure_tree(walk, posix::open_folder(root.c_str()), root);
        // Two mounts are left out but one is counted: the bind mount, and not the tmpfs, which
        // lives in memory.
        EXPECT_EQ(measure.other_mounts, 1u) << "readers " << readers;
        EXPECT_FALSE(measure.complete());
    }
    walk.one_mount = false;
    EXPECT_EQ(ravirov::measure_tree(walk, posix::open_folder(root.c_str()), root).other_mounts, 0u);
}

}  // namespace
