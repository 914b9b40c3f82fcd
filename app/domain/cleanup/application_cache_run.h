#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <optional>

#include "domain/applications/application_plans.h"
#include "domain/cleanup/confirmed_plan_runner.h"

class ApplicationService;

// The cleanup of one application's cache and logs, run by the confirmed plan
// runner as a plan of one page sealed by the bridge's digest: nothing is
// planned again, and the bridge refuses a plan whose files changed.
class ApplicationCacheRun : private PlanPageSource {
  public:
    ApplicationCacheRun(const ApplicationService& service, ApplicationCleanupPlan plan);

    // Moves the items CHOSEN (item ids of the plan, in the person's order) to
    // the Trash; the application command's answer. Throws
    // ApplicationServiceException.
    QCoro::Task<ApplicationCleanupResult> run(QStringList chosen);

  private:
    QCoro::Task<CleanupPlanResult> replan(CleanupPlanResult shown) const override;
    QCoro::Task<CleanupExecutionResult> execute(CleanupPlanResult fresh, bool deletePermanently,
                                                QSet<QString> itemIds) const override;

    const ApplicationService& service_;
    ApplicationCleanupPlan plan_;
    QStringList chosen_;
    // The command's own answer, which says more than the runner's tally.
    mutable std::optional<ApplicationCleanupResult> answer_;
};
