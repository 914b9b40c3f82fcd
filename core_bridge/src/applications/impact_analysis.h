#pragma once

#include <string>
#include <vector>

namespace bridge {

// One piece of dependency evidence; this platform produces none, the record
// keeps the answers' shape. Fields in declaration order.
struct ApplicationDependencyEvidenceRecord {
    std::string id;
    std::string category;
    std::string name;
    std::string location;
    std::string relationship;
    std::string confidence;
    std::string risk;
    bool blocking = false;
    std::string source;
    std::string reason;
    std::vector<std::string> related;
    std::string residual_id;
};

// What removing an application would affect besides its own leftovers.
// Fields in declaration order.
struct ApplicationImpactAnalysisRecord {
    std::string status;
    std::string risk;
    std::string summary;
    bool block_force_cleanup = false;
    std::vector<std::string> blocked_residual_ids;
    std::vector<ApplicationDependencyEvidenceRecord> items;
};

// The only analysis this platform makes: partial, medium risk, nothing found
// and nothing blocked, whatever the application.
ApplicationImpactAnalysisRecord partial_impact_analysis();

}  // namespace bridge
