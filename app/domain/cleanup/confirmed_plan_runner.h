#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/cleanup/cleanup_plan_result.h"

class CleanupPlanClient;

// Where the pages of a confirmed plan are planned again and executed.
class PlanPageSource {
  public:
    virtual ~PlanPageSource() = default;
    // The page as it stands now; SHOWN itself for a page sealed by its own digest.
    virtual QCoro::Task<CleanupPlanResult> replan(CleanupPlanResult shown) const = 0;
    // Executes the items of FRESH whose ids are in ITEM_IDS.
    virtual QCoro::Task<CleanupExecutionResult> execute(CleanupPlanResult fresh, bool deletePermanently,
                                                        QSet<QString> itemIds) const = 0;
};

// The bridge's cleanup plan pages. Each is planned again with its own window
// (rule, limit, offset), except the terminal-profile page, which cannot be
// fetched again and is sealed by its own digest, and pages the run itself has
// just fetched (Replan::never).
class BridgePlanPages : public PlanPageSource {
  public:
    enum class Replan { again, never };

    explicit BridgePlanPages(const CleanupPlanClient& plans, Replan replan = Replan::again)
        : plans_(plans), replan_(replan) {}

    QCoro::Task<CleanupPlanResult> replan(CleanupPlanResult shown) const override;
    QCoro::Task<CleanupExecutionResult> execute(CleanupPlanResult fresh, bool deletePermanently,
                                                QSet<QString> itemIds) const override;

  private:
    const CleanupPlanClient& plans_;
    const Replan replan_;
};

// One plan of a confirmed cleanup: its pages as the user was shown them, in
// page order, the ids of the items chosen on them, and where they go.
struct ConfirmedPlan {
    QList<CleanupPlanResult> pages;
    QSet<QString> chosenIds;
    // Deleted outright instead of moved to the Trash.
    bool deletePermanently = false;
};

// PAGES with every item on them chosen.
ConfirmedPlan everyItemOf(QList<CleanupPlanResult> pages, bool deletePermanently = false);

// How a run accounts for the items of a page.
enum class PageAccounting {
    // Only the chosen items count: a chosen item gone from the page is skipped.
    chosenItems,
    // The page answers for every item shown on it: any shown item gone counts
    // as skipped, and a page the bridge could not plan again (source
    // "unavailable") counts as a page whose items all left.
    everyShownItem,
};

// What a run did so far.
struct ConfirmedRunTally {
    // Moved, skipped, failed and moved bytes added up, with every executed item.
    CleanupExecutionResult sum;
    // Items the bridge reported on (moved, skipped or failed).
    qint64 processed = 0;
    int pagesDone = 0;
};

// Runs confirmed cleanup plans: the one loop behind the cleanup page, smart
// cleanup, the browser categories, the application caches and the weekly
// cleanup. Nothing is executed from what the user saw alone: each page with a
// chosen item is planned again, must come from where the shown page came from,
// at its offset, holding no item the user was not shown (else the run stops
// with "scan_changed" before anything of that page is executed), and only the
// chosen items still on it are executed. Plans run in order, the pages of a plan
// from the last to the first, so removing a page's items cannot move those of a
// page still to come. Pages executed before a failure stay executed. Once a
// page was executed the application's FiguresNotice hears what kind of data
// went, however the run ends.
class ConfirmedPlanRunner {
  public:
    // Each callback may be empty. STOP_REQUESTED is asked before each page is
    // planned again and before it is executed: true ends the run there.
    struct Observer {
        std::function<void(const CleanupPlanResult& shown)> beforeReplan;
        std::function<void(const CleanupPlanResult& fresh)> beforeExecute;
        std::function<void(const ConfirmedRunTally& tally, const CleanupExecutionResult& page)> afterPage;
        std::function<bool()> stopRequested;
    };

    explicit ConfirmedPlanRunner(const PlanPageSource& pages,
                                 PageAccounting accounting = PageAccounting::chosenItems)
        : pages_(pages), accounting_(accounting) {}

    // Throws what planning and execution throw, and "scan_changed".
    QCoro::Task<ConfirmedRunTally> run(QList<ConfirmedPlan> plans, Observer observer = {}) const;

    // The pages of PLANS that hold a chosen item: one step each.
    static int stepCount(const QList<ConfirmedPlan>& plans);
    // Throws "scan_changed" unless FRESH may be executed in place of SHOWN.
    static void requireUnchangedPage(const CleanupPlanResult& shown, const CleanupPlanResult& fresh,
                                     PageAccounting accounting);

  private:
    QCoro::Task<bool> runPage(CleanupPlanResult shown, QSet<QString> chosen, bool deletePermanently,
                              const Observer& observer, ConfirmedRunTally& tally) const;

    const PlanPageSource& pages_;
    const PageAccounting accounting_;
};
