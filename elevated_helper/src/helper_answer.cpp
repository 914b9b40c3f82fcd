/*
 * Writes the helper's answers and its capabilities as JSON, one object to a line. Both functions
 * fill an ordered_json, so the keys come out in the order of the assignments, and both finish in
 * compact_line. Reordering the assignments changes the text that readers receive.
 */
#include "helper_answer.h"

#include <array>
#include <nlohmann/json.hpp>

namespace helper {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Shown to callers that ask what the helper understands; never used to match a command.
constexpr std::array<std::string_view, 21> kCommandFormTexts = {
    "create_restore_point",
    "read_smart",
    "run_sfc",
    "run_sfc_repair",
    "run_dism",
    "run_dism_scan",
    "run_dism_repair",
    "analyze_component_store",
    "cleanup_component_store",
    "analyze_system_drive",
    "optimize_system_drive",
    "scan_other_user_caches",
    "execute_other_user_caches:<plan-digest>:trash|permanent",
    "scan_terminal_profiles",
    "execute_terminal_profiles:<plan-digest>:trash|permanent",
    "execute_onec_server_cache:<plan-digest>",
    "cleanup_msi_registration:<product-code>",
    "cleanup_uninstall_registration:<application-id>:32|64:<subkey>",
    "cleanup_uninstall_registrations:<application-id>:32|64:<subkey>|...",
    "cleanup_service_registration:<application-id>:<service-name>:<image-digest>",
    "set-startup-admin:true|false:<validated-HKLM-Run-path>",
};

OrderedJson plan_json(const ActionPlan& plan) {
    // Created as an array from the start, so a plan without steps gives [] and not null.
    OrderedJson steps = OrderedJson::array();
    for (std::string_view step : plan.steps) steps.push_back(step);
    OrderedJson json;
    json["title"] = plan.title;
    json["steps"] = std::move(steps);
    json["changes_system"] = plan.changes_system;
    json["recovery"] = plan.recovery;
    return json;
}

// dump() escapes line breaks inside strings, so the newline added here is the only one and marks
// the end of the answer. It throws on text that is not valid UTF-8.
std::string compact_line(const OrderedJson& json) { return json.dump() + "\n"; }

}  // namespace

std::string response_line(const HelperResponse& response) {
    OrderedJson json;
    json["protocol_version"] = 1;
    json["status"] = response.validated() ? "validated" : "rejected";
    json["request_id"] = response.request_id;
    json["code"] = response.code;
    // The entry is read only for a validated response. A rejected one keeps the keys "action" and
    // "plan" with null, so both kinds have the same shape. The OrderedJson wrappers give the two
    // branches one type.
    json["action"] = response.validated() ? OrderedJson(response.entry->action_id) : OrderedJson(nullptr);
    json["requires_elevation"] = response.requires_elevation;
    json["plan"] = response.validated() ? plan_json(response.entry->plan) : OrderedJson(nullptr);
    return compact_line(json);
}

std::string capabilities_line() {
    OrderedJson commands = OrderedJson::array();
    // The texts come from the list above, not from the matcher, so a change to the accepted
    // commands does not appear here by itself.
    for (std::string_view text : kCommandFormTexts) commands.push_back(text);
    OrderedJson json;
    json["commands"] = std::move(commands);
    json["live_execution"] = true;
    json["protocol_version"] = 2;
    json["status"] = "ok";
    // array() makes sure that a single transport is still written as a list.
    json["transports"] = OrderedJson::array({"windows_named_pipe_v2"});
    return compact_line(json);
}

}  // namespace helper
