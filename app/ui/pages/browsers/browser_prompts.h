#pragma once

#include <QList>

#include "domain/browsers/browser_category_cleanup.h"
#include "domain/browsers/browser_records.h"
#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "ui/components/prompt_presenter.h"

struct BrowserPageState;

// The questions, results and running counts of the browser data page's two cleanups.
namespace browser_prompts {

// Before a category cleanup of PLANS.
PromptRequest categoryConfirmation(const QList<CleanupPlanResult>& plans, bool permanently);
PromptRequest categoryResult(const BrowserCleanupTally& tally, bool permanently);
// Before cleaning one site's data, and after.
PromptRequest domainConfirmation(const BrowserDomainItem& row, bool permanently);
PromptRequest domainResult(const CleanupExecutionResult& result);
// Under a running category cleanup: "2 из 5 категорий · 10 из 40 объектов · 1 МБ освобождено".
ComposedText runningCounts(const BrowserPageState& state);

}  // namespace browser_prompts
