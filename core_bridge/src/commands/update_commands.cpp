/*
 * Answers the application update requests: listing updates, inspecting installed applications,
 * checking them against the update catalog, and starting an update. Each function calls the macOS
 * or update layer and turns the result into a JSON answer, or turns a returned code into an
 * ErrorAnswer with a fixed message. The inspect and check requests share one route, in which the
 * installed applications are listed up to the request limit and then inspected. The verified
 * update is passed on whole to execute_verified_app_update.
 */
#include <nlohmann/json.hpp>

#include "app_updates/development_catalog.h"
#include "app_updates/homebrew.h"
#include "app_updates/update_check.h"
#include "app_updates/update_inspection.h"
#include "applications/application_id.h"
#include "applications/installed_applications.h"
#include "commands/commands.h"
#include "commands/verified_app_update.h"
#include "platform/macos/app_store.h"

namespace bridge {
namespace {
using nlohmann::ordered_json;

constexpr std::string_view kUpdateFailed = "Unable to update the selected application";

// The --id of an update request in its 64-hexadecimal-digit form.
Checked<std::string> requested_update_id(const Request& request) {
    // A missing identifier and a malformed one get different codes, and the form is checked only
    // once a value is known to exist.
    auto id = required_option(requested_id(request.args), "missing_application_update_id",
                              "An application update identifier is required");
    if (!id) return id;
    if (!is_application_id_form(*id))
        return ErrorAnswer{"invalid_application_update_id", "The application update identifier is malformed"};
    return id;
}

// The answer is an ordered_json, which writes its keys in the order they are assigned, so moving
// these lines changes the output.
ordered_json inventory_answer(const macos::ApplicationUpdateInventory& inventory) {
    auto answer = envelope("ok");
    answer["manager"] = inventory.manager;
    answer["manager_available"] = inventory.manager_available;
    answer["platform_capability"] = inventory.platform_capability;
    answer["manager_message"] = inventory.manager_message;
    // The array is created before the loop so that an inventory without items still gives "items":
    // [] and does not lose the key.
    answer["items"] = ordered_json::array();
    for (const auto& item : inventory.items) answer["items"].push_back(app_updates::update_record_json(item));
    return answer;
}

// The envelope says completed for whatever exit_code the execution holds, so a reader who needs
// the tool's own result must look at that field.
ordered_json execution_answer(const macos::ApplicationUpdateExecution& execution) {
    auto answer = envelope("completed");
    answer["manager"] = execution.manager;
    answer["package_id"] = execution.package_id;
    answer["exit_code"] = execution.exit_code;
    answer["output"] = execution.output;
    answer["restart_recommended"] = execution.restart_recommended;
    return answer;
}

}  // namespace

Answer arm_application_updates(const Request& request) {
    auto inventory = macos::application_updates(request.limit);
    // The variant holds a string only on failure, and that string becomes the answer's code.
    if (auto* code = std::get_if<std::string>(&inventory))
        return ErrorAnswer{*code, "Unable to inspect application updates"};
    return inventory_answer(std::get<macos::ApplicationUpdateInventory>(inventory));
}

Answer arm_app_update_inspect(const Request& request) {
    ToolRuns tools;
    auto answer = envelope("ok");
    answer["items"] = ordered_json::array();
    for (const auto& inspection : macos::app_update_inspections(installed_applications(request.limit, tools)))
        answer["items"].push_back(app_updates::inspection_json(inspection));
    return answer;
}

Answer arm_windows_app_update_inventory(const Request&) {
    return ErrorAnswer{"update_engine_platform_not_implemented",
                       "Windows update inventory is not available on this platform"};
}

Answer arm_app_update_check(const Request& request) {
    // The catalog is loaded before the applications are listed, so a catalog failure ends the
    // request without that scan.
    auto catalog = app_updates::load_development_catalog();
    if (auto* code = std::get_if<std::string>(&catalog))
        return ErrorAnswer{*code, std::string(app_updates::kCatalogFailureMessage)};
    // The payload is moved into the engine, so catalog must not be read after this line.
    const app_updates::AppUpdateEngine engine(
        std::get<app_updates::UpdateCatalogPayload>(std::move(catalog)));
    // Read once before the loop, so every item is judged against the same system version.
    const auto macos_version = macos::current_macos_version();
    ToolRuns tools;
    auto answer = envelope("ok");
    answer["items"] = ordered_json::array();
    for (const auto& inspection :
         macos::app_update_inspections(installed_applications(request.limit, tools))) {
        const auto item = app_updates::macos_update_check_item(inspection, engine, macos_version);
        answer["items"].push_back(app_updates::center_item_json(item));
    }
    return answer;
}

Answer arm_execute_verified_app_update(const Request& request) {
    return execute_verified_app_update(request, default_verified_update_steps());
}

Answer arm_open_app_store_updates(const Request&) {
    // The returned value is set on failure: a code inside means an error, and an empty result
    // means the page was opened.
    if (auto code = macos::open_app_store_updates())
        return ErrorAnswer{*code, "Unable to open the App Store updates page"};
    return envelope("completed");
}

Answer arm_refresh_application_update_sources(const Request&) {
    if (auto code = macos::refresh_application_update_sources())
        return ErrorAnswer{*code, "Unable to refresh application update sources"};
    auto answer = envelope("completed");
    answer["manager"] = "homebrew";
    return answer;
}

Answer arm_execute_application_update(const Request& request) {
    // The identifier is checked for its form here, before the update layer sees it.
    const auto id = requested_update_id(request);
    if (!id) return id.error();
    auto execution = macos::execute_application_update(*id);
    if (auto* code = std::get_if<std::string>(&execution))
        return ErrorAnswer{*code, std::string(kUpdateFailed)};
    return execution_answer(std::get<macos::ApplicationUpdateExecution>(execution));
}

}  // namespace bridge
