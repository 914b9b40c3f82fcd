#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "applications/application_signature.h"
#include "applications/busy_closing.h"
#include "applications/busy_processes.h"
#include "applications/impact_analysis.h"
#include "applications/installed_application.h"
#include "applications/uninstall_plan.h"

namespace bridge {

// One inventory record, keys in field order (also the item of other answers).
nlohmann::ordered_json installed_application_fields(const InstalledApplicationRecord& record);

// The impact analysis in declaration order, as the uninstall plan and its
// execution embed it.
nlohmann::ordered_json impact_analysis_fields(const ApplicationImpactAnalysisRecord& analysis);

// One busy process, keys in field order (as the plans embed it).
nlohmann::ordered_json busy_record_fields(const ApplicationBusyRecord& record);
nlohmann::ordered_json busy_records_fields(const std::vector<ApplicationBusyRecord>& records);

// One leftover, keys in field order.
nlohmann::ordered_json residual_fields(const ApplicationResidualRecord& record);

// The answers of installed-applications and application-signature (record order).
nlohmann::ordered_json installed_applications_answer(const std::vector<InstalledApplicationRecord>& records);
nlohmann::ordered_json application_signature_answer(std::string_view application_id,
                                                    const ApplicationSignatureRecord& signature);

// The answer of application-impact-analysis: a generic map, so every key,
// nested ones included, comes out in byte order.
nlohmann::json impact_analysis_answer(std::string_view application_id,
                                      const ApplicationImpactAnalysisRecord& analysis);

// The answer of application-uninstall-plan: the plan with its total size
// (saturating), the fixed warnings, the busy processes and the impact analysis,
// records in declaration order.
nlohmann::ordered_json uninstall_plan_answer(const ApplicationUninstallSnapshot& plan,
                                             const std::vector<ApplicationBusyRecord>& busy,
                                             const ApplicationImpactAnalysisRecord& analysis);

// The answer of application-busy: a generic map, so its keys and those of
// every busy record come out in byte order.
nlohmann::json application_busy_answer(std::string_view application_id,
                                       const std::vector<ApplicationBusyRecord>& records);

// The answer of close-application-busy: "completed" when nothing stays busy;
// the summary's messages, then one line per process still busy.
nlohmann::ordered_json close_application_busy_answer(std::string_view application_id,
                                                     const ApplicationBusyCloseSummary& summary,
                                                     const std::vector<ApplicationBusyRecord>& still_busy);

}  // namespace bridge
