#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "frame/answer.h"
#include "platform/rule_environment.h"
#include "ravirov_core/cleanup_rule.h"

namespace bridge {

void run_named_rule_path(const Request& request) {
    auto rule_id = required_option(requested_rule(request.args), "missing_rule", "A named rule is required");
    auto rule = named_rule(rule_id);
    if (!rule) emit_error("unknown_rule", "The rule is not allowlisted");
    auto chosen = connected_storage_rule(*rule, requested_storage_ids(request.args));
    if (auto* code = std::get_if<std::string>(&chosen)) {
        emit_error(*code, "The selected connected storage is no longer available");
    }
    const auto& scanned = std::get<ravirov::CleanupRule>(chosen);

    const auto word = request.word;
    if (word == "execute-duplicates") return execute_duplicates_rule(request, scanned);
    if (word == "execute-cleanup") return execute_cleanup_rule(request, scanned);
    if (word == "cleanup-plan") return cleanup_plan_rule(request, scanned);
    if (word == "cleanup-plan-progress") return cleanup_plan_progress_rule(request, scanned);
    if (word == "duplicates") return duplicates_rule(request, scanned);
    preview_rule(request, scanned);
}

void arm_verify_rule_catalog_signature(const Request& request) {
    constexpr off_t kMaxPayloadBytes = 524288;
    auto payload = required_option(requested_value(request.args, "--payload-file"), "missing_payload_file",
                                   "A rule catalog payload file is required");
    required_option(requested_value(request.args, "--signature"), "missing_signature",
                    "A rule catalog signature is required");
    struct stat info {};
    if (::lstat(payload.c_str(), &info) != 0) {
        emit_error("invalid_payload_file", "The rule catalog payload is unavailable");
    }
    if (!S_ISREG(info.st_mode) || info.st_size == 0 || info.st_size > kMaxPayloadBytes) {
        emit_error("invalid_payload_file", "The rule catalog payload file is invalid");
    }
    std::ifstream file(payload, std::ios::binary);
    std::string contents(static_cast<std::size_t>(info.st_size), '\0');
    if (!file || !file.read(contents.data(), info.st_size)) {
        emit_error("invalid_payload_file", "The rule catalog payload cannot be read");
    }
    auto answer = envelope("completed");
    answer["configured"] = false;
    answer["valid"] = false;
    emit(answer);
}

}  // namespace bridge
