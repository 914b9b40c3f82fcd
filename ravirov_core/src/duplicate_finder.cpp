/*
 * Finds groups of files with the same content among the results of a scan. Files are first
 * bucketed by size, largest first, so content is read only where at least two files share a size.
 * Within a bucket, further names of one inode are dropped and the rest are grouped by their
 * SHA-256 digest. The search ends once the maximum number of groups is reached, so a cut result
 * holds the largest sizes.
 */
#include "ravirov_core/duplicate_finder.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "ravirov_core/file_content_hash.h"
#include "ravirov_core/path_order.h"

namespace ravirov {
namespace {

using SizeBuckets = std::map<std::uint64_t, std::vector<const ScannedFile*>, std::greater<>>;

// The buckets point into `files`, which must outlive them unchanged. Empty files are left out.
SizeBuckets bucket_by_size(const std::vector<ScannedFile>& files, std::uint64_t maximum_size) {
    SizeBuckets buckets;
    for (const auto& file : files) {
        if (file.kind == ScannedKind::file && file.size >= 1 && file.size <= maximum_size) {
            buckets[file.size].push_back(&file);
        }
    }
    return buckets;
}

// True the first time a file (by device and inode) is seen. Two names of one
// file are not copies: removing one "copy" securely would overwrite the other.
bool first_name_of_file(const std::filesystem::path& path, std::set<std::pair<dev_t, ino_t>>& seen) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && seen.emplace(info.st_dev, info.st_ino).second;
}

// Appends the groups of one size, digests in ascending order; false once the maximum is reached.
bool group_by_content(std::uint64_t size, const std::vector<const ScannedFile*>& bucket,
                      std::uint64_t maximum_groups, std::vector<DuplicateGroup>& groups) {
    std::map<std::string, std::vector<std::filesystem::path>> by_digest;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const auto* file : bucket) {
        if (!first_name_of_file(file->path, seen)) continue;
        // A file that can't be read, or no longer has the scanned size, yields no digest and drops
        // out silently.
        if (auto digest = scanned_file_sha256(file->path, size)) by_digest[*digest].push_back(file->path);
    }
    for (auto& [digest, paths] : by_digest) {
        if (paths.size() < 2) continue;
        std::stable_sort(paths.begin(), paths.end(),
                         [](const auto& a, const auto& b) { return path_less(a.native(), b.native()); });
        groups.push_back(DuplicateGroup{digest, size, std::move(paths)});
        // Tested after the push, so the group that reaches the maximum is kept.
        if (groups.size() >= maximum_groups) return false;
    }
    return true;
}

}  // namespace

std::vector<DuplicateGroup> find_duplicates(const std::vector<ScannedFile>& files, std::uint64_t maximum_size,
                                            std::uint64_t maximum_groups) {
    std::vector<DuplicateGroup> groups;
    // Needed because the limit is otherwise tested only after a group was added: a maximum of 0
    // would return one.
    if (maximum_groups == 0) return groups;
    for (const auto& [size, bucket] : bucket_by_size(files, maximum_size)) {
        if (bucket.size() < 2) continue;
        if (!group_by_content(size, bucket, maximum_groups, groups)) break;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        if (a.size != b.size) return a.size > b.size;
        return a.content_digest < b.content_digest;
    });
    return groups;
}

}  // namespace ravirov
