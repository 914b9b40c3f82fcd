/*
 * Presents an application's cleanup plan to ConfirmedPlanRunner as a single page, with this class
 * acting as the page source. The runner calls back into execute(), which sends the application
 * command and keeps its full answer in answer_; run() returns that answer and not the runner's
 * tally. Since chosen_ and answer_ are shared between the two, runs on one object must not
 * overlap.
 */
#include "domain/cleanup/application_cache_run.h"

#include "domain/applications/application_service.h"

namespace {

// The application's plan as the one page the runner works on.
CleanupPlanResult pageOf(const ApplicationCleanupPlan& plan) {
    CleanupPlanResult page;
    page.ruleId = QStringLiteral("application_cache:") + plan.application.id;
    page.source = plan.source;
    page.digest = plan.digestSha256;
    // Set to the item count, so the page is exactly as long as its limit.
    page.limit = int(plan.items.size());
    for (const ApplicationCleanupItem& item : plan.items) {
        CleanupPlanItemResult planned;
        planned.id = item.id;
        planned.path = item.path;
        planned.sizeBytes = item.sizeBytes;
        page.items.append(planned);
    }
    return page;
}

}  // namespace

ApplicationCacheRun::ApplicationCacheRun(const ApplicationService& service, ApplicationCleanupPlan plan)
    : service_(service), plan_(std::move(plan)) {}

QCoro::Task<ApplicationCleanupResult> ApplicationCacheRun::run(QStringList chosen) {
    chosen_ = std::move(chosen);
    // Cleared so that a second run cannot return the first one's answer.
    answer_.reset();
    const QSet<QString> chosenIds(chosen_.begin(), chosen_.end());
    const QList<ConfirmedPlan> plans{ConfirmedPlan{{pageOf(plan_)}, chosenIds}};
    const ConfirmedPlanRunner runner(*this);
    co_await runner.run(plans);
    // Nothing chosen is on the plan: the command refuses such a selection.
    if (!answer_) answer_ = co_await service_.executeApplicationCleanup(plan_, chosen_);
    co_return *answer_;
}

QCoro::Task<CleanupPlanResult> ApplicationCacheRun::replan(CleanupPlanResult shown) const { co_return shown; }

QCoro::Task<CleanupExecutionResult> ApplicationCacheRun::execute(CleanupPlanResult, bool,
                                                                 QSet<QString> itemIds) const {
    QStringList selected;
    // Walks the chosen list because a QSet has no order: chosen c, a with ids {a, c, d} gives c,
    // a.
    for (const QString& id : chosen_) {
        if (itemIds.contains(id)) selected.append(id);
    }
    answer_ = co_await service_.executeApplicationCleanup(plan_, selected);
    CleanupExecutionResult executed;
    executed.moved = answer_->moved;
    // An absent count becomes 0 for the runner only; answer_ still shows it as absent.
    executed.skipped = answer_->skipped.value_or(0);
    executed.failed = answer_->failed;
    executed.movedBytes = answer_->movedBytes.value_or(0);
    executed.movedSize = answer_->movedSize;
    co_return executed;
}
