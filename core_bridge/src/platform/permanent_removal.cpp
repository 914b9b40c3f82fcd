/*
 * Deletes an entry by name relative to its parent folder's descriptor. A plain path is first
 * resolved to such a target and then takes the same route as a target already checked, so both get
 * the same existence check, tree removal and error prefix.
 */
#include "platform/permanent_removal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <variant>

#include "platform/os_error.h"
#include "platform/removal_target.h"
#include "platform/tree_removal.h"

namespace bridge {
namespace {

std::string removal_failure(int error) { return "remove_failed:" + os_error_text(error); }

std::optional<std::string> remove_entry(int parent_fd, const std::string& name,
                                        const std::filesystem::path& path) {
    // The tree walk takes an entry that is gone as removed; the entry itself must exist.
    struct stat status {};
    // Not following links lets a dangling link pass as existing, so it can still be removed.
    if (::fstatat(parent_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return removal_failure(errno);
    if (auto failure = remove_tree_at(parent_fd, name, path)) return removal_failure(failure->error);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> remove_permanently(const std::filesystem::path& path) {
    // The target owns the folder's descriptor and must live until the removal returns.
    const auto target = open_removal_target(path);
    if (const int* error = std::get_if<int>(&target)) return removal_failure(*error);
    return remove_permanently_at(std::get<ravirov::RemovalTarget>(target));
}

std::optional<std::string> remove_permanently_at(const ravirov::RemovalTarget& target) {
    return remove_entry(target.parent.fd(), target.name, target.path);
}

}  // namespace bridge
