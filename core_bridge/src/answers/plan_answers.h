#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "frame/answer.h"
#include "plans/plan_pages.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/plan_execution.h"

namespace bridge {

// One plan item as answers show it, with its id under the plan's rule.
nlohmann::ordered_json plan_item_answer(std::string_view rule_id, const ravirov::CleanupPlanItem& item);

// A plan as the plan commands answer it: rule, digest, totals, what the scan
// skipped and whether it stopped early, then the items.
nlohmann::ordered_json plan_answer(const ravirov::CleanupPlan& plan, std::uint64_t skipped, bool truncated);

// A page of a plan as "cleanup-plan" answers it: the plan, then where the page
// starts and whether more follows.
nlohmann::ordered_json plan_page_answer(const CleanupPlanPage& page, std::uint64_t offset);

// The answer of a plan run: status "completed" when nothing was skipped or
// failed, otherwise "partial", the counters and one record per item.
nlohmann::ordered_json execution_answer(std::string_view rule_id, std::string_view digest,
                                        const ravirov::CleanupExecutionSummary& summary);

// Appends the counters of a plan run (planned, moved, skipped, failed), the
// moved size and one record per item, in that order.
void append_execution_counts(nlohmann::ordered_json& answer, const ravirov::CleanupExecutionSummary& summary);

// The error answer of a refused plan.
ErrorAnswer plan_error(ravirov::CleanupPlanError error);

}  // namespace bridge
