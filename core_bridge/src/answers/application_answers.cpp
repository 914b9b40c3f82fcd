#include "answers/application_answers.h"

#include <nlohmann/json.hpp>

#include "answers/nullable.h"
#include "frame/answer.h"

namespace bridge {
namespace {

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

}  // namespace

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
    auto items = nlohmann::ordered_json::array();
    for (const auto& evidence : analysis.items) items.push_back(evidence_fields(evidence));
    fields["items"] = std::move(items);
    return fields;
}

nlohmann::ordered_json installed_applications_answer(const std::vector<InstalledApplicationRecord>& records) {
    auto answer = envelope("ok");
    auto items = nlohmann::ordered_json::array();
    for (const auto& record : records) items.push_back(installed_application_fields(record));
    answer["items"] = std::move(items);
    return answer;
}

nlohmann::ordered_json application_signature_answer(std::string_view application_id,
                                                    const ApplicationSignatureRecord& signature) {
    auto answer = envelope("completed");
    answer["application_id"] = application_id;
    answer["signature"] = signature_fields(signature);
    return answer;
}

nlohmann::json impact_analysis_answer(std::string_view application_id,
                                      const ApplicationImpactAnalysisRecord& analysis) {
    nlohmann::json answer(envelope("validated"));
    answer["application_id"] = application_id;
    answer["impact_analysis"] = nlohmann::json(impact_analysis_fields(analysis));
    return answer;
}

}  // namespace bridge
