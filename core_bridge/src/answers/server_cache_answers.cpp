/*
 * Builds the two replies about server caches on top of the shared envelope, both with an empty
 * `items` array and, for the plan, zero totals beside the digest the caller passes in.
 */
#include "answers/server_cache_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"

namespace bridge {

nlohmann::ordered_json server_cache_inventory_answer() {
    auto answer = envelope("completed");
    answer["items"] = nlohmann::ordered_json::array();
    return answer;
}

nlohmann::ordered_json empty_server_cache_plan_answer(std::string_view digest) {
    auto answer = envelope("validated");
    answer["digest_sha256"] = digest;
    answer["total_bytes"] = 0;
    answer["session_cache_files"] = 0;
    answer["requires_elevation"] = true;
    answer["items"] = nlohmann::ordered_json::array();
    return answer;
}

}  // namespace bridge
