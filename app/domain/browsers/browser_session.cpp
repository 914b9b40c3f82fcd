/*
 * Runs the page's scans, cleanups and exclusion changes as coroutines over one BrowserPageState.
 * An operation updates state_, emits changed(), awaits the scanner, a client or the exclusion
 * service, and then writes the outcome back. The session may be destroyed during such a wait, so a
 * QPointer taken at the start is tested before members are touched again. A scan replaces the
 * results and restores the selection by name and path; cleanups hand their outcome to the caller
 * and leave the scan's figures alone.
 */
#include "domain/browsers/browser_session.h"

#include <QPointer>
#include <algorithm>

#include "bridge/attempt.h"
#include "domain/browsers/browser_background_scanner.h"
#include "domain/browsers/browser_client.h"
#include "domain/settings/exclusion_service.h"

// The clients, scanner and exclusion service are held by reference and must outlive the session.
// Nothing is started here: state_ begins with busy set, and a finished scan() clears it.
BrowserSession::BrowserSession(const CleanupPlanClient& plans, const BrowserClient& browsers,
                               BrowserBackgroundScanner& scanner, const ExclusionService& exclusions,
                               bool deletePermanently, QObject* parent)
    : QObject(parent),
      plans_(plans),
      browsers_(browsers),
      scanner_(scanner),
      exclusions_(exclusions),
      deletePermanently_(deletePermanently) {}

void BrowserSession::showState(BrowserPageState state) {
    // Replaces everything, busy included. A default BrowserPageState is busy, so a state meant to
    // look idle has to say so.
    state_ = std::move(state);
    emit changed();
}

// --- Scans ------------------------------------------------------------------

QCoro::Task<> BrowserSession::scan(bool force) {
    // Becomes null when the session is destroyed. The coroutine frame can outlive the object, so
    // after co_await this pointer decides whether state_ may be used.
    const QPointer<BrowserSession> alive(this);
    state_.busy = true;
    state_.cleaning = false;
    emit changed();
    // Named before co_await: g++ 12 may destroy a temporary inside it twice.
    QCoro::Task<BrowserBackgroundScanResult> scanning = scanner_.start(force);
    const Attempt<BrowserBackgroundScanResult> scanned = co_await attempt(std::move(scanning));
    if (!alive) co_return;
    state_.busy = false;
    if (!scanned) {
        // The earlier result stays; the page must not stay locked.
        emit changed();
        emit noticed(scanned.failure, true);
        co_return;
    }
    // The selection is noted before the plans are replaced, and as name and path rather than
    // index, because a new result can shift every position. The shown pointer refers into this
    // list, which therefore has to stay in scope.
    const QList<DetectedBrowser> before = state_.detectedBrowsers();
    const DetectedBrowser* shown =
        before.isEmpty() ? nullptr : &before.at(clampedIndex(state_.selectedBrowser, before.size()));
    const QString browserName = shown != nullptr ? shown->spec.name : QString();
    const QList<DryRunItem> objects = shown != nullptr ? shown->items : QList<DryRunItem>{};
    const QString objectPath =
        objects.isEmpty() ? QString() : objects.at(clampedIndex(state_.selectedObject, objects.size())).path;
    state_.plansByRule = scanned.value->mergedPlans;
    state_.pagesByRule = scanned.value->pages;
    state_.inventory = scanned.value->inventory;
    state_.excludedSiteKeys = scanned.value->excludedSiteKeys;
    // Must follow the assignments above, since it looks the names up in the new plans.
    keepSelection(browserName, objectPath);
    emit changed();
}

void BrowserSession::keepSelection(const QString& browserName, const QString& objectPath) {
    // Both indices fall back to the first entry unless a match is found. If Safari and Chrome were
    // listed with Chrome selected at 1, and Safari is gone now, Chrome is found again at 0. An
    // object is searched for only within the browser that was found again.
    state_.selectedBrowser = 0;
    state_.selectedObject = 0;
    const QList<DetectedBrowser> browsers = state_.detectedBrowsers();
    const auto browser =
        std::find_if(browsers.begin(), browsers.end(),
                     [&browserName](const DetectedBrowser& shown) { return shown.spec.name == browserName; });
    if (browser == browsers.end()) return;
    state_.selectedBrowser = int(browser - browsers.begin());
    const auto object =
        std::find_if(browser->items.begin(), browser->items.end(),
                     [&objectPath](const DryRunItem& item) { return item.path == objectPath; });
    if (object != browser->items.end()) state_.selectedObject = int(object - browser->items.begin());
}

// --- Cleanups ---------------------------------------------------------------

void BrowserSession::beginCleanup(const QList<CleanupPlanResult>& plans, int pageCount) {
    // Items are counted from the merged plans, while the page count comes from the caller, because
    // one merged plan may stand for several pages. All counters restart so that figures of an
    // earlier cleanup do not show.
    qint64 totalItems = 0;
    for (const CleanupPlanResult& plan : plans) totalItems += plan.items.size();
    state_.busy = true;
    state_.cleaning = true;
    state_.progressText = {QStringLiteral("Подготовка очистки"), {}, {}};
    state_.pagesDone = 0;
    state_.totalPages = pageCount;
    state_.processedItems = 0;
    state_.totalItems = totalItems;
    state_.movedBytes = 0;
    emit changed();
}

QCoro::Task<BrowserCleanupEnd> BrowserSession::clean(QList<CleanupPlanResult> plans) {
    const QPointer<BrowserSession> alive(this);
    QStringList rules;
    for (const CleanupPlanResult& plan : plans) rules.append(plan.ruleId);
    // Built from the scan's pages and merged plans before the first wait, while state_ is certain
    // to exist. It is a local of the coroutine, as is the observer, so both last until the run has
    // finished.
    const BrowserCategoryCleanup cleanup(rules, state_.pagesByRule, state_.plansByRule);
    beginCleanup(plans, cleanup.pageCount());

    // The run goes on when the page is left; only what the page shows stops.
    const BrowserCategoryCleanup::Observer observer{[alive](const SentenceTemplate& headline) {
                                                        if (!alive) return;
                                                        alive->state_.progressText = headline;
                                                        emit alive->changed();
                                                    },
                                                    [alive](const BrowserCleanupTally& tally) {
                                                        if (!alive) return;
                                                        alive->state_.pagesDone = tally.pagesDone;
                                                        alive->state_.processedItems = tally.processed;
                                                        alive->state_.movedBytes = tally.movedBytes;
                                                        emit alive->changed();
                                                    }};
    QCoro::Task<BrowserCleanupTally> running = cleanup.run(plans_, deletePermanently_, observer);
    const Attempt<BrowserCleanupTally> ran = co_await attempt(std::move(running));
    // Filled before the session is checked, so the caller learns the outcome even when the page
    // was left; only the state update below depends on the session.
    BrowserCleanupEnd end;
    if (!ran) {
        end.failure = ran.failure;
    } else {
        end.tally = ran.value;
    }
    if (!alive) co_return end;
    state_.busy = false;
    state_.cleaning = false;
    emit changed();
    co_return end;
}

QCoro::Task<BrowserSiteCleanupEnd> BrowserSession::cleanSite(BrowserDomainItem row) {
    const QPointer<BrowserSession> alive(this);
    // Kept apart from the session: the cleanup goes on when the page is left.
    const BrowserClient& browsers = browsers_;
    const bool permanently = deletePermanently_;
    setBusy(true);
    BrowserSiteCleanupEnd end;
    // The row is a by-value parameter and lives in the coroutine frame, so it stays valid
    // throughout the wait.
    QCoro::Task<std::optional<CleanupPlanResult>> planning = browsers.buildBrowserDomainCleanupPlan(row);
    const Attempt<std::optional<CleanupPlanResult>> planned = co_await attempt(std::move(planning));
    if (!planned) {
        end.failure = planned.failure;
    } else if (!*planned.value || (*planned.value)->items.isEmpty()) {
        end.notice = QStringLiteral("Данные сайта уже отсутствуют или недоступны.");
    } else if ((*planned.value)->truncated) {
        end.notice = QStringLiteral("План сайта неполный. Повторите анализ позже.");
    } else {
        const CleanupPlanResult plan = **planned.value;
        // No check of the session is needed between planning and execution, because this step uses
        // only locals.
        QCoro::Task<CleanupExecutionResult> executing =
            browsers.executeBrowserDomainCleanupPlan(plan, permanently);
        const Attempt<CleanupExecutionResult> executed = co_await attempt(std::move(executing));
        if (executed) {
            end.result = executed.value;
        } else {
            end.failure = executed.failure;
        }
    }
    // Reached after success, notice and failure alike, so the page is unlocked in each case.
    if (alive) setBusy(false);
    co_return end;
}

// --- Exclusions -------------------------------------------------------------

QCoro::Task<> BrowserSession::excludePath(QString path) {
    const QPointer<BrowserSession> alive(this);
    const bool saved = co_await exclusions_.add(path);
    if (!alive) co_return;
    emit noticed(ExclusionService::addedNotice(saved), !saved);
    // Only a saved exclusion leads to a scan, forced so that an earlier result is not reused;
    // after a failed save the shown result stays.
    if (saved) co_await scan(true);
}

QCoro::Task<> BrowserSession::toggleSiteExclusion(BrowserDomainItem row) {
    const QPointer<BrowserSession> alive(this);
    const QString key = row.exclusionKey();
    // Read once before the wait and reused after it, so the update of the set matches the request
    // that was sent even if the set changed meanwhile.
    const bool excluded = state_.excludedSiteKeys.contains(key);
    const bool saved = excluded ? co_await exclusions_.removeDomainExclusion(key)
                                : co_await exclusions_.addDomainExclusion(key);
    if (!alive) co_return;
    if (!saved) {
        emit noticed(QStringLiteral("Не удалось сохранить исключение домена."), true);
        co_return;
    }
    // The local set follows only after the save succeeded, and no scan is needed: the inventory
    // keeps the row, and only its key is added or removed.
    if (excluded) {
        state_.excludedSiteKeys.remove(key);
    } else {
        state_.excludedSiteKeys.insert(key);
    }
    emit changed();
    emit noticed(excluded ? QStringLiteral("Домен снова учитывается в списке.")
                          : QStringLiteral("Домен исключён из списка очистки."),
                 false);
}

// --- Choices ----------------------------------------------------------------

void BrowserSession::selectBrowser(int index) {
    // Stored unchecked; scan() passes it through clampedIndex() when reading it.
    state_.selectedBrowser = index;
    emit changed();
}

void BrowserSession::selectObject(int index) {
    state_.selectedObject = index;
    emit changed();
}

void BrowserSession::setTick(int category, bool ticked) {
    // An index outside the list is ignored without a signal; with the default four ticks, 0 to 3
    // are accepted.
    if (category < 0 || category >= state_.ticks.size()) return;
    state_.ticks[category] = ticked;
    state_.selectedObject = 0;
    emit changed();
}

void BrowserSession::tickAllCategories() {
    std::fill(state_.ticks.begin(), state_.ticks.end(), true);
    state_.selectedObject = 0;
    emit changed();
}

void BrowserSession::togglePerSiteView() {
    state_.perSiteView = !state_.perSiteView;
    emit changed();
}

void BrowserSession::setSortKey(const QString& key) {
    // Not validated: sortedDomainRows() treats an unknown key as sorting by size.
    state_.sortKey = key;
    emit changed();
}

void BrowserSession::setBusy(bool busy) {
    // Leaves cleaning untouched, so a site cleanup locks the page without showing the progress
    // counts of a category cleanup.
    state_.busy = busy;
    emit changed();
}
