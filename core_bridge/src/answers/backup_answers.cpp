/*
 * Turns backup records into the JSON answers of the backup commands. Each public function starts
 * from envelope with a status and then adds its own keys; ordered_json keeps the order of
 * insertion, so the order of the assignments is the order of the output. The scan and plan answers
 * share candidate_items, so a candidate looks the same in both.
 */
#include "answers/backup_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/saturating.h"

namespace bridge {
namespace {

nlohmann::ordered_json candidate_items(const std::vector<ravirov::BackupCandidateRecord>& candidates) {
    // Starting from an explicit array makes an empty list come out as [] instead of null.
    auto items = nlohmann::ordered_json::array();
    for (const auto& candidate : candidates) {
        nlohmann::ordered_json item;
        item["id"] = candidate.id;
        item["path"] = candidate.path_text;
        item["size_bytes"] = candidate.size_bytes;
        item["modified_at_ms"] = candidate.modified_at_ms;
        item["kind"] = candidate.kind;
        item["purpose"] = candidate.purpose;
        item["risk"] = candidate.risk;
        item["recoverable"] = candidate.recoverable;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

nlohmann::ordered_json backup_scan_answer(const std::vector<ravirov::BackupCandidateRecord>& candidates) {
    auto answer = envelope("completed");
    answer["items"] = candidate_items(candidates);
    return answer;
}

nlohmann::ordered_json backup_plan_answer(const ravirov::BackupSnapshot& snapshot) {
    // A plain sum of unsigned 64-bit sizes would wrap past the maximum to a small total, so each
    // step goes through saturating_add.
    std::uint64_t total_bytes = 0;
    for (const auto& candidate : snapshot.candidates)
        total_bytes = ravirov::saturating_add(total_bytes, candidate.size_bytes);
    auto answer = envelope("validated");
    answer["digest_sha256"] = snapshot.digest;
    answer["total_bytes"] = total_bytes;
    answer["items"] = candidate_items(snapshot.candidates);
    return answer;
}

nlohmann::ordered_json backup_execution_answer(std::string_view digest,
                                               const ravirov::BackupCleanupSummary& summary) {
    // One skipped or failed item is enough for "partial": moved 5, skipped 1, failed 0 gives
    // "partial", while a run with all counters at 0 gives "completed".
    auto answer = envelope(summary.skipped == 0 && summary.failed == 0 ? "completed" : "partial");
    answer["digest_sha256"] = digest;
    answer["moved"] = summary.moved;
    answer["skipped"] = summary.skipped;
    answer["failed"] = summary.failed;
    answer["moved_bytes"] = summary.moved_bytes;
    answer["moved_size"] = ravirov::format_bytes(summary.moved_bytes);
    return answer;
}

nlohmann::ordered_json backup_location_answer(std::string_view path_text) {
    auto answer = envelope("completed");
    answer["path"] = path_text;
    return answer;
}

}  // namespace bridge
