#include <algorithm>
#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/large_file_scan.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/rule_scan.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

constexpr std::uint32_t kPreviewDepth = 12;
constexpr std::uint32_t kAggregatedDepth = 32;
constexpr std::uint64_t kAggregatedEntryBudget = 250000;

nlohmann::ordered_json preview_item(const ravirov::CleanupRule& rule, const ravirov::ScannedFile& file) {
    nlohmann::ordered_json item;
    item["category"] = rule.label;
    item["path"] = ravirov::utf8_lossy(file.path.native());
    item["size"] = ravirov::format_bytes(file.size);
    item["size_bytes"] = file.size;
    item["risk"] = rule.risk == 0 ? "low" : "medium";
    return item;
}

ravirov::ScanReport preview_scan(const Request& request, const ravirov::CleanupRule& rule) {
    if (ravirov::is_large_file_rule(rule.id)) {
        return ravirov::scan_large_files(rule, ravirov::kLargeFileMinimumSize, ravirov::kLargeFileKeepCount,
                                         ravirov::kLargeFileMaxDepth, ravirov::kLargeFileEntryBudget);
    }
    if (rule.aggregate) {
        return ravirov::scan_rule_aggregated(rule, request.limit, kAggregatedDepth, kAggregatedEntryBudget);
    }
    return ravirov::scan_rule(rule, request.limit, kPreviewDepth);
}

}  // namespace

void preview_rule(const Request& request, const ravirov::CleanupRule& rule) {
    auto report = preview_scan(request, rule);
    auto& files = report.files;
    bool cut = false;
    if (ravirov::is_large_file_rule(rule.id)) {
        cut = ravirov::keep_largest_files(files, request.limit);
    } else {
        std::stable_sort(
            files.begin(), files.end(),
            [](const ravirov::ScannedFile& a, const ravirov::ScannedFile& b) { return a.size > b.size; });
        cut = files.size() > request.limit;
        if (cut) files.resize(request.limit);
    }
    const bool truncated = report.truncated || cut;

    std::uint64_t total = 0;
    for (const auto& file : files) {
        total = ravirov::saturating_add(total, file.size);
    }
    auto answer = envelope("ok");
    answer["rule_id"] = rule.id;
    answer["total_bytes"] = total;
    answer["skipped"] = report.skipped;
    answer["truncated"] = truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& file : files) answer["items"].push_back(preview_item(rule, file));
    emit(answer);
}

void cleanup_plan_rule(const Request& request, const ravirov::CleanupRule&) {
    emit_not_implemented(request.word);
}

void cleanup_plan_progress_rule(const Request& request, const ravirov::CleanupRule&) {
    emit_not_implemented(request.word);
}

void execute_cleanup_rule(const Request& request, const ravirov::CleanupRule&) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
    emit_not_implemented(request.word);
}

}  // namespace bridge
