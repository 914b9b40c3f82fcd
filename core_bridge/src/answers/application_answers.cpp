/*
 * Turns application records into the JSON the bridge answers with. The field builders each make
 * one object from one record, and the answer builders open an envelope with a status and place
 * those objects under their keys. Key order is part of the result: ordered_json keeps the order of
 * assignment, while the two answers built as plain nlohmann::json sort their keys at every level.
 * Nothing is kept between calls, and apart from the uninstall plan's totals and the status and
 * messages after closing, values are passed on as the records hold them.
 */
#include "answers/application_answers.h"

#include <array>
#include <nlohmann/json.hpp>

#include "answers/nullable.h"
#include "frame/answer.h"
#include "ravirov_core/saturating.h"

namespace bridge {
namespace {

// A key's place is set by its first assignment, so moving a line here changes the text of the
// uninstall plan but not that of impact_analysis_answer, which sorts.
nlohmann::ordered_json evidence_fields(const ApplicationDependencyEvidenceRecord& evidence) {
    nlohmann::ordered_json fields;
    fields["id"] = evidence.id;
    fields["category"] = evidence.category;
    fields["name"] = evidence.name;
    fields["location"] = evidence.location;
    fields["relationship"] = evidence.relationship;
    fields["confidence"] = evidence.confidence;
    fields["risk"] = evidence.risk;
    fields["blocking"] = evidence.blocking;
    fields["source"] = evidence.source;
    fields["reason"] = evidence.reason;
    fields["related"] = evidence.related;
    fields["residual_id"] = evidence.residual_id;
    return fields;
}

// All eleven keys are written whatever the record holds. notarized and quarantine go through
// nullable instead of being assigned directly, so keep that when editing them.
nlohmann::ordered_json signature_fields(const ApplicationSignatureRecord& signature) {
    nlohmann::ordered_json fields;
    fields["status"] = signature.status;
    fields["publisher"] = signature.publisher;
    fields["subject"] = signature.subject;
    fields["team_id"] = signature.team_id;
    fields["notarized"] = nullable(signature.notarized);
    fields["quarantine"] = nullable(signature.quarantine);
    fields["architecture"] = signature.architecture;
    fields["sha256"] = signature.sha256;
    fields["path"] = signature.path;
    fields["source"] = signature.source;
    fields["explanation"] = signature.explanation;
    return fields;
}

// No separate uninstaller runs here: the first warning says what does happen.
constexpr std::array<std::string_view, 3> kUninstallWarnings = {
    "Пакет приложения перемещается в Корзину вместе с выбранными остатками.",
    "Пользовательские данные не выбираются автоматически.",
    "Файлы удаляются через системную Корзину.",
};

}  // namespace

// Shared by the inventory answer, the uninstall plan and the cleanup plan, so a key renamed or
// moved here changes all three.
nlohmann::ordered_json installed_application_fields(const InstalledApplicationRecord& record) {
    nlohmann::ordered_json fields;
    fields["id"] = record.id;
    fields["name"] = record.name;
    fields["version"] = record.version;
    fields["publisher"] = record.publisher;
    fields["install_location"] = record.install_location;
    fields["icon_path"] = record.icon_path;
    fields["estimated_size_bytes"] = record.estimated_size_bytes;
    fields["last_used_at_ms"] = nullable(record.last_used_at_ms);
    fields["installer_type"] = record.installer_type;
    fields["product_code"] = record.product_code;
    fields["can_uninstall"] = record.can_uninstall;
    // The member and the key differ because protected is a C++ keyword and cannot name a member.
    fields["protected"] = record.is_protected;
    return fields;
}

nlohmann::ordered_json impact_analysis_fields(const ApplicationImpactAnalysisRecord& analysis) {
    nlohmann::ordered_json fields;
    fields["status"] = analysis.status;
    fields["risk"] = analysis.risk;
    fields["summary"] = analysis.summary;
    fields["block_force_cleanup"] = analysis.block_force_cleanup;
    fields["blocked_residual_ids"] = analysis.blocked_residual_ids;
    // Starts as an explicit array because a default-constructed value is null: with no evidence
    // the answer would then say null instead of [].
    auto items = nlohmann::ordered_json::array();
    for (const auto& evidence : analysis.items) items.push_back(evidence_fields(evidence));
    // Moving hands over the finished array without a deep copy; items is not read afterwards.
    fields["items"] = std::move(items);
    return fields;
}

// uninstall_plan_answer derives its total and its elevation flag from the same size_bytes and
// requires_elevation written here, so the list and the totals agree.
nlohmann::ordered_json residual_fields(const ApplicationResidualRecord& record) {
    nlohmann::ordered_json fields;
    fields["id"] = record.id;
    fields["category"] = record.category;
    fields["location"] = record.location;
    fields["kind"] = record.kind;
    fields["size_bytes"] = record.size_bytes;
    fields["risk"] = record.risk;
    fields["selected_by_default"] = record.selected_by_default;
    fields["recoverable"] = record.recoverable;
    fields["requires_elevation"] = record.requires_elevation;
    fields["reason"] = record.reason;
    return fields;
}

nlohmann::ordered_json busy_record_fields(const ApplicationBusyRecord& record) {
    nlohmann::ordered_json fields;
    fields["id"] = record.id;
    fields["name"] = record.name;
    fields["kind"] = record.kind;
    fields["pid"] = nullable(record.pid);
    fields["path"] = record.path;
    fields["state"] = record.state;
    fields["close_supported"] = record.close_supported;
    fields["reason"] = record.reason;
    return fields;
}

// Returns a bare array in the order given, without an envelope, so the caller chooses the key. No
// records give [], not null.
nlohmann::ordered_json busy_records_fields(const std::vector<ApplicationBusyRecord>& records) {
    auto items = nlohmann::ordered_json::array();
    for (const auto& record : records) items.push_back(busy_record_fields(record));
    return items;
}

// The status does not depend on the content: an empty inventory is still "ok", with an empty items
// array.
nlohmann::ordered_json installed_applications_answer(const std::vector<InstalledApplicationRecord>& records) {
    auto answer = envelope("ok");
    auto items = nlohmann::ordered_json::array();
    for (const auto& record : records) items.push_back(installed_application_fields(record));
    answer["items"] = std::move(items);
    return answer;
}

// "completed" speaks of the request, not of the verdict. Whatever the check found is in the status
// inside the signature object.
nlohmann::ordered_json application_signature_answer(std::string_view application_id,
                                                    const ApplicationSignatureRecord& signature) {
    auto answer = envelope("completed");
    answer["application_id"] = application_id;
    answer["signature"] = signature_fields(signature);
    return answer;
}

// Converting from ordered_json rebuilds the whole tree with sorted keys. The analysis, which
// starts with status, risk, summary in the uninstall plan, starts here with block_force_cleanup,
// blocked_residual_ids, items.
nlohmann::json impact_analysis_answer(std::string_view application_id,
                                      const ApplicationImpactAnalysisRecord& analysis) {
    nlohmann::json answer(envelope("validated"));
    answer["application_id"] = application_id;
    answer["impact_analysis"] = nlohmann::json(impact_analysis_fields(analysis));
    return answer;
}

// The digest is copied from the plan, not computed here. The total and the elevation flag come
// from one pass over the residuals; the application's own estimated size is not added. Without
// residuals they are 0 and false.
nlohmann::ordered_json uninstall_plan_answer(const ApplicationUninstallSnapshot& plan,
                                             const std::vector<ApplicationBusyRecord>& busy,
                                             const ApplicationImpactAnalysisRecord& analysis) {
    auto answer = envelope("validated");
    answer["digest_sha256"] = plan.digest;
    answer["application"] = installed_application_fields(plan.application);
    auto residuals = nlohmann::ordered_json::array();
    std::uint64_t total = 0;
    bool requires_elevation = false;
    for (const auto& residual : plan.residuals) {
        residuals.push_back(residual_fields(residual));
        // Stays at the largest 64-bit value instead of wrapping: 100 bytes added to a total 10
        // below that limit would otherwise come out as 89.
        total = ravirov::saturating_add(total, residual.size_bytes);
        // One residual that needs elevation is enough, and later ones cannot clear the flag:
        // false, true, false gives true.
        requires_elevation = requires_elevation || residual.requires_elevation;
    }
    answer["residuals"] = std::move(residuals);
    answer["total_bytes"] = total;
    answer["requires_elevation"] = requires_elevation;
    answer["warnings"] = kUninstallWarnings;
    answer["busy_objects"] = busy_records_fields(busy);
    answer["impact_analysis"] = impact_analysis_fields(analysis);
    return answer;
}

// Sorted like impact_analysis_answer, so each busy record starts with close_supported, id, kind
// here, but with id, name, kind inside the plans.
nlohmann::json application_busy_answer(std::string_view application_id,
                                       const std::vector<ApplicationBusyRecord>& records) {
    nlohmann::json answer(envelope("validated"));
    answer["application_id"] = application_id;
    answer["busy_objects"] = nlohmann::json(busy_records_fields(records));
    return answer;
}

// Only the list of processes still busy decides the status. A summary with two skipped and nothing
// left busy is "completed"; one remaining process makes it "partial", whatever was closed.
nlohmann::ordered_json close_application_busy_answer(std::string_view application_id,
                                                     const ApplicationBusyCloseSummary& summary,
                                                     const std::vector<ApplicationBusyRecord>& still_busy) {
    auto answer = envelope(still_busy.empty() ? "completed" : "partial");
    answer["application_id"] = application_id;
    answer["closed"] = summary.closed;
    answer["skipped"] = summary.skipped;
    // A copy, because the summary is const and the lines for the remaining processes are added
    // after its own messages.
    auto messages = summary.messages;
    for (const auto& record : still_busy) messages.push_back("Остался занят объект: " + record.name);
    answer["messages"] = messages;
    return answer;
}

}  // namespace bridge
