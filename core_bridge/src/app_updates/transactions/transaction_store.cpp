/*
 * Keeps one JSON file per transaction in a private folder and reads that folder back as a sorted
 * list. Writing goes through a hidden temporary name, a sync and a rename, while reading passes
 * hidden names over, so a half-written file does not count as a journal. Both ways of opening a
 * store check the folder first, and persist checks it again before each write because it may have
 * changed since.
 */
#include "app_updates/transactions/transaction_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>

#include "app_updates/private_directory.h"
#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/file_io.h"
#include "kalvor_posix/test_stop.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalFolderName = "app-update-transactions";

std::string nanoseconds_text() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    return std::to_string(nanoseconds < 0 ? 0 : nanoseconds);
}

// Two processes writing at once never share a temporary name.
fs::path temporary_journal_path(const fs::path& target) {
    // The leading dot makes journal_in pass the file over, and staying in the target's folder
    // keeps the rename within one directory. For update-ab.json, process 41 and time 7 the name is
    // ".update-ab.json.41-7.tmp".
    return target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                   nanoseconds_text() + ".tmp");
}

// Lets a test stop the process with the new journal written and synced but
// not yet in place.
void stop_before_journal_rename(const TransactionState& state) {
    std::string point = "journal-" + std::string(json_name(state.stage));
    // The ready stage can be written both before and after the rollback is prepared; the suffix
    // tells the two writes apart.
    if (state.stage == UpdateStage::ready && state.rollback_prepared) point += "-rollback";
    posix::stop_here_for_test(point);
}

// A journal is a few hundred bytes; anything far larger is none.
constexpr std::uintmax_t kLargestJournal = 64 * 1024;

std::optional<UpdateTransactionJournal> journal_in(const fs::directory_entry& entry) {
    const auto name = entry.path().filename().string();
    std::error_code error;
    // The size is tested before the read, so an oversized file is refused without being loaded.
    if (name.starts_with(".") || !name.ends_with(".json") || !entry.is_regular_file(error) ||
        entry.file_size(error) > kLargestJournal || error)
        return std::nullopt;
    const auto text = posix::read_whole_file(entry.path().c_str());
    if (!text) return std::nullopt;
    return read_journal(*text);
}

bool write_synced(int fd, const std::string& text) {
    // The text is synced before the caller renames, so the final name is not given to data that
    // was never flushed.
    return posix::write_all(fd, text) == 0 && ::fsync(fd) == 0;
}

}  // namespace

std::variant<TransactionStore, TransactionStoreError> TransactionStore::open(const fs::path& base) {
    if (!base.is_absolute()) return TransactionStoreError::invalid_journal;
    std::error_code error;
    fs::create_directories(base, error);
    if (error || !is_real_directory(base)) return TransactionStoreError::unavailable;
    auto directory = base / kJournalFolderName;
    if (!ensure_private_directory(directory)) return TransactionStoreError::unavailable;
    return TransactionStore(std::move(directory));
}

std::optional<TransactionStore> TransactionStore::existing(const fs::path& base) {
    if (!base.is_absolute() || !is_real_directory(base)) return std::nullopt;
    auto directory = base / kJournalFolderName;
    if (!is_private_directory(directory)) return std::nullopt;
    return TransactionStore(std::move(directory));
}

std::vector<UpdateTransactionJournal> TransactionStore::journals() const {
    std::vector<UpdateTransactionJournal> found;
    std::error_code error;
    // A folder that cannot be listed gives an empty result, and an error midway ends the walk with
    // the journals found so far.
    for (fs::directory_iterator entry(directory_, error), end; !error && entry != end;
         entry.increment(error)) {
        if (auto journal = journal_in(*entry)) found.push_back(std::move(*journal));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // The operands are swapped to sort in descending order; journals updated in the same
        // second are ordered by the larger id first.
        return std::tie(b.updated_at_unix_seconds, b.transaction_id) <
               std::tie(a.updated_at_unix_seconds, a.transaction_id);
    });
    return found;
}

std::optional<TransactionStoreError> TransactionStore::persist(
    const UpdateTransactionJournal& journal) const {
    if (!valid_journal(journal)) return TransactionStoreError::invalid_journal;
    if (!is_private_directory(directory_)) return TransactionStoreError::unavailable;
    const auto target = directory_ / (journal.transaction_id + ".json");
    const auto temporary = temporary_journal_path(target);
    const auto text = journal_text(journal);
    // The journal's privacy rests on its folder; the file keeps the usual mode.
    posix::FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    // A file or link already under the temporary name also ends here, since O_EXCL refuses to
    // reuse it.
    if (!file.is_open()) return TransactionStoreError::unavailable;
    if (write_synced(file.fd(), text)) {
        stop_before_journal_rename(journal.state);
        if (::rename(temporary.c_str(), target.c_str()) == 0) return std::nullopt;
    }
    // A failed write, sync or rename arrives here with the target untouched, so only the temporary
    // file has to go.
    file = posix::FileDescriptor();
    ::unlink(temporary.c_str());
    return TransactionStoreError::unavailable;
}

}  // namespace bridge::app_updates
