/*
 * Builds the replies for the inventory of terminal profile caches and for a finished cleanup. Both
 * carry the rule id and the digest, and sizes appear as a raw count and as text. The counts are
 * copied from the core library's results, not added up again here.
 */
#include "answers/terminal_profile_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

constexpr const char* kSource = "core_elevated_terminal_profiles";

nlohmann::ordered_json summary_answer(const ravirov::TerminalProfileSummary& summary) {
    nlohmann::ordered_json answer;
    answer["id"] = summary.id;
    // A native path can hold bytes that are not UTF-8, and the JSON library throws by default when
    // it serializes such a string, so the path is converted first.
    answer["path"] = ravirov::utf8_lossy(summary.path.native());
    answer["display_name"] = summary.display_name;
    answer["display_path"] = summary.display_path;
    answer["size"] = ravirov::format_bytes(summary.size_bytes);
    answer["size_bytes"] = summary.size_bytes;
    answer["action"] = "cleanup_profile_caches";
    answer["recoverable"] = true;
    return answer;
}

}  // namespace

nlohmann::ordered_json terminal_profile_inventory_answer(
    const ravirov::TerminalProfileCleanupSnapshot& snapshot) {
    auto answer = envelope("ok", kSource);
    answer["rule_id"] = snapshot.plan.rule_id;
    answer["digest_sha256"] = snapshot.digest;
    answer["total"] = ravirov::format_bytes(snapshot.plan.total_bytes);
    answer["total_bytes"] = snapshot.plan.total_bytes;
    answer["requires_elevation"] = true;
    answer["skipped"] = snapshot.skipped;
    answer["truncated"] = snapshot.truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& summary : snapshot.summaries) answer["items"].push_back(summary_answer(summary));
    return answer;
}

nlohmann::ordered_json terminal_profile_execution_answer(const ravirov::TerminalProfileCleanupRun& run) {
    const auto& summary = run.summary;
    // One skipped or failed item is enough for "partial": planned 5, moved 4, skipped 1 gives
    // "partial". `planned` and `moved` are not compared, so an empty run with zero counters is
    // "completed".
    auto answer = envelope(summary.skipped == 0 && summary.failed == 0 ? "completed" : "partial", kSource);
    answer["rule_id"] = run.rule_id;
    answer["digest_sha256"] = run.digest;
    answer["planned"] = summary.planned;
    answer["moved"] = summary.moved;
    answer["skipped"] = summary.skipped;
    answer["failed"] = summary.failed;
    answer["moved_bytes"] = summary.moved_bytes;
    answer["moved_size"] = ravirov::format_bytes(summary.moved_bytes);
    answer["items"] = nlohmann::ordered_json::array();
    return answer;
}

}  // namespace bridge
