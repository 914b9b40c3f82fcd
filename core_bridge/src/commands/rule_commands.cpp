/*
 * Resolves the rule a request names, and handles the request that brings a rule catalog payload
 * with a signature. Resolution goes from the rule option to the allowlist and then to the chosen
 * storages, stopping at the first step that fails, so an arm run through with_named_rule never
 * sees an unresolved rule.
 */
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "answers/rule_catalog_answers.h"
#include "commands/commands.h"
#include "commands/named_rule.h"
#include "platform/rule_environment.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

Checked<ravirov::CleanupRule> requested_named_rule(const Request& request) {
    auto rule_id = required_option(requested_rule(request.args), "missing_rule", "A named rule is required");
    if (!rule_id) return rule_id.error();
    auto rule = named_rule(*rule_id);
    if (!rule) return ErrorAnswer{"unknown_rule", "The rule is not allowlisted"};
    auto chosen = connected_storage_rule(*rule, requested_storage_ids(request.args));
    // The code comes from the storage lookup, while the message is fixed here.
    if (auto* code = std::get_if<std::string>(&chosen)) {
        return ErrorAnswer{*code, "The selected connected storage is no longer available"};
    }
    return std::get<ravirov::CleanupRule>(std::move(chosen));
}

Answer arm_verify_rule_catalog_signature(const Request& request) {
    constexpr off_t kMaxPayloadBytes = 524288;
    auto payload = required_option(requested_value(request.args, "--payload-file"), "missing_payload_file",
                                   "A rule catalog payload file is required");
    if (!payload) return payload.error();
    auto signature = required_option(requested_value(request.args, "--signature"), "missing_signature",
                                     "A rule catalog signature is required");
    if (!signature) return signature.error();
    struct stat info {};
    // lstat does not follow a symbolic link, so a link is seen as a link and fails the
    // regular-file test below, even when it points to a regular file.
    if (::lstat(payload->c_str(), &info) != 0) {
        return ErrorAnswer{"invalid_payload_file", "The rule catalog payload is unavailable"};
    }
    // The size is bounded before the buffer is allocated: 524288 bytes pass, 524289 do not, and an
    // empty file is refused too.
    if (!S_ISREG(info.st_mode) || info.st_size == 0 || info.st_size > kMaxPayloadBytes) {
        return ErrorAnswer{"invalid_payload_file", "The rule catalog payload file is invalid"};
    }
    std::ifstream file(*payload, std::ios::binary);
    std::string contents(static_cast<std::size_t>(info.st_size), '\0');
    // read fails if fewer bytes arrive than lstat reported, so a file that shrank in between gives
    // an error and not a buffer padded with zeros.
    if (!file || !file.read(contents.data(), info.st_size)) {
        return ErrorAnswer{"invalid_payload_file", "The rule catalog payload cannot be read"};
    }
    return rule_catalog_signature_answer(false, false);
}

}  // namespace bridge
