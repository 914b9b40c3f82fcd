#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "domain/cleanup/cleanup_plan_result.h"
#include "l10n/sentence_template.h"

class CleanupPlanClient;

// What a category cleanup did so far.
struct BrowserCleanupTally {
    qint64 moved = 0;
    qint64 movedBytes = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    // Items the bridge reported on (moved, skipped or failed).
    qint64 processed = 0;
    int pagesDone = 0;

    bool partial() const { return skipped != 0 || failed != 0; }
};

// A category cleanup of the browser data page: every item of each rule's plan
// pages, through the confirmed plan runner (each page planned again and
// executed whole, the last page first).
class BrowserCategoryCleanup {
  public:
    // Called before each step with the progress headline, and after each page
    // with the tally so far.
    struct Observer {
        std::function<void(const SentenceTemplate& headline)> onHeadline;
        std::function<void(const BrowserCleanupTally& tally)> onPage;
    };

    // RULES in cleaning order; PAGES the scan's pages by rule (a rule without
    // pages uses its merged plan from MERGED as its only page).
    BrowserCategoryCleanup(QStringList rules, QMap<QString, QList<CleanupPlanResult>> pages,
                           QMap<QString, CleanupPlanResult> merged);

    // The pages that hold items: the progress total.
    int pageCount() const;

    // Throws "scan_changed" when a page planned again is no longer the core's
    // or holds an item the scan did not see (nothing of that page is
    // executed), and what the execution throws. Pages executed before stay
    // executed.
    QCoro::Task<BrowserCleanupTally> run(const CleanupPlanClient& plans, bool deletePermanently,
                                         Observer observer) const;

  private:
    QList<CleanupPlanResult> pagesOf(const QString& rule) const;

    QStringList rules_;
    QMap<QString, QList<CleanupPlanResult>> pages_;
    QMap<QString, CleanupPlanResult> merged_;
};
