#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "applications/application_signature.h"
#include "applications/impact_analysis.h"
#include "applications/installed_application.h"

namespace bridge {

// One inventory record, keys in field order (also the item of other answers).
nlohmann::ordered_json installed_application_fields(const InstalledApplicationRecord& record);

// The impact analysis in declaration order, as the uninstall plan and its
// execution embed it.
nlohmann::ordered_json impact_analysis_fields(const ApplicationImpactAnalysisRecord& analysis);

// The answers of installed-applications and application-signature (record order).
nlohmann::ordered_json installed_applications_answer(const std::vector<InstalledApplicationRecord>& records);
nlohmann::ordered_json application_signature_answer(std::string_view application_id,
                                                    const ApplicationSignatureRecord& signature);

// The answer of application-impact-analysis: a generic map, so every key,
// nested ones included, comes out in byte order.
nlohmann::json impact_analysis_answer(std::string_view application_id,
                                      const ApplicationImpactAnalysisRecord& analysis);

}  // namespace bridge
