#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "browsers/browser_profiles.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/plan_execution.h"
#include "ravirov_core/rule_scan.h"

namespace bridge {

// One site's data in one browser profile, as the inventory named it.
struct SiteSelection {
    std::string browser;  // display name
    std::string profile;  // profile folder name
    std::string domain;   // site origin
    std::string data_type;
};

// What the user confirmed: the plan's digest, the chosen items (none: all)
// and where they go ("trash" or "permanent").
struct SiteCleanupOrder {
    std::string digest;
    std::vector<std::string> item_ids;
    std::string destination;
};

// A fresh plan of the site's folders with what its scan skipped and whether it stopped early.
struct SitePlan {
    ravirov::CleanupPlan plan;
    std::uint64_t skipped = 0;
    bool truncated = false;
};

// The plan and what became of its items.
struct SiteCleanup {
    ravirov::CleanupPlan plan;
    ravirov::CleanupExecutionSummary summary;
};

// The rule that removes exactly the site's folders in the profile, after
// checking the four values; one error code per failed check.
Checked<ravirov::CleanupRule> browser_domain_cleanup_rule(const SiteSelection& site,
                                                          const std::vector<BrowserProfile>& profiles);

// Each site folder as one item of its whole tree, at most `limit`.
ravirov::ScanReport browser_domain_cleanup_report(const std::vector<std::filesystem::path>& roots,
                                                  std::uint64_t limit);

// The plan of the site's folders below the home folder; "browser_domain_empty" when none can be planned.
Checked<SitePlan> browser_domain_cleanup_plan(const SiteSelection& site, std::uint64_t limit);

// Rebuilds the plan, refuses when anything changed or any browser runs, and
// removes the chosen folders.
Checked<SiteCleanup> execute_browser_domain_cleanup(const SiteSelection& site, std::uint64_t limit,
                                                    const SiteCleanupOrder& order);

}  // namespace bridge
