#include <nlohmann/json.hpp>
#include <variant>

#include "commands/commands.h"
#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/terminal_profiles.h"

namespace bridge {
namespace {

constexpr const char* kSource = "core_elevated_terminal_profiles";

}  // namespace

void arm_terminal_profile_inventory(const Request&) {
    const auto snapshot = ravirov::terminal_profile_cleanup_snapshot();
    auto answer = envelope("ok", kSource);
    answer["rule_id"] = ravirov::kTerminalProfileInventoryRuleId;
    answer["digest_sha256"] = snapshot.digest;
    answer["total"] = ravirov::format_bytes(snapshot.total_bytes);
    answer["total_bytes"] = snapshot.total_bytes;
    answer["requires_elevation"] = true;
    answer["skipped"] = snapshot.skipped;
    answer["truncated"] = snapshot.truncated;
    answer["items"] = nlohmann::ordered_json::array();
    emit(answer);
}

void arm_execute_terminal_profile_cleanup(const Request& request) {
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    auto indices = requested_profile_indices(request.args);
    if (auto* error = std::get_if<ProfileIndexError>(&indices)) {
        emit_error("invalid_profile_selection", error->message);
    }
    const auto snapshot = ravirov::terminal_profile_cleanup_snapshot();
    if (digest != snapshot.digest) {
        emit_error("plan_changed",
                   "The terminal profile inventory changed after preview; scan and confirm a new plan");
    }
    if (auto* selected = std::get_if<std::vector<std::uint64_t>>(&indices)) {
        for (auto index : *selected) {
            if (index >= snapshot.summaries.size()) {
                emit_error("terminal_profiles_selection_empty",
                           "Выберите хотя бы один профиль из свежего списка");
            }
        }
    }
    // A fresh inventory of this platform has no profile, so nothing is ever safe to clean.
    if (snapshot.summaries.empty()) {
        emit_error("terminal_profiles_selection_empty",
                   "В выбранных профилях нет безопасных данных для очистки");
    }
    emit_not_implemented(request.word);
}

}  // namespace bridge
