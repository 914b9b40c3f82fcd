#include "storage/storage_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "kalvor_posix/file_system.h"
#include "kalvor_posix/folder_handle.h"
#include "kalvor_posix/home_folder.h"
#include "platform/system_path.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/walk.h"
#include "storage/siphash.h"

namespace bridge {
namespace {

struct Measure {
    std::uint64_t size_bytes = 0;
    std::uint64_t items = 0;
    bool partial = false;
};

// Measures one top-level folder taking at most `share` paths (the folder
// itself included); links are never followed, nor mount points crossed (a
// mount left out that keeps files on a disk makes the folder partial). The
// names of each folder are taken in reverse byte order, so an over-budget
// folder counts the same ones from one map to the next.
Measure measure_folder(posix::FolderHandle folder, const std::string& path, std::uint64_t share) {
    ravirov::Walk walk;
    walk.entry_budget = share - 1;
    walk.order = ravirov::WalkOrder::by_name_descending;
    walk.one_mount = true;
    walk.readers = ravirov::walk_readers();
    const auto tree = ravirov::measure_tree(walk, std::move(folder), path);
    return Measure{tree.bytes, 1 + tree.entries, !tree.complete()};
}

// Joins as paths do: an empty root leaves the name relative.
std::string joined_path(const std::string& root, const std::string& name) {
    if (root.empty() || root.back() == '/') return root + name;
    return root + "/" + name;
}

StorageMapNode make_node(const std::string& root, const std::string& name, const Measure& measure,
                         bool is_directory) {
    StorageMapNode node;
    const std::string path = joined_path(root, name);
    node.path = ravirov::utf8_lossy(path);
    node.id = storage_node_id(path);
    node.name = ravirov::is_valid_utf8(name) ? name : "—";
    node.size_bytes = measure.size_bytes;
    node.item_count = measure.items;
    node.is_directory = is_directory;
    node.partial = measure.partial;
    return node;
}

std::optional<std::string> canonical_path(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

std::optional<std::string> scope_root(std::string_view scope) {
    if (scope == "system") return system_path("/").string();
    if (scope == "applications") return system_path("/Applications").string();
    if (scope != "home" && scope != "downloads") return std::nullopt;
    auto home = posix::home_folder();
    if (!home) return std::nullopt;
    return scope == "home" ? home->string() : joined_path(home->string(), "Downloads");
}

// The root's own entries, one node each; the budget is shared out evenly over
// the entries not yet measured.
class TopLevel final : public ravirov::WalkVisitor {
  public:
    TopLevel(StorageMap& map, const std::string& root, std::uint64_t root_mount, std::uint64_t limit,
             std::uint64_t budget)
        : map_(map), root_(root), root_mount_(root_mount), limit_(limit), remaining_(budget) {}

  private:
    void folder_opened(const std::string&, std::size_t entry_count) override { left_ = entry_count; }

    bool admit() override {
        if (remaining_ != 0 && map_.nodes.size() < limit_) return true;
        map_.truncated = true;
        return false;
    }

    void unreadable(const ravirov::WalkFailure&) override { map_.truncated = true; }

    ravirov::WalkStep entry(ravirov::WalkEntry& entry) override {
        const std::uint64_t share = std::max<std::uint64_t>(1, remaining_ / left_--);
        const struct stat* info = entry.status();
        if (info == nullptr || S_ISLNK(info->st_mode)) {
            map_.truncated = true;
            return ravirov::WalkStep::next;
        }
        const std::string name(entry.name());
        const bool is_directory = S_ISDIR(info->st_mode);
        const auto measure = is_directory ? folder_measure(entry, name, share)
                                          : Measure{static_cast<std::uint64_t>(info->st_size), 1, false};
        if (!measure) return ravirov::WalkStep::next;
        remaining_ -= std::min(measure->items, remaining_);
        if (measure->partial) map_.truncated = true;
        map_.nodes.push_back(make_node(root_, name, *measure, is_directory));
        return ravirov::WalkStep::next;
    }

    // The map stays on the root's file system. /proc, /sys, /dev and the like
    // keep no file on a disk and are passed over (nothing); another disk or a
    // bind mount is named by an unmeasured node.
    std::optional<Measure> folder_measure(ravirov::WalkEntry& entry, const std::string& name,
                                          std::uint64_t share) const {
        posix::FolderHandle folder = posix::open_folder_at(entry.folder_fd(), entry.c_name());
        if (!folder || posix::mount_of(::dirfd(folder.get())) == root_mount_)
            return measure_folder(std::move(folder), joined_path(root_, name), share);
        if (!posix::holds_stored_files(::dirfd(folder.get()))) return std::nullopt;
        return Measure{0, 1, true};
    }

    StorageMap& map_;
    const std::string& root_;
    const std::uint64_t root_mount_;
    const std::uint64_t limit_;
    std::uint64_t remaining_;
    std::uint64_t left_ = 0;
};

}  // namespace

std::string storage_node_id(std::string_view path_text) {
    std::string bytes(path_text);
    bytes.push_back('\xFF');
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(siphash_1_3(bytes)));
    return digits;
}

std::variant<StorageMap, std::string> map_storage_root(std::string_view scope, const std::string& root,
                                                       std::uint64_t limit, std::uint64_t budget) {
    auto canonical = canonical_path(root);
    posix::FolderHandle folder(canonical ? ::opendir(canonical->c_str()) : nullptr);
    if (!folder) return std::string("storage_scope_unavailable");

    StorageMap map;
    map.scope = std::string(scope);
    map.root_path = ravirov::utf8_lossy(*canonical);
    TopLevel top_level(map, *canonical, posix::mount_of(::dirfd(folder.get())), limit, budget);
    ravirov::Walk listing;
    listing.max_depth = 0;
    listing.order = ravirov::WalkOrder::by_name;
    ravirov::walk_tree(listing, std::move(folder), *canonical, top_level);
    std::stable_sort(
        map.nodes.begin(), map.nodes.end(),
        [](const StorageMapNode& a, const StorageMapNode& b) { return a.size_bytes > b.size_bytes; });
    for (const auto& node : map.nodes)
        map.scanned_items = ravirov::saturating_add(map.scanned_items, node.item_count);
    return map;
}

std::variant<StorageMap, std::string> storage_map(std::string_view scope, std::uint64_t limit) {
    auto root = scope_root(scope);
    if (!root) return std::string("storage_scope_not_allowed");
    // Applications are bundles in /Applications only: a system without that
    // folder has none to map, which is an empty map and no failure.
    if (scope == "applications" && posix::is_absent(root->c_str()))
        return StorageMap{std::string(scope), ravirov::utf8_lossy(*root)};
    return map_storage_root(scope, *root, limit, kStorageMapBudget);
}

}  // namespace bridge
