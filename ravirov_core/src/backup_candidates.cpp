/*
 * Finds backups and virtual machine images among the entries of the given search folders and
 * describes each with its size, time, risk and id. backup_candidates runs one examination per
 * folder, examine_entry turns an entry into a record or drops it, and the records come back
 * largest first. backup_cleanup_snapshot pairs that list with a digest over it, by which a later
 * request can show that it was made against the same list. Ids and digest both take in size and
 * modification time, so they change when a candidate does.
 */
#include "ravirov_core/backup_candidates.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>

#include "ravirov_core/directory_size.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/walk.h"

namespace ravirov {
namespace {

constexpr std::uint64_t kDirectoryEntryBudget = 50000;
constexpr std::string_view kMachinePurpose = "Образ или каталог виртуальной машины";

// The part after the last dot; none without a dot or when the only dot leads the name.
std::optional<std::string_view> raw_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

// "Photos.BAK" gives "bak"; an extension that is not valid UTF-8 counts as none.
std::optional<std::string> lower_extension(std::string_view name) {
    const auto extension = raw_extension(name);
    if (!extension || !is_valid_utf8(*extension)) return std::nullopt;
    return ascii_lower(*extension);
}

// In a backup store every name qualifies. Elsewhere the name needs the extension bak or the word
// backup, in either ASCII case: "MyBackup-2" passes, while ".bak" does not, since its only dot
// leads the name.
bool name_qualifies(BackupSearchFolder::Group group, std::string_view name) {
    if (group == BackupSearchFolder::Group::backup_store) return true;
    if (lower_extension(name) == "bak") return true;
    const std::string lower_name = is_valid_utf8(name) ? ascii_lower(name) : std::string();
    return lower_name.find("backup") != std::string::npos;
}

void classify(BackupCandidateRecord& record) {
    static constexpr std::array<std::string_view, 6> machine_kinds = {"qcow2", "vhdx", "vmdk",
                                                                      "vhd",   "vdi",  "pvm"};
    const std::string lower_path = ascii_lower(record.path_text);
    const bool machine_kind =
        std::find(machine_kinds.begin(), machine_kinds.end(), record.kind) != machine_kinds.end();
    // The whole path is searched, so a file with an ordinary extension is still classed as part of
    // a machine when it lies in one of these folders. The patterns are in lower case because they
    // are compared with the lowered path.
    const bool machine_folder = lower_path.find("/parallels/") != std::string::npos ||
                                lower_path.find("virtual machines.localized") != std::string::npos ||
                                lower_path.find("virtualbox vms") != std::string::npos;
    if (machine_kind || machine_folder) {
        record.purpose = kMachinePurpose;
        record.risk = "high";
        // execute_backup_cleanup refuses a whole selection that contains a record marked this way.
        record.recoverable = false;
    } else {
        record.purpose = lower_path.find("mobilesync") != std::string::npos ? "Резервная копия iPhone/iPad"
                                                                            : "Резервная копия";
        record.risk = "medium";
        record.recoverable = true;
    }
}

// Size and time are part of the id, so an id chosen earlier no longer matches a candidate that has
// changed since. The native path is hashed rather than path_text, because a lossy conversion can
// turn two different names into the same text.
std::string candidate_id(const BackupCandidateRecord& record) {
    return sha256_hex("kalvor-backup-v1|" + record.path.native() + "|" + std::to_string(record.size_bytes) +
                      "|" + std::to_string(record.modified_at_ms));
}

// The record of one entry, or nothing when it is not a candidate.
std::optional<BackupCandidateRecord> examine_entry(int folder_fd, const BackupSearchFolder& folder,
                                                   const char* name) {
    if (folder.group == BackupSearchFolder::Group::volumes) {
        struct stat target {};
        // Flag 0 follows links, so an entry of a volumes folder is dropped when it is a directory
        // or a link to one. A dangling link passes here and is dropped by the type check below.
        if (::fstatat(folder_fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) return std::nullopt;
    }
    if (!name_qualifies(folder.group, name)) return std::nullopt;
    struct stat info {};
    // Links are not followed here: a link then shows up as neither directory nor regular file, and
    // the next check drops it.
    if (::fstatat(folder_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return std::nullopt;
    // A time before 1970 would turn into a huge number when cast to unsigned below.
    if (info.st_mtim.tv_sec < 0) return std::nullopt;

    BackupCandidateRecord record;
    record.path = folder.path / name;
    record.path_text = utf8_lossy(record.path.native());
    // The st_size of a directory does not tell how much its contents take, so directories are
    // measured by a walk with a budget.
    record.size_bytes = S_ISDIR(info.st_mode) ? bounded_directory_size(record.path, kDirectoryEntryBudget)
                                              : static_cast<std::uint64_t>(info.st_size);
    // Milliseconds: 1700000000 s and 250000000 ns give 1700000000250.
    record.modified_at_ms = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000 +
                            static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 1000000;
    const std::string_view name_view(name);
    if (name_view.ends_with('.')) {
        record.kind = "";
    } else {
        record.kind = lower_extension(name_view).value_or("directory");
    }
    // classify reads path_text and kind, and candidate_id reads path, size and time, so all of
    // these must be set before.
    classify(record);
    record.id = candidate_id(record);
    return record;
}

// The entries of one search folder (the folder itself may be reached through a link).
class FolderExamination final : public WalkVisitor {
  public:
    FolderExamination(const BackupSearchFolder& folder, std::uint64_t limit,
                      std::vector<BackupCandidateRecord>& found)
        : folder_(folder), limit_(limit), found_(found) {}

    void run() {
        const int fd = ::open(folder_.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Walk listing;
        listing.max_depth = 0;
        if (fd >= 0) walk_tree(listing, posix::folder_from_descriptor(fd), folder_.path.native(), *this);
    }

  private:
    // found_ is shared by the examinations of all folders, so the limit counts them together: with
    // a limit of 10 and 7 records from the first folder, the second has room for 3.
    bool admit() override { return found_.size() < limit_; }

    WalkStep entry(WalkEntry& entry) override {
        if (auto record = examine_entry(entry.folder_fd(), folder_, entry.c_name()))
            found_.push_back(std::move(*record));
        return WalkStep::next;
    }

    // Held by reference: the folder and the result list must outlive the examination, which
    // backup_candidates ensures by running it as a temporary.
    const BackupSearchFolder& folder_;
    const std::uint64_t limit_;
    std::vector<BackupCandidateRecord>& found_;
};

// Writes the bytes in a fixed order, so the digest does not depend on the machine's own: 258
// becomes 02 01 and six zero bytes.
void append_little_endian(Sha256& digest, std::uint64_t value) {
    std::array<char, 8> bytes{};
    for (auto& byte : bytes) {
        byte = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    digest.update(std::string_view(bytes.data(), bytes.size()));
}

}  // namespace

std::vector<BackupCandidateRecord> backup_candidates(const std::vector<BackupSearchFolder>& folders,
                                                     std::uint64_t limit) {
    std::vector<BackupCandidateRecord> found;
    for (const auto& folder : folders) FolderExamination(folder, limit, found).run();
    // A stable sort keeps candidates of equal size in the order they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const BackupCandidateRecord& a, const BackupCandidateRecord& b) {
                         return a.size_bytes > b.size_bytes;
                     });
    if (found.size() > limit) found.resize(limit);
    return found;
}

std::string backup_snapshot_digest(const std::vector<BackupCandidateRecord>& candidates) {
    using namespace std::string_view_literals;
    Sha256 digest;
    // The sv suffix keeps the closing zero byte in the text; converted from a plain literal, the
    // view would end before it.
    digest.update("kalvor-backup-cleanup-v1\0"sv);
    // The order counts: the same candidates listed differently give another digest.
    for (const auto& candidate : candidates) {
        digest.update(candidate.id);
        digest.update(candidate.path.native());
        append_little_endian(digest, candidate.size_bytes);
        append_little_endian(digest, candidate.modified_at_ms);
    }
    return digest.hex_digest();
}

BackupSnapshot backup_cleanup_snapshot(const std::vector<BackupSearchFolder>& folders, std::uint64_t limit) {
    BackupSnapshot snapshot;
    snapshot.candidates = backup_candidates(folders, limit);
    snapshot.digest = backup_snapshot_digest(snapshot.candidates);
    return snapshot;
}

// Checks the form alone, 64 hex digits in either case; whether the text matches a digest is for
// the caller to compare.
bool is_hex_sha256_text(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace ravirov
