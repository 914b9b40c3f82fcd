#include "storage/storage_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "kalvor_posix/folder_handle.h"
#include "kalvor_posix/names.h"
#include "platform/rule_environment.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"
#include "storage/siphash.h"

namespace bridge {
namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kMaxU64 : sum;
}

using Folder = posix::FolderHandle;

// One listed folder of a walk: its children, sorted by name bytes, are taken
// from the back, which is what pushing them on one stack in order would do.
struct Frame {
    struct Child {
        std::size_t name_offset;
        unsigned char type;
    };
    Folder folder;
    std::string names;  // NUL-separated
    std::vector<Child> children;

    const char* name_of(const Child& child) const { return names.data() + child.name_offset; }
};

// Lists a folder into a frame, reusing the frame's buffers. False when some
// entry could not be read (the readable ones are kept).
bool fill_frame(Frame& frame, Folder folder) {
    frame.folder = std::move(folder);
    frame.names.clear();
    frame.children.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(frame.folder.get())) {
        if (!posix::is_dot_or_dot_dot(entry->d_name)) {
            frame.children.push_back({frame.names.size(), entry->d_type});
            frame.names.append(entry->d_name, std::strlen(entry->d_name) + 1);
        }
        errno = 0;
    }
    const bool complete = errno == 0;
    std::sort(frame.children.begin(), frame.children.end(),
              [&](const Frame::Child& a, const Frame::Child& b) {
                  return std::strcmp(frame.name_of(a), frame.name_of(b)) < 0;
              });
    return complete;
}

struct Measure {
    std::uint64_t size_bytes = 0;
    std::uint64_t items = 0;
    bool partial = false;
};

// Walks one top-level folder taking at most `share` paths (the folder itself
// included); links are never followed.
class FolderWalk {
  public:
    Measure walk(int root_fd, const char* name, std::uint64_t share) {
        measure_ = Measure{};
        depth_ = 0;
        measure_.items = 1;
        enter(posix::open_folder_at(root_fd, name));
        while (depth_ > 0) {
            Frame& top = frames_[depth_ - 1];
            if (top.children.empty()) {
                top.folder.reset();
                --depth_;
                continue;
            }
            if (measure_.items >= share) {
                measure_.partial = true;
                break;
            }
            const auto child = top.children.back();
            top.children.pop_back();
            ++measure_.items;
            take(::dirfd(top.folder.get()), top.name_of(child), child.type);
        }
        for (std::size_t level = 0; level < depth_; ++level) frames_[level].folder.reset();
        return measure_;
    }

  private:
    void enter(Folder folder) {
        if (!folder) {
            measure_.partial = true;
            return;
        }
        if (frames_.size() == depth_) frames_.emplace_back();
        if (!fill_frame(frames_[depth_], std::move(folder))) measure_.partial = true;
        ++depth_;
    }

    // The name's type from the listing spares a stat for folders and links.
    void take(int parent_fd, const char* name, unsigned char type) {
        if (type == DT_DIR) return enter(posix::open_folder_at(parent_fd, name));
        if (type == DT_LNK) {
            measure_.partial = true;
            return;
        }
        if (type != DT_REG && type != DT_UNKNOWN) return;
        struct stat info {};
        if (::fstatat(parent_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(info.st_mode)) {
            measure_.partial = true;
        } else if (S_ISREG(info.st_mode)) {
            measure_.size_bytes =
                saturating_add(measure_.size_bytes, static_cast<std::uint64_t>(info.st_size));
        } else if (S_ISDIR(info.st_mode)) {
            enter(posix::open_folder_at(parent_fd, name));
        }
    }

    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
    Measure measure_;
};

// Joins as paths do: an empty root leaves the name relative.
std::string joined_path(const std::string& root, const std::string& name) {
    if (root.empty() || root.back() == '/') return root + name;
    return root + "/" + name;
}

StorageMapNode make_node(const std::string& root, const std::string& name, const Measure& measure,
                         bool is_directory) {
    StorageMapNode node;
    node.path = ravirov::utf8_lossy(joined_path(root, name));
    node.id = storage_node_id(node.path);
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
    auto home = home_folder();
    if (!home) return std::nullopt;
    return scope == "home" ? home->string() : joined_path(home->string(), "Downloads");
}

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
    Folder folder(canonical ? ::opendir(canonical->c_str()) : nullptr);
    if (!folder) return std::string("storage_scope_unavailable");

    StorageMap map;
    map.scope = std::string(scope);
    map.root_path = ravirov::utf8_lossy(*canonical);
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!posix::is_dot_or_dot_dot(entry->d_name)) names.emplace_back(entry->d_name);
        errno = 0;
    }
    if (errno != 0) map.truncated = true;
    std::stable_sort(names.begin(), names.end());

    const int root_fd = ::dirfd(folder.get());
    FolderWalk walk;
    std::uint64_t remaining = budget;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (remaining == 0 || map.nodes.size() >= limit) {
            map.truncated = true;
            break;
        }
        const auto& name = names[index];
        struct stat info {};
        if (::fstatat(root_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(info.st_mode)) {
            map.truncated = true;
            continue;
        }
        const std::uint64_t share = std::max<std::uint64_t>(1, remaining / (names.size() - index));
        Measure measure;
        if (S_ISDIR(info.st_mode)) {
            measure = walk.walk(root_fd, name.c_str(), share);
        } else {
            measure = Measure{static_cast<std::uint64_t>(info.st_size), 1, false};
        }
        remaining -= std::min(measure.items, remaining);
        if (measure.partial) map.truncated = true;
        map.nodes.push_back(make_node(*canonical, name, measure, S_ISDIR(info.st_mode)));
    }
    std::stable_sort(
        map.nodes.begin(), map.nodes.end(),
        [](const StorageMapNode& a, const StorageMapNode& b) { return a.size_bytes > b.size_bytes; });
    for (const auto& node : map.nodes) map.scanned_items = saturating_add(map.scanned_items, node.item_count);
    return map;
}

std::variant<StorageMap, std::string> storage_map(std::string_view scope, std::uint64_t limit) {
    auto root = scope_root(scope);
    if (!root) return std::string("storage_scope_not_allowed");
    return map_storage_root(scope, *root, limit, kStorageMapBudget);
}

}  // namespace bridge
