#include "commands/commands.h"
#include "frame/answer.h"

namespace bridge {
namespace {

std::string required_application_id(const Request& request) {
    return required_option(requested_id(request.args), "missing_application_id",
                           "An application identifier is required");
}

void required_confirmation_digest(const Request& request) {
    required_option(requested_digest(request.args), "missing_digest", "A confirmation digest is required");
}

}  // namespace

void arm_installed_applications(const Request& request) { emit_not_implemented(request.word); }

void arm_application_uninstall_plan(const Request& request) {
    required_application_id(request);
    emit_not_implemented(request.word);
}

void arm_application_cleanup_plan(const Request& request) {
    required_application_id(request);
    emit_not_implemented(request.word);
}

void arm_application_impact_analysis(const Request& request) {
    required_application_id(request);
    emit_not_implemented(request.word);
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
    required_application_id(request);
    emit_not_implemented(request.word);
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
