#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "domain/browsers/browser_category_cleanup.h"
#include "domain/browsers/browser_page_state.h"
#include "domain/browsers/browser_records.h"
#include "domain/cleanup/cleanup_execution_result.h"
#include "domain/cleanup/cleanup_plan_result.h"

class BrowserBackgroundScanner;
class BrowserClient;
class CleanupPlanClient;
class ExclusionService;

// How a category cleanup ended: its tally, or the message of why it stopped.
struct BrowserCleanupEnd {
    std::optional<BrowserCleanupTally> tally;
    QString failure;
};

// How one site's cleanup ended: the bridge's result; else a plain notice (the
// site's data is gone, its plan is incomplete); else the message of the
// bridge's refusal.
struct BrowserSiteCleanupEnd {
    std::optional<CleanupExecutionResult> result;
    std::optional<QString> notice;
    std::optional<QString> failure;
};

// The browser data page's state and operations apart from its widgets: the last
// scan of the shared scanner, the ticks and selections, the category and site
// cleanups and the exclusions. Every change emits changed(); notices for the
// message bar come through noticed(). It asks nothing: closing the browsers
// and every confirmation are the page's.
//
// The session lives while its page is shown. A cleanup goes on without it
// (only what the page shows stops).
class BrowserSession : public QObject {
    Q_OBJECT

  public:
    BrowserSession(const CleanupPlanClient& plans, const BrowserClient& browsers,
                   BrowserBackgroundScanner& scanner, const ExclusionService& exclusions,
                   bool deletePermanently, QObject* parent = nullptr);

    const BrowserPageState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(BrowserPageState state);
    bool deletesPermanently() const { return deletePermanently_; }

    // The scanner's result (a new one with FORCE); the selected browser and
    // object stay selected while they are still found. A failure keeps the
    // earlier result and is noticed.
    QCoro::Task<> scan(bool force = false);
    // Cleans the ticked PLANS page by page; the browsers must be closed. The
    // figures stay those of the scan until the page scans again.
    QCoro::Task<BrowserCleanupEnd> clean(QList<CleanupPlanResult> plans);
    // Plans and cleans ROW's site data; the browsers must be closed.
    QCoro::Task<BrowserSiteCleanupEnd> cleanSite(BrowserDomainItem row);
    // Saves PATH as an exclusion, then scans again.
    QCoro::Task<> excludePath(QString path);
    // Excludes ROW's site from the per-site list, or counts it again.
    QCoro::Task<> toggleSiteExclusion(BrowserDomainItem row);

    void selectBrowser(int index);
    void selectObject(int index);
    void setTick(int category, bool ticked);
    void tickAllCategories();
    void togglePerSiteView();
    void setSortKey(const QString& key);
    void setBusy(bool busy);

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice.
    void noticed(const QString& text, bool failure);

  private:
    void beginCleanup(const QList<CleanupPlanResult>& plans, int pageCount);
    void keepSelection(const QString& browserName, const QString& objectPath);

    const CleanupPlanClient& plans_;
    const BrowserClient& browsers_;
    BrowserBackgroundScanner& scanner_;
    const ExclusionService& exclusions_;
    const bool deletePermanently_;
    BrowserPageState state_;
};
