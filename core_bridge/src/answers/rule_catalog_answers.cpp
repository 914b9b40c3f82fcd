/*
 * Reports two signature flags; the status is "completed" even when valid is false, so readers must
 * check the flags.
 */
#include "answers/rule_catalog_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"

namespace bridge {

nlohmann::ordered_json rule_catalog_signature_answer(bool configured, bool valid) {
    auto answer = envelope("completed");
    answer["configured"] = configured;
    answer["valid"] = valid;
    return answer;
}

}  // namespace bridge
