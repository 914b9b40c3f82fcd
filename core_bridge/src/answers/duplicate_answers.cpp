/*
 * Writes the groups of a duplicate scan as JSON, each with its content digest, its size and three
 * parallel arrays over its paths. The same index in "paths", "item_ids" and "modified_at_ms" means
 * the same file, so the three must grow together.
 */
#include "answers/duplicate_answers.h"

#include <nlohmann/json.hpp>

#include "answers/nullable.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

nlohmann::ordered_json duplicate_item(std::string_view rule_id, const ravirov::DuplicateGroup& group) {
    nlohmann::ordered_json item;
    item["sha256"] = group.content_digest;
    item["size"] = ravirov::format_bytes(group.size);
    item["size_bytes"] = group.size;
    auto paths = nlohmann::ordered_json::array();
    auto ids = nlohmann::ordered_json::array();
    auto modified = nlohmann::ordered_json::array();
    for (const auto& path : group.paths) {
        paths.push_back(ravirov::utf8_lossy(path.native()));
        // Takes the same kinds of input as the id in plan_item_answer, with false in place of the
        // directory flag; the size is that of one file, not the sum of the group.
        ids.push_back(ravirov::cleanup_item_id(rule_id, path, group.size, false));
        const auto milliseconds = modified_at_ms(path);
        // A missing time is pushed as null, not left out, so with no time for the second of three
        // paths the third time still sits at the third place.
        modified.push_back(nullable(milliseconds));
    }
    item["paths"] = std::move(paths);
    item["item_ids"] = std::move(ids);
    item["modified_at_ms"] = std::move(modified);
    return item;
}

}  // namespace

nlohmann::ordered_json duplicates_answer(std::string_view rule_id, const DuplicateScan& scan) {
    auto answer = envelope("ok");
    answer["rule_id"] = rule_id;
    answer["digest_sha256"] = scan.digest;
    answer["skipped"] = scan.skipped;
    answer["truncated"] = scan.truncated;
    answer["groups"] = nlohmann::ordered_json::array();
    for (const auto& group : scan.groups) answer["groups"].push_back(duplicate_item(rule_id, group));
    return answer;
}

}  // namespace bridge
