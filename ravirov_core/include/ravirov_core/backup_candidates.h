#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravirov {

// One folder whose direct entries may be backup copies.
struct BackupSearchFolder {
    enum class Group {
        general,       // only names that look like backups qualify
        backup_store,  // every entry qualifies
        volumes,       // like general, but directories (mounted volumes) never do
    };
    std::filesystem::path path;
    Group group = Group::general;
};

struct BackupCandidateRecord {
    std::string id;              // 64 lower-case hexadecimal digits
    std::filesystem::path path;  // raw bytes: the only form used to reach the file
    std::string path_text;       // lossy UTF-8, for answers, ids and the digest
    std::uint64_t size_bytes = 0;
    std::uint64_t modified_at_ms = 0;
    std::string kind;
    std::string purpose;
    std::string risk;
    bool recoverable = true;
};

struct BackupSnapshot {
    std::vector<BackupCandidateRecord> candidates;
    std::string digest;
};

// Entries directly inside the folders, in folder order, that qualify as backup
// copies; examination stops once `limit` were found, then the list is sorted
// largest first (stable) and cut to `limit`. Unreadable folders and entries are
// left out.
std::vector<BackupCandidateRecord> backup_candidates(const std::vector<BackupSearchFolder>& folders,
                                                     std::uint64_t limit);

// The candidates for a limit, sealed with the digest over their order.
BackupSnapshot backup_cleanup_snapshot(const std::vector<BackupSearchFolder>& folders, std::uint64_t limit);

std::string backup_snapshot_digest(const std::vector<BackupCandidateRecord>& candidates);

// True for exactly 64 hexadecimal digits of either case.
bool is_hex_sha256_text(std::string_view text);

}  // namespace ravirov
