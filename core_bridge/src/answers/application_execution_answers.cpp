/*
 * Builds the answers for running an uninstall and for planning and running an application cleanup.
 * Each function opens an envelope and copies the outcome or snapshot into it in a fixed key order,
 * reusing the field builders of the other answers for applications, plan items and busy processes.
 * Digests are passed on as received.
 */
#include "answers/application_execution_answers.h"

#include <nlohmann/json.hpp>

#include "answers/application_answers.h"
#include "answers/plan_answers.h"
#include "frame/answer.h"
#include "ravirov_core/format_bytes.h"

namespace bridge {

nlohmann::ordered_json uninstall_execution_answer(const ApplicationUninstallOutcome& outcome) {
    const auto& record = outcome.record;
    // One skipped or failed item is enough for "partial". An outcome with all counts at zero is
    // "completed".
    auto answer = envelope(record.skipped == 0 && record.failed == 0 ? "completed" : "partial");
    answer["application_id"] = outcome.application_id;
    answer["digest_sha256"] = outcome.digest;
    answer["official_uninstaller_started"] = record.official_uninstaller_started;
    answer["official_exit_code"] = record.official_exit_code;
    answer["removed"] = record.removed;
    answer["skipped"] = record.skipped;
    answer["failed"] = record.failed;
    answer["removed_bytes"] = record.removed_bytes;
    // Formatted from the same number as removed_bytes, so the text and the count cannot disagree.
    answer["removed_size"] = ravirov::format_bytes(record.removed_bytes);
    // This and the next two keys are constants, independent of the outcome.
    answer["msi_registration_cleaned"] = false;
    answer["uninstall_registration_cleaned"] = false;
    answer["service_registration_cleaned"] = false;
    answer["messages"] = record.messages;
    return answer;
}

nlohmann::ordered_json application_cleanup_plan_answer(const ApplicationCleanupSnapshot& snapshot,
                                                       const std::vector<ApplicationBusyRecord>& busy) {
    auto answer = envelope("validated");
    answer["application"] = installed_application_fields(snapshot.application);
    // The profile is dereferenced without a check, so the caller must pass a snapshot that has
    // one.
    answer["profile_id"] = snapshot.profile->id;
    answer["profile_title"] = snapshot.profile->title;
    answer["risk"] = profile_risk(*snapshot.profile);
    // Set even when the busy list is empty.
    answer["requires_application_close"] = true;
    answer["may_sign_out"] = snapshot.profile->may_sign_out;
    answer["digest_sha256"] = snapshot.plan.digest;
    answer["total_bytes"] = snapshot.plan.total_bytes;
    auto items = nlohmann::ordered_json::array();
    for (const auto& item : snapshot.plan.items)
        items.push_back(plan_item_answer(snapshot.plan.rule_id, item));
    answer["items"] = std::move(items);
    answer["busy_objects"] = busy_records_fields(busy);
    return answer;
}

nlohmann::ordered_json application_cleanup_execution_answer(const ApplicationCleanupOutcome& outcome) {
    const auto& summary = outcome.summary;
    auto answer = envelope(summary.skipped == 0 && summary.failed == 0 ? "completed" : "partial");
    answer["application_id"] = outcome.application_id;
    answer["profile_id"] = outcome.profile_id;
    answer["digest_sha256"] = outcome.digest;
    append_execution_counts(answer, summary);
    return answer;
}

}  // namespace bridge
