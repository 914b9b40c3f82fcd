#include <nlohmann/json.hpp>

#include "answers/application_answers.h"
#include "answers/application_execution_answers.h"
#include "applications/application_cleanup.h"
#include "applications/application_signature.h"
#include "applications/impact_analysis.h"
#include "applications/installed_applications.h"
#include "applications/uninstall_execution.h"
#include "applications/uninstall_plan.h"
#include "commands/commands.h"

namespace bridge {
namespace {

Checked<std::string> required_application_id(const Request& request) {
    return required_option(requested_id(request.args), "missing_application_id",
                           "An application identifier is required");
}

Checked<std::string> required_confirmation_digest(const Request& request) {
    return required_option(requested_digest(request.args), "missing_digest",
                           "A confirmation digest is required");
}

// The application the request's --id names in a fresh inventory.
Checked<InstalledApplicationRecord> requested_application(const Request& request, ToolRuns& tools) {
    const auto id = required_application_id(request);
    if (!id) return id.error();
    return find_application(*id, tools);
}

}  // namespace

Answer arm_installed_applications(const Request& request) {
    ToolRuns tools;
    return installed_applications_answer(installed_applications(request.limit, tools));
}

Answer arm_application_uninstall_plan(const Request& request) {
    const auto id = required_application_id(request);
    if (!id) return id.error();
    ToolRuns tools;
    const auto plan = application_uninstall_plan(*id, request.limit, tools);
    if (!plan) return plan.error();
    // Listed after the leftovers were measured; the digest does not cover them.
    return uninstall_plan_answer(*plan, application_busy_objects(plan->application),
                                 partial_impact_analysis());
}

Answer arm_application_cleanup_plan(const Request& request) {
    const auto id = required_application_id(request);
    if (!id) return id.error();
    ToolRuns tools;
    const auto plan = application_cleanup_plan(*id, request.limit, tools);
    if (!plan) return plan.error();
    return application_cleanup_plan_answer(*plan, application_busy_objects(plan->application));
}

Answer arm_application_impact_analysis(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    if (!application) return application.error();
    return impact_analysis_answer(application->id, partial_impact_analysis());
}

Answer arm_application_busy(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    if (!application) return application.error();
    return application_busy_answer(application->id, application_busy_objects(*application));
}

Answer arm_close_application_busy(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    if (!application) return application.error();
    if (application->is_protected) {
        return ErrorAnswer{"application_protected",
                           "The protected application cannot be closed by Kalvor Ravirov"};
    }
    const auto summary = close_application_busy_objects(*application, requested_item_ids(request.args));
    // Listed again at once: a process that ignores the request is still there.
    return close_application_busy_answer(application->id, summary, application_busy_objects(*application));
}

Answer arm_application_signature(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    if (!application) return application.error();
    return application_signature_answer(application->id, application_signature(*application, tools));
}

Answer arm_execute_application_uninstall(const Request& request) {
    auto id = required_application_id(request);
    if (!id) return id.error();
    auto digest = required_confirmation_digest(request);
    if (!digest) return digest.error();
    const UninstallOrder order{.application_id = std::move(*id),
                               .digest = std::move(*digest),
                               .residual_ids = requested_item_ids(request.args),
                               .limit = request.limit,
                               .official = requested_bool(request.args, "--official", true),
                               .force_broken = requested_bool(request.args, "--force-broken", false),
                               .cleanup_msi = requested_bool(request.args, "--cleanup-msi", false)};
    ToolRuns tools;
    const auto outcome = execute_application_uninstall(order, tools);
    if (!outcome) return outcome.error();
    return uninstall_execution_answer(*outcome);
}

Answer arm_execute_application_cleanup(const Request& request) {
    auto id = required_application_id(request);
    if (!id) return id.error();
    auto digest = required_confirmation_digest(request);
    if (!digest) return digest.error();
    const ApplicationCleanupOrder order{.application_id = std::move(*id),
                                        .digest = std::move(*digest),
                                        .item_ids = requested_item_ids(request.args),
                                        .limit = request.limit};
    ToolRuns tools;
    const auto outcome = execute_application_cleanup(order, tools);
    if (!outcome) return outcome.error();
    return application_cleanup_execution_answer(*outcome);
}

}  // namespace bridge
