#pragma once

#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "app_updates/transactions/transaction_journal.h"

// The folder of transaction journals, app-update-transactions in the
// application's data folder, private to this user. Each journal replaces its
// previous version in one rename, so a reader only ever finds a whole file.
namespace bridge::app_updates {

class TransactionStore {
  public:
    // Creates the base with its parents and the private journal folder in it.
    static std::variant<TransactionStore, TransactionStoreError> open(const std::filesystem::path& base);

    // The store an earlier transaction made, opened without creating anything:
    // none when the base is not an absolute path to a real directory or holds
    // no private journal folder.
    static std::optional<TransactionStore> existing(const std::filesystem::path& base);

    // Every journal of the folder that reads whole (temporary files and
    // unreadable journals are passed over), most recently updated first.
    std::vector<UpdateTransactionJournal> journals() const;

    // Writes the journal through a new temporary file, synced, then renamed
    // over <transaction id>.json; the previous file stays on any failure.
    std::optional<TransactionStoreError> persist(const UpdateTransactionJournal& journal) const;

    const std::filesystem::path& directory() const { return directory_; }

  private:
    explicit TransactionStore(std::filesystem::path directory) : directory_(std::move(directory)) {}
    std::filesystem::path directory_;
};

}  // namespace bridge::app_updates
