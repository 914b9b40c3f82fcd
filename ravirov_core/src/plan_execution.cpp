#include "ravirov_core/plan_execution.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "kalvor_posix/beneath.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/saturating.h"

namespace ravirov {
namespace {

namespace fs = std::filesystem;

bool is_lower_case_digest(std::string_view digest) {
    return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char digit) {
               return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f');
           });
}

// Unlike the plan build, execution leaves out a root it cannot resolve: what
// is removed must lie below a folder that exists now.
std::vector<fs::path> resolved_roots(const CleanupRule& rule) {
    std::vector<fs::path> roots;
    for (const auto& root : rule.roots) {
        if (auto canonical = canonical_path(root)) roots.push_back(std::move(*canonical));
    }
    return roots;
}

// The root holding the item (the item itself may be a root); none when no root does.
const fs::path* holding_root(const fs::path& path, const std::vector<fs::path>& roots) {
    const auto found = std::find_if(roots.begin(), roots.end(), [&path](const fs::path& root) {
        return path_starts_with(path.native(), root.native());
    });
    return found == roots.end() ? nullptr : &*found;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The entry `name` of a shared root, a folder, opened when it is `owner`'s own
// as the opened folder itself shows it: the entry judged is the one gone through.
posix::FileDescriptor open_own_shared_entry(int root_fd, const std::string& name, std::uint32_t owner) {
    posix::FileDescriptor entry(::openat(root_fd, name.c_str(), kFolderFlags));
    struct stat info {};
    if (entry.is_open() && (::fstat(entry.fd(), &info) != 0 || !is_own_shared_entry(name, info, owner))) {
        errno = EPERM;
        return posix::FileDescriptor();
    }
    return entry;
}

// The item's folder opened from its root one component at a time, no link
// followed; a root that is the item itself is reached from its own parent.
// Below a shared root (`shared_owner` set) the way leads through the root's
// entry holding the item, which must be the owner's own.
posix::FileDescriptor open_item_folder(const fs::path& path, const fs::path& root,
                                       std::optional<std::uint32_t> shared_owner) {
    if (path_equal(path, root))
        return posix::FileDescriptor(::open(root.parent_path().c_str(), kFolderFlags));
    const posix::FileDescriptor root_folder(::open(root.c_str(), kFolderFlags));
    if (!root_folder.is_open()) return posix::FileDescriptor();
    const auto folder = path.lexically_relative(root).parent_path();
    if (!shared_owner || folder.empty()) return posix::open_folder_beneath(root_folder.fd(), folder.native());
    const std::string entry_name = folder.begin()->native();
    const auto entry = open_own_shared_entry(root_folder.fd(), entry_name, *shared_owner);
    if (!entry.is_open()) return posix::FileDescriptor();
    std::string_view below_entry(folder.native());
    below_entry.remove_prefix(std::min(below_entry.size(), entry_name.size() + 1));
    return posix::open_folder_beneath(entry.fd(), below_entry);
}

// An item directly in a shared root is the root's entry itself: `info` is its
// own metadata, read through the root's descriptor.
bool is_foreign_shared_entry(const RemovalTarget& target, const struct stat& info, const fs::path& root,
                             std::optional<std::uint32_t> shared_owner) {
    return shared_owner && path_equal(target.path.parent_path(), root) &&
           !is_own_shared_entry(target.name, info, *shared_owner);
}

// An item outside every root is never touched; only why is told.
std::string_view reason_outside_roots(const CleanupPlanItem& item) {
    struct stat info {};
    if (::lstat(item.path.c_str(), &info) != 0) return "missing";
    if (S_ISLNK(info.st_mode)) return "symlink";
    return "outside_allowed_root";
}

std::optional<std::string_view> changed_since_planning(const CleanupPlanItem& item, const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return "symlink";
    if (item.is_directory) {
        if (!S_ISDIR(info.st_mode)) return "metadata_changed";
    } else {
        if (!S_ISREG(info.st_mode)) return "not_a_file";
        if (static_cast<std::uint64_t>(info.st_size) != item.size) return "metadata_changed";
    }
    return std::nullopt;
}

// The item opened for its remover, or why it must not be handed to it: it is
// checked through the same descriptor the remover then acts on.
std::variant<RemovalTarget, std::string_view> check_item(const CleanupPlanItem& item, const CleanupRule& rule,
                                                         const std::vector<fs::path>& roots) {
    if (item.action != kMoveToRecycleBin || !item.recoverable) return "unsupported_action";
    const fs::path* root = holding_root(item.path, roots);
    if (root == nullptr) return reason_outside_roots(item);
    RemovalTarget target{open_item_folder(item.path, *root, rule.shared_roots_owner),
                         item.path.filename().native(), item.path};
    if (!target.parent.is_open()) return errno == ENOENT ? "missing" : "outside_allowed_root";
    struct stat info {};
    if (::fstatat(target.parent.fd(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return "missing";
    if (auto changed = changed_since_planning(item, info)) return *changed;
    if (!is_safe_candidate_for_rule(rule.kind, item.path, roots) ||
        is_foreign_shared_entry(target, info, *root, rule.shared_roots_owner)) {
        return "outside_allowed_root";
    }
    return target;
}

}  // namespace

std::variant<CleanupExecutionSummary, CleanupPlanError> execute_cleanup_plan(const CleanupRule& rule,
                                                                             const CleanupPlan& plan,
                                                                             std::string_view digest,
                                                                             ItemRemover remover) {
    if (plan.rule_id != rule.id) return CleanupPlanError::rule_mismatch;
    if (!is_lower_case_digest(digest)) return CleanupPlanError::invalid_digest;
    if (digest != plan.digest) return CleanupPlanError::plan_changed;

    const auto roots = resolved_roots(rule);
    CleanupExecutionSummary summary;
    summary.planned = plan.items.size();
    summary.items.reserve(plan.items.size());
    for (const auto& item : plan.items) {
        CleanupExecutionItem outcome{item.path, "skipped", "", item.size};
        auto checked = check_item(item, rule, roots);
        if (const auto* reason = std::get_if<std::string_view>(&checked)) {
            outcome.code = *reason;
            ++summary.skipped;
        } else if (auto failure = remover(std::get<RemovalTarget>(checked))) {
            outcome.status = "failed";
            outcome.code = std::move(*failure);
            ++summary.failed;
        } else {
            outcome.status = "moved";
            outcome.code = "ok";
            ++summary.moved;
            summary.moved_bytes = saturating_add(summary.moved_bytes, item.size);
        }
        summary.items.push_back(std::move(outcome));
    }
    return summary;
}

}  // namespace ravirov
