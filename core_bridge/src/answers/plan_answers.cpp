/*
 * Turns cleanup plans and the results of running them into JSON, and maps plan errors to error
 * answers. plan_page_answer builds on plan_answer, and execution_answer on
 * append_execution_counts, so a key added to the inner function shows up in the outer answer too.
 * Digests and byte totals are copied from the plan or summary, not computed here.
 */
#include "answers/plan_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

nlohmann::ordered_json execution_item_answer(const ravirov::CleanupExecutionItem& item) {
    nlohmann::ordered_json answer;
    answer["path"] = ravirov::utf8_lossy(item.path.native());
    answer["size"] = ravirov::format_bytes(item.size);
    answer["size_bytes"] = item.size;
    answer["status"] = item.status;
    answer["code"] = item.code;
    return answer;
}

}  // namespace

nlohmann::ordered_json plan_item_answer(std::string_view rule_id, const ravirov::CleanupPlanItem& item) {
    nlohmann::ordered_json answer;
    // The id is computed on each call from the rule, path, size and directory flag, so the rule_id
    // passed in must be the plan's own, as it is in plan_answer.
    answer["id"] = ravirov::cleanup_item_id(rule_id, item.path, item.size, item.is_directory);
    answer["path"] = ravirov::utf8_lossy(item.path.native());
    answer["size"] = ravirov::format_bytes(item.size);
    answer["size_bytes"] = item.size;
    answer["action"] = item.action;
    answer["recoverable"] = item.recoverable;
    return answer;
}

nlohmann::ordered_json plan_answer(const ravirov::CleanupPlan& plan, std::uint64_t skipped, bool truncated) {
    auto answer = envelope("ok");
    answer["rule_id"] = plan.rule_id;
    answer["digest_sha256"] = plan.digest;
    answer["total"] = ravirov::format_bytes(plan.total_bytes);
    answer["total_bytes"] = plan.total_bytes;
    answer["requires_elevation"] = plan.requires_elevation;
    answer["skipped"] = skipped;
    answer["truncated"] = truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : plan.items) answer["items"].push_back(plan_item_answer(plan.rule_id, item));
    return answer;
}

nlohmann::ordered_json plan_page_answer(const CleanupPlanPage& page, std::uint64_t offset) {
    // The plan's keys come first, and the two page keys follow its items. Digest and total are
    // those of page.plan.
    auto answer = plan_answer(page.plan, page.skipped, page.truncated);
    answer["offset"] = offset;
    answer["has_more"] = page.has_more;
    return answer;
}

nlohmann::ordered_json execution_answer(std::string_view rule_id, std::string_view digest,
                                        const ravirov::CleanupExecutionSummary& summary) {
    // The moved count is not compared with the planned one: planned 4, moved 3, skipped 1 gives
    // "partial" because of the skip, and an empty run gives "completed".
    const bool clean = summary.failed == 0 && summary.skipped == 0;
    auto answer = envelope(clean ? "completed" : "partial");
    answer["rule_id"] = rule_id;
    answer["digest_sha256"] = digest;
    append_execution_counts(answer, summary);
    return answer;
}

// Writes into the caller's object behind the keys already there, so keys meant to come first, such
// as the status and digest, must be set before the call. Assigning by key replaces a value of the
// same name.
void append_execution_counts(nlohmann::ordered_json& answer,
                             const ravirov::CleanupExecutionSummary& summary) {
    answer["planned"] = summary.planned;
    answer["moved"] = summary.moved;
    answer["skipped"] = summary.skipped;
    answer["failed"] = summary.failed;
    answer["moved_bytes"] = summary.moved_bytes;
    answer["moved_size"] = ravirov::format_bytes(summary.moved_bytes);
    auto items = nlohmann::ordered_json::array();
    for (const auto& item : summary.items) items.push_back(execution_item_answer(item));
    answer["items"] = std::move(items);
}

ErrorAnswer plan_error(ravirov::CleanupPlanError error) {
    switch (error) {
        case ravirov::CleanupPlanError::rule_mismatch:
            return {"rule_mismatch", "The plan does not match the named rule"};
        case ravirov::CleanupPlanError::invalid_digest:
            return {"invalid_digest", "The confirmation digest is malformed"};
        // Leaves the switch for the return below, which also covers a value outside the
        // enumerators, so every path returns an answer. Without a default label, compilers can
        // warn when a new enumerator has no case.
        case ravirov::CleanupPlanError::plan_changed:
            break;
    }
    return {"plan_changed", "Files changed after preview; scan and confirm the new plan"};
}

}  // namespace bridge
