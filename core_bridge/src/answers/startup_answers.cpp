/*
 * Turns startup entries and the results of startup actions into JSON replies. Each function takes
 * an envelope with a word for the outcome and appends its own keys, and ordered_json writes them
 * in that order.
 */
#include "answers/startup_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"

namespace bridge {

nlohmann::ordered_json startup_answer(const std::vector<StartupItem>& items) {
    auto answer = envelope("ok");
    // Set before the loop, so an empty list still gives `[]` and not a missing key.
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : items) {
        nlohmann::ordered_json record;
        record["id"] = item.id;
        record["name"] = item.name;
        record["source"] = item.source;
        record["path"] = item.path;
        record["enabled"] = item.enabled;
        record["impact"] = "unknown";
        record["mutable"] = item.mutable_entry;
        answer["items"].push_back(std::move(record));
    }
    answer["performance"] = nullptr;
    return answer;
}

nlohmann::ordered_json startup_mutation_answer(std::string_view id, bool enabled) {
    auto answer = envelope("completed");
    answer["id"] = id;
    answer["enabled"] = enabled;
    return answer;
}

nlohmann::ordered_json startup_pick_answer(const std::optional<std::string>& path) {
    // The status depends on whether the optional holds a value, not on its text, so a held empty
    // string still answers "selected".
    auto answer = envelope(path ? "selected" : "cancelled");
    answer["path"] = path.value_or("");
    return answer;
}

nlohmann::ordered_json automation_answer(std::string_view kind, bool enabled) {
    auto answer = envelope("completed");
    answer["kind"] = kind;
    answer["enabled"] = enabled;
    return answer;
}

}  // namespace bridge
