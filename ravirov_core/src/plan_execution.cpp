#include "ravirov_core/plan_execution.h"

#include <sys/stat.h>

#include <algorithm>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/saturating.h"

namespace ravirov {
namespace {

bool is_lower_case_digest(std::string_view digest) {
    return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char digit) {
               return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f');
           });
}

// Unlike the plan build, execution leaves out a root it cannot resolve: what
// is removed must lie below a folder that exists now.
std::vector<std::filesystem::path> resolved_roots(const CleanupRule& rule) {
    std::vector<std::filesystem::path> roots;
    for (const auto& root : rule.roots) {
        if (auto canonical = canonical_path(root)) roots.push_back(std::move(*canonical));
    }
    return roots;
}

// Why the item must not be handed to the remover, or nothing when it is still
// what the plan holds.
std::optional<std::string_view> skip_reason(const CleanupPlanItem& item, const CleanupRule& rule,
                                            const std::vector<std::filesystem::path>& roots) {
    if (item.action != kMoveToRecycleBin || !item.recoverable) return "unsupported_action";
    struct stat info {};
    if (::lstat(item.path.c_str(), &info) != 0) return "missing";
    if (S_ISLNK(info.st_mode)) return "symlink";
    if (item.is_directory) {
        if (!S_ISDIR(info.st_mode)) return "metadata_changed";
    } else {
        if (!S_ISREG(info.st_mode)) return "not_a_file";
        if (static_cast<std::uint64_t>(info.st_size) != item.size) return "metadata_changed";
    }
    const auto canonical = canonical_path(item.path);
    if (!canonical) return "missing";
    if (!path_equal(*canonical, item.path) || !is_safe_candidate_for_rule(rule, *canonical, roots)) {
        return "outside_allowed_root";
    }
    return std::nullopt;
}

}  // namespace

std::variant<CleanupExecutionSummary, CleanupPlanError> execute_cleanup_plan(const CleanupRule& rule,
                                                                             const CleanupPlan& plan,
                                                                             std::string_view digest,
                                                                             Remover remover) {
    if (plan.rule_id != rule.id) return CleanupPlanError::rule_mismatch;
    if (!is_lower_case_digest(digest)) return CleanupPlanError::invalid_digest;
    if (digest != plan.digest) return CleanupPlanError::plan_changed;

    const auto roots = resolved_roots(rule);
    CleanupExecutionSummary summary;
    summary.planned = plan.items.size();
    summary.items.reserve(plan.items.size());
    for (const auto& item : plan.items) {
        CleanupExecutionItem outcome{item.path, "skipped", "", item.size};
        if (auto reason = skip_reason(item, rule, roots)) {
            outcome.code = *reason;
            ++summary.skipped;
        } else if (auto failure = remover(item.path)) {
            outcome.status = "failed";
            outcome.code = std::move(*failure);
            ++summary.failed;
        } else {
            outcome.status = "moved";
            outcome.code = "ok";
            ++summary.moved;
            summary.moved_bytes = saturating_add(summary.moved_bytes, item.size);
        }
        summary.items.push_back(std::move(outcome));
    }
    return summary;
}

}  // namespace ravirov
