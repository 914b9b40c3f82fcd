#include "app_updates/transactions/interrupted_transactions.h"

#include <cstdio>

#include "app_updates/install/replacement_plan.h"
#include "app_updates/private_directory.h"
#include "app_updates/transactions/transaction_store.h"
#include "kalvor_posix/file_system.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

bool is_unfinished(UpdateStage stage) {
    return stage == UpdateStage::waiting_for_close || stage == UpdateStage::ready ||
           stage == UpdateStage::installing || stage == UpdateStage::validating;
}

// Until the new bundle passes its check in place the backup holds the
// previous bundle whenever the place is empty: with an exchange the place is
// never empty, and the renames put only the installed bundle there.
void restore_backup(const UpdateTransactionJournal& journal, const fs::path& user_applications) {
    const auto installed = user_applications / journal.app_bundle_name;
    const auto backup =
        user_applications / kBackupFolderName / journal.transaction_id / journal.app_bundle_name;
    if (posix::is_absent(installed.c_str()) && is_real_directory(backup))
        ::rename(backup.c_str(), installed.c_str());
}

}  // namespace

void recover_interrupted_transactions(const fs::path& store_base, const fs::path& user_applications,
                                      std::string_view app_id) {
    const auto store = TransactionStore::existing(store_base);
    if (!store) return;
    for (auto& journal : store->journals()) {
        if (journal.state.app_id != app_id || !is_unfinished(journal.state.stage)) continue;
        auto state = journal.state;
        if (state.stage == UpdateStage::validating) {
            state.stage = UpdateStage::completed;
        } else {
            restore_backup(journal, user_applications);
            state.stage = UpdateStage::failed;
        }
        journal.update_state(state);
        // Best effort: a journal left unwritten is settled again by the next command.
        store->persist(journal);
    }
}

}  // namespace bridge::app_updates
