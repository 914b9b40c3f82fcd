/*
 * Fills and edits the one SmartCleanupState that the dialog's views draw from. prepare() starts
 * the monitor reading and one plan fetch per rule, awaits them, merges each rule's pages and
 * writes the results into the state together, so plans from an earlier preparation stay until
 * then. The selection methods change that state and emit changed() through redraw(). The
 * controller may be closed or destroyed at any suspension, so prepare() collects into locals and
 * checks open() before touching members again.
 */
#include "domain/smart_cleanup/smart_cleanup_controller.h"

#include <exception>
#include <utility>
#include <vector>

#include "bridge/cleanup_failures.h"
#include "domain/browsers/browser_client.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/smart_cleanup_policy.h"
#include "domain/monitor/inspection_client.h"

namespace {

// Every page of one rule; none when any page could not be fetched or trusted.
QCoro::Task<std::optional<QList<CleanupPlanResult>>> allPagesOf(const CleanupPlanClient& plans,
                                                                QString ruleId) {
    // One bad page drops the whole rule: the throw for a page not marked "core" lands in the catch
    // below, just like a failed fetch. The caller can tell none (failed) from an empty list
    // (nothing to clean), and the other rules go on.
    try {
        QList<CleanupPlanResult> pages = co_await plans.buildCleanupPlanPages(ruleId);
        for (const CleanupPlanResult& page : pages) {
            if (page.source != QLatin1String("core")) throw cleanup_failure::invalidPage();
        }
        co_return pages;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// The reading is optional: without it the Trash counts as empty.
QCoro::Task<SystemMonitorSnapshot> snapshotOrEmpty(const InspectionClient& inspections) {
    // Caught here because an exception leaving this task would surface in prepare() and fail the
    // whole preparation for the sake of one figure.
    try {
        co_return co_await inspections.inspectSystemMonitor();
    } catch (const std::exception&) {
        co_return SystemMonitorSnapshot::unavailable();
    }
}

}  // namespace

// QUESTIONS is kept by reference, so it must outlive the controller and any run still in progress.
SmartCleanupController::SmartCleanupController(CleanupClients clients, const SmartCleanupQuestions& questions,
                                               bool deletePermanently, QObject* parent)
    : QObject(parent), clients_(clients), questions_(questions) {
    state_.deletePermanently = deletePermanently;
}

void SmartCleanupController::showState(const SmartCleanupState& state) {
    state_ = state;
    redraw();
}

QCoro::Task<> SmartCleanupController::prepare() {
    QPointer<SmartCleanupController> alive(this);
    const auto open = [&alive] { return alive && !alive->closed_; };
    state_.preparing = true;
    state_.finished = false;
    state_.noticeText.reset();
    state_.failedLabels.clear();
    state_.status = SmartCleanupStatus{};
    // Item exclusions refer to the plans being replaced, so they go; the category ticks stay and
    // are honoured again below.
    state_.excludedItems.clear();
    redraw();

    // A local copy, so that the fetches need no member if the controller goes away while they run.
    const CleanupClients clients = clients_;
    // A QCoro task starts when it is called, so the reading runs alongside the rule fetches
    // although it is awaited last.
    QCoro::Task<SystemMonitorSnapshot> snapshot = snapshotOrEmpty(clients.inspections);
    try {
        // The rules are fetched side by side; each rule's pages one after another.
        std::vector<QCoro::Task<std::optional<QList<CleanupPlanResult>>>> fetches;
        for (const QString& ruleId : smartCleanupRuleIds())
            fetches.push_back(allPagesOf(clients.plans, ruleId));
        QHash<QString, QList<CleanupPlanResult>> rulePages;
        QHash<QString, CleanupPlanResult> mergedPlans;
        QStringList failedLabels;
        // Awaiting in rule order keeps failedLabels in that order, whichever fetch finishes first.
        for (qsizetype index = 0; index < smartCleanupRuleIds().size(); ++index) {
            const QString& ruleId = smartCleanupRuleIds()[index];
            const std::optional<QList<CleanupPlanResult>> pages = co_await std::move(fetches[index]);
            if (!pages) {
                failedLabels.append(smartCleanupLabel(ruleId));
            } else if (!pages->isEmpty()) {
                rulePages.insert(ruleId, *pages);
                mergedPlans.insert(ruleId, CleanupPlanClient::combineCleanupPages(*pages));
            }
        }
        QList<BrowserBusyItem> busyBrowsers;
        if (open()) busyBrowsers = co_await clients.browsers.inspectBusyBrowsers();
        const SystemMonitorSnapshot reading = co_await std::move(snapshot);
        if (!open()) co_return;

        state_.mergedPlans = std::move(mergedPlans);
        state_.rulePages = std::move(rulePages);
        for (const CleanupPlanResult& plan : state_.availablePlans()) {
            // Only a rule without a tick of its own gets the advised default; one the person
            // switched off before a repeated check stays off.
            if (!state_.categorySelected.contains(plan.ruleId)) {
                state_.categorySelected.insert(plan.ruleId, smartCleanupAdvice(plan.ruleId).recommended);
            }
        }
        state_.busyBrowsers = busyBrowsers;
        state_.trashBytes = reading.trashBytes;
        state_.failedLabels = failedLabels;
        state_.preparing = false;
        if (state_.availablePlans().isEmpty() && reading.trashBytes == 0) {
            state_.noticeText = QStringLiteral("Подходящие данные для очистки не найдены.");
        }
        redraw();
    } catch (const std::exception&) {
        // Reached when asking for the busy browsers or merging pages throws, for example; failed
        // rule fetches were already turned into labels.
        if (!open()) co_return;
        state_.preparing = false;
        state_.noticeText = QStringLiteral("Не удалось подготовить умную очистку. Повторите проверку.");
        redraw();
    }
}

void SmartCleanupController::selectCategory(const QString& ruleId, bool selected) {
    state_.selectCategory(ruleId, selected);
    redraw();
}

void SmartCleanupController::selectItem(const QString& ruleId, const QString& itemId, bool selected) {
    // The merged plan is needed because ticking one item of a switched-off rule must exclude all
    // its other items. A rule without a plan is ignored.
    const auto plan = state_.mergedPlans.constFind(ruleId);
    if (plan == state_.mergedPlans.constEnd()) return;
    state_.selectItem(*plan, itemId, selected);
    redraw();
}

void SmartCleanupController::selectRecommended() {
    state_.selectRecommended();
    redraw();
}

void SmartCleanupController::setIncludeTrash(bool include) {
    // An empty Trash cannot be ticked.
    if (state_.trashBytes.value_or(0) <= 0) return;
    state_.includeTrash = include;
    redraw();
}

void SmartCleanupController::setDeletePermanently(bool deletePermanently) {
    state_.deletePermanently = deletePermanently;
    redraw();
}

void SmartCleanupController::toggleExpanded(const QString& ruleId) {
    // One rule at most is expanded: opening another replaces the former, and toggling the same one
    // closes it.
    if (state_.expandedRule == ruleId) {
        state_.expandedRule.reset();
    } else {
        state_.expandedRule = ruleId;
    }
    redraw();
}
