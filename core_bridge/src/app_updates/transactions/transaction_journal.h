#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app_updates/model.h"

// The record of one update transaction: the last state it reached, written
// whole after every step. It is read back only to put right what an
// interrupted transaction left.
namespace bridge::app_updates {

struct TransactionState {
    std::string app_id;
    UpdateStage stage = UpdateStage::waiting_for_close;
    bool package_verified = true;
    bool rollback_prepared = false;
    bool requires_app_close = true;
};

// Why the store refused: a journal that fails its checks (or a relative base)
// versus a folder or write that is not there or not safe. Never shown.
enum class TransactionStoreError { invalid_journal, unavailable };

struct UpdateTransactionJournal {
    std::uint8_t schema_version = 1;
    std::string transaction_id;
    std::uint64_t created_at_unix_seconds = 0;
    std::uint64_t updated_at_unix_seconds = 0;
    TransactionState state;
    std::string bundle_id;
    std::string app_bundle_name;
    std::string verified_package_sha256;

    // Version 1, both times now; invalid_journal for a malformed id or digest.
    static std::variant<UpdateTransactionJournal, TransactionStoreError> create(
        std::string transaction_id, TransactionState state, std::string bundle_id,
        std::string app_bundle_name, std::string verified_package_sha256);

    // The new state, updated now (never before the creation).
    void update_state(const TransactionState& next);
};

// Dot-separated parts, each non-empty of A-Z, a-z, 0-9 and "-"; at most 255 bytes.
bool valid_bundle_id(std::string_view id);

// Every rule the store applies before writing.
bool valid_journal(const UpdateTransactionJournal& journal);

// Compact JSON in the record's field order, no line break at the end.
std::string journal_text(const UpdateTransactionJournal& journal);

// The journal a file holds, read as strictly as it is written: exactly the
// record's fields with their types, passing every rule of valid_journal.
std::optional<UpdateTransactionJournal> read_journal(std::string_view text);

// Seconds since the Unix epoch; 0 before it.
std::uint64_t unix_seconds_now();

}  // namespace bridge::app_updates
