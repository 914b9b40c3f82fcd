#pragma once

#include <cstdint>

#include "frame/answer.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

// One page of a rule's plan, built fresh from the disk for every request.
struct CleanupPlanPage {
    ravirov::CleanupPlan plan;
    bool truncated = false;  // the scan stopped early, or more entries follow
    bool has_more = false;   // more scanned entries exist beyond this page
    std::uint64_t skipped = 0;
};

// The window of `limit` entries after the first `offset` of the rule's scan
// order, planned and sealed. The bridge keeps no cursor: every page rescans
// from the start, so executing a page rebuilds exactly what was shown when
// nothing changed. A large-file rule has one page only: a non-zero offset
// is the error answer "invalid_offset".
Checked<CleanupPlanPage> fresh_cleanup_plan_window(const ravirov::CleanupRule& rule, std::uint64_t limit,
                                                   std::uint64_t offset);

// The plan of the first `limit` entries the rule's scan finds; has_more stays false.
CleanupPlanPage fresh_cleanup_plan_with_truncation(const ravirov::CleanupRule& rule, std::uint64_t limit);

}  // namespace bridge
