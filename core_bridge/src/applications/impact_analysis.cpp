/*
 * Fills in a fixed impact answer; the fields not set here keep their defaults, so nothing is
 * blocked.
 */
#include "applications/impact_analysis.h"

namespace bridge {

ApplicationImpactAnalysisRecord partial_impact_analysis() {
    ApplicationImpactAnalysisRecord analysis;
    analysis.status = "partial";
    analysis.risk = "medium";
    analysis.summary = "Расширенный анализ системных зависимостей пока доступен только в Windows.";
    return analysis;
}

}  // namespace bridge
