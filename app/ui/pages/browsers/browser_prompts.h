#pragma once

#include <QList>

#include "domain/browsers/browser_category_cleanup.h"
#include "domain/browsers/browser_records.h"
#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "ui/components/prompt_presenter.h"

// The questions and results of the browser data page's two cleanups.
namespace browser_prompts {

// Before a category cleanup of PLANS.
PromptRequest categoryConfirmation(const QList<CleanupPlanResult>& plans, bool permanently);
PromptRequest categoryResult(const BrowserCleanupTally& tally, bool permanently);
// Before cleaning one site's data, and after.
PromptRequest domainConfirmation(const BrowserDomainItem& row, bool permanently);
PromptRequest domainResult(const CleanupExecutionResult& result);

}  // namespace browser_prompts
