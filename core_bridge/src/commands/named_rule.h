#pragma once

#include "commands/request.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

// The allowlisted rule --rule names, rerooted on the connected storages
// --storage-id chooses; or the error answer.
Checked<ravirov::CleanupRule> requested_named_rule(const Request& request);

// An arm of a command that works on one named rule.
using RuleArm = Answer (*)(const Request&, const ravirov::CleanupRule&);

// The table handler of a rule arm: it resolves the named rule, then runs the arm on it.
template <RuleArm arm>
Answer with_named_rule(const Request& request) {
    auto rule = requested_named_rule(request);
    if (!rule) return rule.error();
    return arm(request, *rule);
}

}  // namespace bridge
