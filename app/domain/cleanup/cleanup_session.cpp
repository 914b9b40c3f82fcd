/*
 * Keeps the state behind the cleanup page and takes it through scanning, ticking and running. The
 * ticked categories decide which rules a scan fetches; the merged plans serve display and ticking,
 * while the fetched pages are kept beside them for the run. Derived values are worked out from
 * this state at each call, so there is no second copy to keep in step. The session may be
 * destroyed while a coroutine is suspended, so a QPointer is checked before members are touched
 * again. A successful run drops the plans, and a new fetch has to fill them.
 */
#include "domain/cleanup/cleanup_session.h"

#include <QPointer>
#include <algorithm>

#include "bridge/bridge_answer.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "domain/cleanup/exclusions_guard.h"
#include "domain/cleanup/maintenance_profile_service.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/cleanup/trash_client.h"
#include "domain/monitor/inspection_client.h"
#include "domain/settings/exclusion_service.h"
#include "platform/platform_profile.h"

namespace {

// Failures after which the plans no longer describe what is on disk.
const QSet<QString>& codesThatDropPlans() {
    // run() looks up the code of a failure here; a code outside the set leaves the plans in place
    // for another try.
    static const QSet<QString> codes{QStringLiteral("plan_changed"),
                                     QStringLiteral("scan_changed"),
                                     QStringLiteral("pagination_unavailable"),
                                     QStringLiteral("terminal_profiles_incomplete"),
                                     QStringLiteral("terminal_profiles_selection_empty"),
                                     QStringLiteral("selection_changed")};
    return codes;
}

// Rule id -> tick, in category order, from the platform's label -> tick list.
QList<std::pair<QString, bool>> defaultCategoryTicks() {
    QList<std::pair<QString, bool>> ticks;
    const QList<std::pair<QString, bool>> categories = PlatformProfile::cleanupCategories();
    // No structured binding: clang before 16 refuses to capture one in a lambda.
    for (const auto& rule : PlatformProfile::cleanupCategoryRules()) {
        const QString& label = rule.first;
        const auto category = std::find_if(categories.begin(), categories.end(),
                                           [&label](const auto& entry) { return entry.first == label; });
        // A rule whose label is missing from the category list starts unticked.
        ticks.append({rule.second, category != categories.end() && category->second});
    }
    return ticks;
}

QStringList itemKeys(const CleanupPlanResult& plan) {
    QStringList keys;
    for (const CleanupPlanItemResult& item : plan.items) keys.append(maintenanceItemKey(item));
    return keys;
}

}  // namespace

CleanupSession::CleanupSession(CleanupClients clients, const ExclusionService& exclusions,
                               const MaintenanceProfileStore& profileStore, bool deletePermanently,
                               bool emptyTrashAfterCleanup, QObject* parent)
    : QObject(parent),
      clients_(clients),
      exclusions_(exclusions),
      profileStore_(profileStore),
      deletePermanently_(deletePermanently) {
    state_.categories = defaultCategoryTicks();
    state_.trashSelected = emptyTrashAfterCleanup;
    // Only records the choice: applyProfile() is not called, so the ticks stay at the platform's
    // defaults until a profile is applied. first() needs at least one built-in profile.
    state_.selectedProfile = MaintenanceProfileService::builtInProfiles().first();
}

void CleanupSession::showState(CleanupSessionState state) {
    state_ = std::move(state);
    emit changed();
}

// --- Derived values ---------------------------------------------------------

QList<CleanupPlanResult> CleanupSession::selectedPlans() const {
    // Goes through the ticked rules rather than the hash, whose order is arbitrary, so the plans
    // come out in category order. Unticking a category only hides its plan; it stays in the state
    // and ticking again needs no fetch.
    QList<CleanupPlanResult> plans;
    for (const QString& rule : tickedRules()) {
        const auto plan = state_.plans.constFind(rule);
        if (plan != state_.plans.constEnd() && isExecutablePlan(*plan) && !plan->items.isEmpty()) {
            plans.append(*plan);
        }
    }
    return plans;
}

QList<CleanupPlanItemResult> CleanupSession::availableItems() const {
    QList<CleanupPlanItemResult> items;
    for (const CleanupPlanResult& plan : selectedPlans()) items.append(plan.items);
    return itemsLargestFirst(std::move(items));
}

QStringList CleanupSession::availableKeys() const {
    QStringList keys;
    // The keys follow the order of availableItems(), largest first, and toggleItem() hands that
    // order to the selection.
    for (const CleanupPlanItemResult& item : availableItems()) keys.append(maintenanceItemKey(item));
    return keys;
}

QList<CleanupPlanItemResult> CleanupSession::selectedItems() const {
    QList<CleanupPlanItemResult> items;
    for (const CleanupPlanItemResult& item : availableItems()) {
        // The selection can still hold keys of categories that were unticked since; starting from
        // the available items leaves them out.
        if (state_.selection.contains(maintenanceItemKey(item))) items.append(item);
    }
    return items;
}

bool CleanupSession::hasSelectedTrash() const {
    // The tick alone is not enough: a size not yet read, or an empty Trash, counts as nothing to
    // clean.
    return state_.trashSelected && state_.trashBytes && *state_.trashBytes > 0;
}

bool CleanupSession::hasCleanupSelection() const { return !selectedItems().isEmpty() || hasSelectedTrash(); }

qint64 CleanupSession::selectedTotalBytes() const {
    qint64 total = 0;
    for (const CleanupPlanItemResult& item : selectedItems()) total += item.sizeBytes;
    if (state_.trashSelected) total += state_.trashBytes.value_or(0);
    return total;
}

bool CleanupSession::selectedSystemCleanup() const {
    const QList<CleanupPlanResult> plans = selectedPlans();
    // Goes by ticked categories, not rows: such a plan counts here even with all its rows
    // unticked, whereas CleanupConfirmation::of asks for a ticked row.
    return std::any_of(plans.begin(), plans.end(), [](const CleanupPlanResult& plan) {
        return cleanupPlanRequiresPermanentDestination(plan.ruleId);
    });
}

QString CleanupSession::selectionActionLabel() const {
    // The setting is tested first because it applies to all rules; the rule-specific case matters
    // only when it is off.
    if (deletePermanently_) return QStringLiteral("Удалить");
    if (selectedSystemCleanup()) return QStringLiteral("Очистить выбранное");
    return QStringLiteral("В Корзину");
}

QCoro::Task<> CleanupSession::refreshFigures() {
    // run() sets busy as well as scan(), so this one test keeps a refresh out of a running cleanup
    // too.
    if (!state_.scanned || state_.busy) co_return;
    co_await scan();
}

QString CleanupSession::safetyLabel() const {
    // The order matters, as several cases can hold at once: with the permanent setting on and the
    // Trash ticked, the setting decides the label.
    if (!state_.scanned) return QStringLiteral("Проверка");
    if (deletePermanently_) return QStringLiteral("Без возврата");
    if (selectedSystemCleanup()) return QStringLiteral("Частично");
    if (hasSelectedTrash()) return QStringLiteral("Корзина очистится");
    return QStringLiteral("Восстановимо");
}

QString CleanupSession::planSource() const {
    if (!state_.scanned) return QStringLiteral("pending");
    const QList<CleanupPlanResult> plans = state_.plans.values();
    // all_of is true for an empty list, so without the emptiness test a scan that yielded no plans
    // would be reported as core; it falls through to the last return instead.
    if (!plans.isEmpty() && std::all_of(plans.begin(), plans.end(), [](const CleanupPlanResult& plan) {
            return isTrustedPlanSource(plan.source);
        })) {
        return QStringLiteral("core");
    }
    if (std::any_of(plans.begin(), plans.end(), [](const CleanupPlanResult& plan) {
            return plan.source == QLatin1String("unavailable");
        })) {
        return QStringLiteral("unavailable");
    }
    return QStringLiteral("fixture");
}

QList<MaintenanceProfile> CleanupSession::offeredProfiles() const {
    return MaintenanceProfileService::builtInProfiles() + state_.customProfiles;
}

QSet<QString> CleanupSession::tickedKeys() const {
    const QStringList keys = state_.selection.selectedKeys();
    return QSet<QString>(keys.begin(), keys.end());
}

QStringList CleanupSession::tickedRules() const {
    QStringList rules;
    for (const auto& [rule, ticked] : state_.categories) {
        if (ticked) rules.append(rule);
    }
    return rules;
}

CleanupConfirmation CleanupSession::confirmationOf(const QList<CleanupPlanResult>& plans) const {
    return CleanupConfirmation::of(plans, tickedKeys(), hasSelectedTrash(), state_.trashBytes.value_or(0));
}

// --- Operations -------------------------------------------------------------

QCoro::Task<> CleanupSession::start() {
    const QPointer<CleanupSession> alive(this);
    const MaintenanceProfileStoreState stored = co_await profileStore_.load();
    if (!alive) co_return;
    // Must be set before offeredProfiles() is called, or a stored choice of a custom profile would
    // not be found.
    state_.customProfiles = stored.profiles;
    if (stored.selectedProfileId) {
        const QList<MaintenanceProfile> offered = offeredProfiles();
        const auto found = std::find_if(
            offered.begin(), offered.end(),
            [&stored](const MaintenanceProfile& profile) { return profile.id == *stored.selectedProfileId; });
        // A stored id that matches no offered profile is passed over, and the ticks set by the
        // constructor remain.
        if (found != offered.end()) applyProfile(*found);
    }
    emit changed();
    co_await scan();
}

void CleanupSession::applyProfile(const MaintenanceProfile& profile) {
    state_.selectedProfile = profile;
    const QSet<QString> ticked = profileCategoryRules(profile);
    // Overwrites the tick of each category, so ticks made by hand are lost. Rules the profile
    // names but the category list lacks have no effect.
    for (auto& [rule, tick] : state_.categories) tick = ticked.contains(rule);
    state_.trashSelected = profile.categories.count(QStringLiteral("trash")) > 0;
}

QCoro::Task<> CleanupSession::selectProfile(MaintenanceProfile profile) {
    // Changing the ticks during a scan or a cleanup would leave them out of step with the plans
    // being worked on.
    if (state_.busy || state_.cleaning) co_return;
    const QPointer<CleanupSession> alive(this);
    applyProfile(profile);
    emit changed();
    // The saved state holds both the custom profiles and the chosen id, so the profiles are passed
    // along with the new choice.
    MaintenanceProfileStoreState choice{state_.customProfiles, profile.id};
    co_await profileStore_.save(std::move(choice));
    if (!alive) co_return;
    co_await scan();
}

QCoro::Task<bool> CleanupSession::scan() {
    const QPointer<CleanupSession> alive(this);
    state_.busy = true;
    state_.cleaning = false;
    emit changed();

    // Taken once before the first await, so the fetch loop and the ticking further down work on
    // the same rules even if a category is ticked meanwhile.
    const QStringList rules = tickedRules();
    // The reading runs while the plans are fetched.
    QCoro::Task<SystemMonitorSnapshot> reading = clients_.inspections.inspectSystemMonitor();

    QHash<QString, CleanupPlanResult> plans;
    QHash<QString, QList<CleanupPlanResult>> planPages;
    bool somethingFailed = false;
    for (const QString& rule : rules) {
        try {
            const QList<CleanupPlanResult> pages = co_await clients_.plans.buildCleanupPlanPages(rule);
            // Both maps are filled only after the fetch and the merge have succeeded, so a rule
            // that throws in either is in neither map.
            plans.insert(rule, CleanupPlanClient::combineCleanupPages(pages));
            planPages.insert(rule, pages);
        } catch (const std::exception&) {
            // The rule is left out; the other rules are unaffected.
            somethingFailed = true;
        }
        // Nobody looks at the rest once the page is gone.
        if (!alive) break;
    }
    qint64 trashBytes = 0;
    try {
        // Reached even when the loop broke off because the session is gone: the reading that was
        // started is still awaited, and only then does the function leave.
        const SystemMonitorSnapshot snapshot = co_await std::move(reading);
        trashBytes = snapshot.trashBytes;
    } catch (const std::exception&) {
        // A failed reading counts as an empty Trash.
    }
    if (!alive) co_return false;
    // The exclusions belong to the session's owner: asked only while the session lives.
    const std::optional<CodedError> refusal = co_await lostExclusionsFailure(exclusions_);
    if (!alive) co_return false;

    // Results were gathered in locals, so the page keeps showing the earlier plans until
    // everything has been fetched.
    state_.plans = std::move(plans);
    state_.planPages = std::move(planPages);
    // Keys from the earlier plans must not carry over, so the selection is emptied before the new
    // rows are ticked.
    state_.selection.clear();
    QStringList executableKeys;
    for (const QString& rule : rules) {
        const auto plan = state_.plans.constFind(rule);
        if (plan != state_.plans.constEnd() && isExecutablePlan(*plan))
            executableKeys.append(itemKeys(*plan));
    }
    state_.selection.selectAll(executableKeys);
    state_.scanned = true;
    state_.busy = false;
    state_.trashBytes = trashBytes;
    state_.exclusionsRefusal = refusal ? std::optional(refusal->message()) : std::nullopt;
    emit changed();
    // With two rules ticked and one failing, the notice is sent, yet the result is still true if
    // the other plan offers rows or a ticked Trash holds bytes. Without a failure it is true even
    // when nothing was found. A refusal makes it false in either case.
    if (somethingFailed) {
        emit noticed(QStringLiteral("Не удалось подготовить часть плана очистки. Повторите сканирование."),
                     true);
    }
    // The notice is the answer then: a confirmation would offer nothing.
    co_return !state_.exclusionsRefusal && (!somethingFailed || hasCleanupSelection());
}

QCoro::Task<std::optional<QString>> CleanupSession::checkExclusions() {
    const QPointer<CleanupSession> alive(this);
    const std::optional<CodedError> refusal = co_await lostExclusionsFailure(exclusions_);
    const std::optional<QString> message = refusal ? std::optional(refusal->message()) : std::nullopt;
    // Listeners are told only when the message differs from the one kept, so repeated checks with
    // the same answer cause no update. The caller gets the message even if the session is gone.
    if (alive && message != state_.exclusionsRefusal) {
        state_.exclusionsRefusal = message;
        emit changed();
    }
    co_return message;
}

QCoro::Task<> CleanupSession::setCategory(QString ruleId, bool ticked) {
    const QPointer<CleanupSession> alive(this);
    // The tick is stored before any of the early returns, so it counts even when no fetch follows.
    for (auto& [rule, tick] : state_.categories) {
        if (rule == ruleId) tick = ticked;
    }
    emit changed();
    // No fetch is needed when unticking or when a plan is already there, and none is started
    // during a scan or a cleanup. The last test stops quick repeated ticking from fetching the
    // same rule twice at once.
    if (!ticked || state_.plans.contains(ruleId) || state_.busy || state_.cleaning ||
        state_.scanningRules.contains(ruleId)) {
        co_return;
    }
    state_.scanningRules.insert(ruleId);
    emit changed();
    std::optional<QString> failure;
    QList<CleanupPlanResult> pages;
    try {
        pages = co_await clients_.plans.buildCleanupPlanPages(ruleId);
    } catch (const CodedError& error) {
        // A coded failure brings its own message; other exceptions get the fixed text below.
        failure = error.message();
    } catch (const std::exception&) {
        failure = QStringLiteral("Не удалось просканировать выбранную категорию.");
    }
    if (!alive) co_return;
    if (!failure) {
        const CleanupPlanResult plan = CleanupPlanClient::combineCleanupPages(pages);
        state_.plans.insert(ruleId, plan);
        state_.planPages.insert(ruleId, pages);
        // Unlike in scan(), no clear() comes first, because the plans of the other categories stay
        // in place. A plan that is not executable gets its keys ticked too, but selectedPlans()
        // does not offer it.
        state_.selection.selectAll(itemKeys(plan));
        state_.scanned = true;
    }
    // Removed after success and failure alike; if it stayed after a failure, ticking the category
    // again would never fetch it.
    state_.scanningRules.remove(ruleId);
    emit changed();
    if (failure) emit noticed(*failure, true);
}

QCoro::Task<> CleanupSession::excludePath(QString path) {
    const QPointer<CleanupSession> alive(this);
    const bool saved = co_await exclusions_.add(path);
    if (!alive) co_return;
    emit noticed(ExclusionService::addedNotice(saved), !saved);
    // The current plans were made without the new exclusion, so they are fetched anew; when saving
    // failed nothing has changed and they stay.
    if (saved) co_await scan();
}

void CleanupSession::toggleItem(const QString& key, bool ticked, bool shift) {
    // The key order is passed along with the shift state, so it has to be the order of the offered
    // rows at this moment.
    state_.selection.toggle(availableKeys(), key, ticked, shift);
    emit changed();
}

void CleanupSession::toggleAllItems(bool ticked) {
    state_.selection.toggleAll(availableKeys(), ticked);
    emit changed();
}

void CleanupSession::setTrashSelected(bool ticked) {
    state_.trashSelected = ticked;
    emit changed();
}

QCoro::Task<CleanupSessionRunEnd> CleanupSession::run(QList<CleanupPlanResult> plans,
                                                      CleanupConfirmation confirmation) {
    const QPointer<CleanupSession> alive(this);
    CleanupRunRequest request;
    for (const CleanupPlanResult& plan : plans) {
        // Plans without a ticked row are left out of the request, although its planPages still
        // carries the pages of all rules.
        if (holdsTickedItem(plan, tickedKeys())) request.plans.append(plan);
    }
    request.planPages = state_.planPages;
    // The request owns copies of the pages and keys, so the run is not altered by later ticks or
    // by the end of the session.
    request.tickedKeys = tickedKeys();
    // Taken from the confirmation rather than the current tick, so the run does what was confirmed
    // even if the tick changed afterwards.
    request.trash = confirmation.trash;
    request.deletePermanently = deletePermanently_;
    state_.busy = true;
    state_.cleaning = true;
    // Clears the figures of an earlier run, so the page starts again at Preparing with zeros.
    state_.progress = CleanupProgress{};
    emit changed();

    // The run goes on when the page is left; only what the page shows stops.
    const CleanupRun::ProgressCallback onProgress = [alive](const CleanupProgress& progress) {
        if (!alive) return;
        alive->state_.progress = progress;
        emit alive->changed();
    };
    const CleanupRun::TrashCallback onTrash = [alive](const TrashCleanupResult& trash) {
        // Stored as soon as the Trash step is over, so the new size is kept even if a later page
        // fails. No changed() is sent here; the progress report that follows sends it.
        if (alive) alive->state_.trashBytes = trash.remainingBytes;
    };
    const CleanupRun cleanup(clients_.plans, clients_.trash);
    CleanupSessionRunEnd end;
    bool dropPlans = false;
    try {
        end.outcome = co_await cleanup.run(std::move(request), onProgress, onTrash);
    } catch (const CodedError& error) {
        end.failureMessage = error.message();
        dropPlans = codesThatDropPlans().contains(error.code());
    } catch (const std::exception&) {
        // A malformed answer: the plans stay, so the user may confirm again.
        end.failureMessage = cleanup_failure::invalidResponse().message();
    }
    // The caller still gets the outcome or failure message when the session is gone; only the
    // state updates below are skipped.
    if (!alive) co_return end;
    state_.busy = false;
    state_.cleaning = false;
    // After plan_changed the plans go and scanned turns false, but the ticked keys stay until the
    // next scan clears them. After a failure outside that set, plans and ticks both stay. Success
    // clears everything.
    if (end.outcome || dropPlans) {
        state_.plans.clear();
        state_.planPages.clear();
        state_.scanned = false;
    }
    if (end.outcome) state_.selection.clear();
    emit changed();
    co_return end;
}
