#include <nlohmann/json.hpp>

#include "applications/application_answers.h"
#include "applications/application_signature.h"
#include "applications/impact_analysis.h"
#include "applications/installed_applications.h"
#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {
namespace {

std::string required_application_id(const Request& request) {
    return required_option(requested_id(request.args), kMissingApplicationId.code,
                           kMissingApplicationId.message);
}

void required_confirmation_digest(const Request& request) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
}

// The application the request's --id names in a fresh inventory, or its error answer.
InstalledApplicationRecord requested_application(const Request& request, ToolRuns& tools) {
    auto found = find_application(required_application_id(request), tools);
    if (const auto* error = std::get_if<ApplicationError>(&found)) emit_error(error->code, error->message);
    return std::get<InstalledApplicationRecord>(std::move(found));
}

}  // namespace

void arm_installed_applications(const Request& request) {
    ToolRuns tools;
    emit(installed_applications_answer(installed_applications(request.limit, tools)));
}

void arm_application_uninstall_plan(const Request& request) {
    required_application_id(request);
    emit_not_implemented(request.word);
}

void arm_application_cleanup_plan(const Request& request) {
    required_application_id(request);
    emit_not_implemented(request.word);
}

void arm_application_impact_analysis(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    emit(impact_analysis_answer(application.id, partial_impact_analysis()));
}

void arm_application_busy(const Request& request) {
    required_application_id(request);
    emit_not_implemented(request.word);
}

void arm_close_application_busy(const Request& request) {
    required_application_id(request);
    emit_not_implemented(request.word);
}

void arm_application_signature(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    emit(application_signature_answer(application.id, application_signature(application, tools)));
}

void arm_execute_application_uninstall(const Request& request) {
    required_application_id(request);
    required_confirmation_digest(request);
    emit_not_implemented(request.word);
}

void arm_execute_application_cleanup(const Request& request) {
    required_application_id(request);
    required_confirmation_digest(request);
    emit_not_implemented(request.word);
}

}  // namespace bridge
