/*
 * Reads backup candidates from a bridge answer. Incomplete items are dropped one by one, while a
 * mistyped value raises an exception that ends the whole listing.
 */
#include "domain/storage/backup_records.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

BackupCandidate BackupCandidate::fromJson(const nlohmann::json& item) {
    BackupCandidate candidate;
    candidate.id = optionalText(item, "id").value_or(QString());
    candidate.path = optionalText(item, "path").value_or(QString());
    candidate.sizeBytes = optionalNumberAsInteger(item, "size_bytes").value_or(0);
    candidate.modifiedAtMs = optionalNumberAsInteger(item, "modified_at_ms").value_or(0);
    candidate.kind = optionalText(item, "kind").value_or(QString());
    candidate.purpose = optionalText(item, "purpose").value_or(QString());
    // Missing fields get defaults instead of failing: an item without "risk" is medium, and one
    // without "recoverable" may be moved.
    candidate.risk = optionalText(item, "risk").value_or(QStringLiteral("medium"));
    candidate.recoverable = optionalBool(item, "recoverable", true);
    return candidate;
}

QList<BackupCandidate> backupCandidatesOf(const nlohmann::json& answer) {
    QList<BackupCandidate> candidates;
    const auto items = answer.find("items");
    // A missing or null list means no candidates; a value of another type is malformed.
    if (items == answer.end() || items->is_null()) return candidates;
    if (!items->is_array()) throw MalformedBridgeAnswer("items");
    for (const nlohmann::json& item : *items) {
        if (!item.is_object()) continue;
        BackupCandidate candidate = BackupCandidate::fromJson(item);
        // An id of 63 characters or an empty path drops the item silently, so the result can be
        // shorter than the answer's list.
        if (candidate.id.size() == 64 && !candidate.path.isEmpty()) candidates.append(std::move(candidate));
    }
    return candidates;
}
