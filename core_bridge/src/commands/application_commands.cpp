/*
 * Answers the commands about installed applications. An arm first checks the options it needs,
 * then finds the application by its id, and only then reads its busy objects, signature or
 * uninstall plan; the first error on that path is the answer. Each request that looks at
 * applications makes its own ToolRuns, so none is shared between requests. The application is
 * found again for every request instead of being remembered from an earlier answer.
 */
#include <nlohmann/json.hpp>

#include "answers/application_answers.h"
#include "applications/application_signature.h"
#include "applications/impact_analysis.h"
#include "applications/installed_applications.h"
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

// The answer of an arm that needs an application id and has no operation yet.
Answer application_not_implemented(const Request& request) {
    if (auto id = required_application_id(request); !id) return id.error();
    return not_implemented(request.word);
}

// The same for an arm that also needs the digest of a confirmed plan.
Answer confirmed_application_not_implemented(const Request& request) {
    // The id is checked before the digest, so a request that lacks both is answered with
    // "missing_application_id".
    if (auto id = required_application_id(request); !id) return id.error();
    if (auto digest = required_confirmation_digest(request); !digest) return digest.error();
    return not_implemented(request.word);
}

// The application the request's --id names in a fresh inventory.
Checked<InstalledApplicationRecord> requested_application(const Request& request, ToolRuns& tools) {
    // The missing id is answered before the inventory is read. An error from the lookup is passed
    // on unchanged, so callers need only one check for both cases.
    const auto id = required_application_id(request);
    if (!id) return id.error();
    return find_application(*id, tools);
}

}  // namespace

Answer arm_installed_applications(const Request& request) {
    // Lives for the whole request, because the inventory is read through it.
    ToolRuns tools;
    return installed_applications_answer(installed_applications(request.limit, tools));
}

Answer arm_application_uninstall_plan(const Request& request) {
    // Only the id is needed here, since the plan finds the application itself and carries its
    // record, which the busy listing below uses.
    const auto id = required_application_id(request);
    if (!id) return id.error();
    ToolRuns tools;
    const auto plan = application_uninstall_plan(*id, request.limit, tools);
    if (!plan) return plan.error();
    // Listed after the leftovers were measured; the digest does not cover them.
    return uninstall_plan_answer(*plan, application_busy_objects(plan->application),
                                 partial_impact_analysis());
}

Answer arm_application_cleanup_plan(const Request& request) { return application_not_implemented(request); }

Answer arm_application_impact_analysis(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    if (!application) return application.error();
    // The answer carries the id of the record that was found, not the text of the request.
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
    // Protection is read from the record just found, not from the request, and must be checked
    // before anything is asked to close. Listing the busy objects has no such check, as it changes
    // nothing.
    if (application->is_protected) {
        return ErrorAnswer{"application_protected",
                           "The protected application cannot be closed by Kalvor Ravirov"};
    }
    // A statement of its own on purpose: C++ does not fix the order in which arguments are
    // evaluated, so closing inside the call below could happen after the new listing.
    const auto summary = close_application_busy_objects(*application, requested_item_ids(request.args));
    // Listed again at once: a process that ignores the request is still there.
    return close_application_busy_answer(application->id, summary, application_busy_objects(*application));
}

Answer arm_application_signature(const Request& request) {
    ToolRuns tools;
    const auto application = requested_application(request, tools);
    if (!application) return application.error();
    // The same ToolRuns that served the lookup is used for the signature, so it has to be declared
    // before both.
    return application_signature_answer(application->id, application_signature(*application, tools));
}

Answer arm_execute_application_uninstall(const Request& request) {
    return confirmed_application_not_implemented(request);
}

Answer arm_execute_application_cleanup(const Request& request) {
    return confirmed_application_not_implemented(request);
}

}  // namespace bridge
