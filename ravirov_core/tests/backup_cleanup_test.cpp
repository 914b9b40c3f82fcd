/*
 * Checks how backup candidates are found and classified, and what a confirmed cleanup does with
 * them, using real files in temporary folders. The first test compares each listed record with a
 * table of expected classifications. The other two take a snapshot, pass its digest and chosen ids
 * to the cleanup, and use a recording remover to see which paths were really handed over.
 */
#include "ravirov_core/backup_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ravirov_core/backup_candidates.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using Group = ravirov::BackupSearchFolder::Group;

// The fields of a candidate record that follow from its name and folder, kept apart from the path
// so a case can expect no record at all.
struct Classified {
    std::string kind;
    std::string purpose;
    std::string risk;
    bool recoverable;
};

// The cases take just the purpose text from here; kind, risk and recoverability are spelled out in
// each of them.
const Classified kMachine{"", "Образ или каталог виртуальной машины", "high", false};

// The record of the candidate at `path`, or nothing when it was not listed.
std::optional<ravirov::BackupCandidateRecord> listed(
    const std::vector<ravirov::BackupCandidateRecord>& records, const fs::path& path) {
    for (const auto& record : records) {
        if (record.path == path) return record;
    }
    return std::nullopt;
}

TEST(BackupCandidates, KindAndClassificationFollowTheNameAndTheFolder) {
    ravirov_test::TempFolder temp;
    const auto downloads = temp.folder("Downloads");
    const auto mobile = temp.folder("MobileSync/Backup");
    const auto vms = temp.folder("VirtualBox VMs");
    struct Case {
        fs::path path;
        std::optional<Classified> expected;  // nothing: not a candidate
    };
    // Building this table also creates the files, so it must come before the search. The kind is
    // the extension in lower case: "photos.BAK" gives "bak", and a name ending in a dot gives an
    // empty kind. Names without a usable extension, such as ".backup" or one whose extension is
    // not UTF-8, give "directory" even for a file.
    const std::vector<Case> cases = {
        // A virtual disk is analysis-only wherever it is, once its name makes it a candidate.
        {temp.file("Downloads/backup-disk.qcow2", 4), Classified{"qcow2", kMachine.purpose, "high", false}},
        {temp.file("Downloads/disk.qcow2", 4), std::nullopt},
        {temp.file("Downloads/Old Backup.", 4), Classified{"", "Резервная копия", "medium", true}},
        {temp.file("Downloads/photos.BAK", 4), Classified{"bak", "Резервная копия", "medium", true}},
        {temp.file("Downloads/\xff-copy.bak", 4), Classified{"bak", "Резервная копия", "medium", true}},
        {temp.file("Downloads/.backup", 4), Classified{"directory", "Резервная копия", "medium", true}},
        {temp.file("MobileSync/Backup/00008030-001A/Manifest.db", 4),
         std::nullopt},  // below a candidate: measured with it, never listed
        {mobile / "00008030-001A", Classified{"directory", "Резервная копия iPhone/iPad", "medium", true}},
        {temp.file("MobileSync/Backup/snapshot.Tar", 4),
         Classified{"tar", "Резервная копия iPhone/iPad", "medium", true}},
        {temp.file("VirtualBox VMs/win.\xff", 4), Classified{"directory", kMachine.purpose, "high", false}},
    };
    const auto records = ravirov::backup_candidates(
        {{downloads, Group::general}, {mobile, Group::backup_store}, {vms, Group::backup_store}}, 100);
    for (const auto& test : cases) {
        const auto record = listed(records, test.path);
        // Stops the test on a mismatch, because the checks below dereference the expected value
        // whenever a record was found.
        ASSERT_EQ(record.has_value(), test.expected.has_value()) << test.path;
        if (!record) continue;
        EXPECT_EQ(record->kind, test.expected->kind) << test.path;
        EXPECT_EQ(record->purpose, test.expected->purpose) << test.path;
        EXPECT_EQ(record->risk, test.expected->risk) << test.path;
        EXPECT_EQ(record->recoverable, test.expected->recoverable) << test.path;
    }
    // Eight of the ten cases expect a record, so a candidate that no case names would show up
    // here.
    EXPECT_EQ(records.size(), 8u);
}

// Counts every path it is given and fails for one of them.
struct RecordingRemover {
    // Static because the remover is passed as a plain function and has no object to keep state in.
    // The list outlives a test, so each test clears it before running the cleanup.
    static inline std::vector<fs::path> seen;
    static inline fs::path failing;
    // An empty result means success and a text is the failure. The path is recorded before the
    // failure is decided, so a refused path still appears in the list.
    static std::optional<std::string> remove(const fs::path& path) {
        seen.push_back(path);
        if (path == failing) return "rename_failed: denied";
        fs::remove_all(path);
        return std::nullopt;
    }
};

// One candidate is removed, one vanishes and one fails, so each of the three counters must end at
// one, and the cleanup goes on past the trouble.
TEST(ExecuteBackupCleanup, VanishedAndFailingCandidatesMakeItPartial) {
    ravirov_test::TempFolder temp;
    const auto first = temp.file("Documents/a.bak", 30);
    const auto second = temp.file("Documents/b.bak", 20);
    const auto third = temp.file("Documents/c.bak", 10);
    const auto snapshot =
        ravirov::backup_cleanup_snapshot({{temp.path() / "Documents", Group::general}}, 100);
    ASSERT_EQ(snapshot.candidates.size(), 3u);
    // Gone after the fresh snapshot was taken: counted as skipped, never handed over.
    fs::remove(second);
    RecordingRemover::seen.clear();
    RecordingRemover::failing = third;
    std::vector<std::string> ids;
    for (const auto& candidate : snapshot.candidates) ids.push_back(candidate.id);

    const auto outcome =
        ravirov::execute_backup_cleanup(snapshot, snapshot.digest, ids, &RecordingRemover::remove);
    const auto& summary = std::get<ravirov::BackupCleanupSummary>(outcome);
    EXPECT_EQ(summary.moved, 1u);
    EXPECT_EQ(summary.skipped, 1u);
    EXPECT_EQ(summary.failed, 1u);
    // Just the 30 bytes of the first file count; the vanished 20 and the failed 10 are left out.
    EXPECT_EQ(summary.moved_bytes, 30u);
    EXPECT_EQ(RecordingRemover::seen, (std::vector<fs::path>{first, third}));
}

TEST(ExecuteBackupCleanup, CandidatesSharingAnIdAreNotSelected) {
    ravirov_test::TempFolder temp;
    // A folder searched twice lists its candidates twice, under the same ids.
    temp.file("Documents/old.bak", 5);
    const auto documents = temp.path() / "Documents";
    const auto snapshot =
        ravirov::backup_cleanup_snapshot({{documents, Group::general}, {documents, Group::general}}, 100);
    ASSERT_EQ(snapshot.candidates.size(), 2u);
    // The refusal below means something only if the two ids really are equal.
    ASSERT_EQ(snapshot.candidates[0].id, snapshot.candidates[1].id);
    RecordingRemover::seen.clear();
    const auto outcome = ravirov::execute_backup_cleanup(
        snapshot, snapshot.digest, {snapshot.candidates[0].id}, &RecordingRemover::remove);
    EXPECT_EQ(std::get<ravirov::BackupCleanupError>(outcome), ravirov::BackupCleanupError::selection_changed);
    // The refusal comes before any removal, so nothing may have reached the remover.
    EXPECT_TRUE(RecordingRemover::seen.empty());
}

}  // namespace
