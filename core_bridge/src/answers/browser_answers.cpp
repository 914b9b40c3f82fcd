/*
 * Builds the answers about running browsers, their restart and the domains found in their
 * profiles. Private helpers turn one record into one JSON object, and the public functions put
 * these objects into an envelope in the order they receive them.
 */
#include "answers/browser_answers.h"

#include <nlohmann/json.hpp>

#include "answers/nullable.h"
#include "frame/answer.h"

namespace bridge {
namespace {

nlohmann::ordered_json busy_item_answer(const BrowserBusyItem& item) {
    nlohmann::ordered_json answer;
    answer["id"] = item.id;
    answer["name"] = item.name;
    answer["process_count"] = item.process_count;
    return answer;
}

nlohmann::ordered_json domain_item_answer(const BrowserDomainItem& item) {
    nlohmann::ordered_json answer;
    answer["browser"] = item.browser;
    answer["profile"] = item.profile;
    answer["domain"] = item.domain;
    answer["data_type"] = item.data_type;
    answer["size_bytes"] = item.size_bytes;
    // The key stays in the item even without a time, as null.
    answer["last_used_at_ms"] = nullable(item.last_used_at_ms);
    return answer;
}

}  // namespace

nlohmann::ordered_json busy_browsers_answer(std::string_view status,
                                            const std::vector<BrowserBusyItem>& busy) {
    auto answer = envelope(status);
    // Set before the loop so that "items" is present as [] when no browser is busy.
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : busy) answer["items"].push_back(busy_item_answer(item));
    return answer;
}

nlohmann::ordered_json restart_answer(const BrowserRestart& restart) {
    // Only the failed list decides the status: if both lists are empty, the answer is still
    // "completed".
    auto answer = envelope(restart.failed.empty() ? "completed" : "partial");
    answer["restarted"] = restart.restarted;
    answer["failed"] = restart.failed;
    return answer;
}

nlohmann::ordered_json domain_inventory_answer(const BrowserDomainInventory& inventory) {
    auto answer = envelope("ok");
    answer["skipped"] = inventory.skipped;
    answer["truncated"] = inventory.truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : inventory.items) answer["items"].push_back(domain_item_answer(item));
    return answer;
}

}  // namespace bridge
