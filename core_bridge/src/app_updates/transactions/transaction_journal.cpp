/*
 * Defines the record of one update transaction: how it is created, changed, checked, written as
 * JSON and read back. create stamps a new journal and update_state moves it on, keeping the update
 * time from falling before the creation time. journal_text and read_journal must agree on the
 * member names, since the reader refuses missing and unknown ones. read_journal also runs
 * valid_journal, so a journal it returns has passed both the shape and the content checks.
 */
#include "app_updates/transactions/transaction_journal.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app_updates/ascii.h"
#include "app_updates/catalog.h"
#include "app_updates/install/replacement_plan.h"
#include "app_updates/strict_json.h"
#include "ravirov_core/backup_candidates.h"

namespace bridge::app_updates {

namespace {

bool valid_bundle_id_part(std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
        return is_ascii_letter(c) || is_ascii_digit(c) || c == '-';
    });
}

TransactionState read_state(const nlohmann::json& value) {
    ObjectReader fields(value);
    TransactionState state;
    state.app_id = fields.text("app_id");
    const auto stage = read_update_stage(fields.text("stage"));
    if (!stage) throw UnreadableJson();
    state.stage = *stage;
    state.package_verified = fields.boolean("package_verified");
    state.rollback_prepared = fields.boolean("rollback_prepared");
    state.requires_app_close = fields.boolean("requires_app_close");
    // A member added to the state in journal_text must also be read above, or this call refuses
    // the record.
    fields.finish();
    return state;
}

}  // namespace

std::variant<UpdateTransactionJournal, TransactionStoreError> UpdateTransactionJournal::create(
    std::string transaction_id, TransactionState state, std::string bundle_id, std::string app_bundle_name,
    std::string verified_package_sha256) {
    // Only the id and the hash are checked here; the app id and the bundle names are left to
    // valid_journal.
    if (!valid_transaction_id(transaction_id) || !ravirov::is_hex_sha256_text(verified_package_sha256))
        return TransactionStoreError::invalid_journal;
    // One clock reading serves both times, so a new journal starts with them equal, as
    // valid_journal allows.
    const auto now = unix_seconds_now();
    return UpdateTransactionJournal{1,
                                    std::move(transaction_id),
                                    now,
                                    now,
                                    std::move(state),
                                    std::move(bundle_id),
                                    std::move(app_bundle_name),
                                    std::move(verified_package_sha256)};
}

void UpdateTransactionJournal::update_state(const TransactionState& next) {
    state = next;
    // If the clock was set back, the creation time is used: created at 1000 with the clock now at
    // 990 records 1000. Otherwise valid_journal would refuse the journal when it is read again.
    updated_at_unix_seconds = std::max(unix_seconds_now(), created_at_unix_seconds);
}

// Accepts at most 255 bytes and needs at least two parts separated by dots, so com.example passes.
// In com..example the middle part is empty and fails, and a trailing dot leaves an empty last part
// that fails too.
bool valid_bundle_id(std::string_view id) {
    if (id.size() > 255 || id.find('.') == std::string_view::npos) return false;
    for (std::size_t begin = 0;;) {
        const auto dot = id.find('.', begin);
        // For the last part dot is npos, and the huge length is cut by substr to what remains.
        if (!valid_bundle_id_part(id.substr(begin, dot - begin))) return false;
        if (dot == std::string_view::npos) return true;
        begin = dot + 1;
    }
}

bool valid_journal(const UpdateTransactionJournal& journal) {
    return journal.schema_version == 1 &&
           journal.updated_at_unix_seconds >= journal.created_at_unix_seconds &&
           valid_transaction_id(journal.transaction_id) &&
           ravirov::is_hex_sha256_text(journal.verified_package_sha256) && !journal.state.app_id.empty() &&
           journal.state.app_id.size() <= 256 && valid_bundle_id(journal.bundle_id) &&
           valid_app_bundle_name(journal.app_bundle_name);
}

std::string journal_text(const UpdateTransactionJournal& journal) {
    // ordered_json keeps the members in the order they are assigned, where the plain json type
    // would sort them by name.
    nlohmann::ordered_json state;
    state["app_id"] = journal.state.app_id;
    state["stage"] = json_name(journal.state.stage);
    state["package_verified"] = journal.state.package_verified;
    state["rollback_prepared"] = journal.state.rollback_prepared;
    state["requires_app_close"] = journal.state.requires_app_close;
    nlohmann::ordered_json record;
    record["schema_version"] = journal.schema_version;
    record["transaction_id"] = journal.transaction_id;
    record["created_at_unix_seconds"] = journal.created_at_unix_seconds;
    record["updated_at_unix_seconds"] = journal.updated_at_unix_seconds;
    record["state"] = std::move(state);
    record["bundle_id"] = journal.bundle_id;
    record["app_bundle_name"] = journal.app_bundle_name;
    // The hash is written as given; read_journal checks its form again through valid_journal.
    record["verified_package_sha256"] = journal.verified_package_sha256;
    // A bundle name may hold bytes that are not UTF-8; the record stays readable.
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<UpdateTransactionJournal> read_journal(std::string_view text) {
    const auto document = read_strict_json(text);
    if (!document) return std::nullopt;
    try {
        ObjectReader record(*document);
        UpdateTransactionJournal journal;
        // The maximum of 255 keeps the cast from changing the number: 257 is refused here instead
        // of wrapping to 1 and passing as the supported version.
        journal.schema_version = static_cast<std::uint8_t>(record.unsigned_integer("schema_version", 255));
        journal.transaction_id = record.text("transaction_id");
        journal.created_at_unix_seconds = record.unsigned_integer("created_at_unix_seconds", UINT64_MAX);
        journal.updated_at_unix_seconds = record.unsigned_integer("updated_at_unix_seconds", UINT64_MAX);
        journal.state = read_state(record.member("state"));
        journal.bundle_id = record.text("bundle_id");
        journal.app_bundle_name = record.text("app_bundle_name");
        journal.verified_package_sha256 = record.text("verified_package_sha256");
        record.finish();
        // The right shape is not enough: an empty app id or an update time before the creation
        // time is refused here.
        if (!valid_journal(journal)) return std::nullopt;
        return journal;
    } catch (const UnreadableJson&) {
        return std::nullopt;
    }
}

std::uint64_t unix_seconds_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    // A clock set before 1970 counts as 0, since the cast would turn a negative number into a huge
    // one.
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

}  // namespace bridge::app_updates
