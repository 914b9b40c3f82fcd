/*
 * Builds the preview of one cleanup rule and the progress lines of the large-file scan.
 * preview_answer totals the files and then lists them through preview_item in the order they were
 * passed, without sorting; skipped and truncated go through unchanged.
 */
#include "answers/cleanup_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

nlohmann::ordered_json preview_item(const ravirov::CleanupRule& rule, const ravirov::ScannedFile& file) {
    nlohmann::ordered_json item;
    item["category"] = rule.label;
    // Native path text need not be valid UTF-8, and the JSON library's dump throws on invalid
    // UTF-8 by default, hence the conversion.
    item["path"] = ravirov::utf8_lossy(file.path.native());
    item["size"] = ravirov::format_bytes(file.size);
    item["size_bytes"] = file.size;
    // There are two labels: risk 0 is "low", and 1, 2 or another nonzero value is "medium".
    item["risk"] = rule.risk == 0 ? "low" : "medium";
    return item;
}

}  // namespace

nlohmann::ordered_json preview_answer(const ravirov::CleanupRule& rule,
                                      const std::vector<ravirov::ScannedFile>& files, std::uint64_t skipped,
                                      bool truncated) {
    // The total covers just the files passed in, so it matches the listed items even when
    // truncated is true.
    std::uint64_t total = 0;
    for (const auto& file : files) {
        total = ravirov::saturating_add(total, file.size);
    }
    auto answer = envelope("ok");
    answer["rule_id"] = rule.id;
    answer["total_bytes"] = total;
    answer["skipped"] = skipped;
    answer["truncated"] = truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& file : files) answer["items"].push_back(preview_item(rule, file));
    return answer;
}

nlohmann::ordered_json large_file_progress_line(const ravirov::LargeFileScanProgress& progress) {
    auto line = envelope("progress");
    line["current_root"] = ravirov::utf8_lossy(progress.current_root.native());
    line["root_index"] = progress.root_index;
    line["roots_total"] = progress.roots_total;
    line["entries_scanned"] = progress.entries_scanned;
    return line;
}

}  // namespace bridge
