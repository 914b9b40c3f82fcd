/*
 * Carries out the page's uninstall work through the application service and keeps what came of it
 * in one state value. A scan refreshes the list and hands the application to show to
 * selectApplication(), which fetches signature and plan side by side; that plan then feeds
 * prepareUninstall(), closeBusyObjects() and uninstall(). A batch builds a plan of its own for
 * each application and leaves the shown one alone. Code that uses the session after a wait first
 * checks that it still exists, and the selection code also that the same application is still
 * selected.
 */
#include "domain/applications/uninstaller_session.h"

#include <QPointer>

#include "bridge/attempt.h"

namespace {

QStringList uninstallerResidualIds(const QList<ApplicationResidual>& residuals) {
    QStringList ids;
    for (const ApplicationResidual& residual : residuals) ids.append(residual.id);
    return ids;
}

QStringList defaultResidualIds(const ApplicationUninstallPlan& plan) {
    QStringList ids;
    for (const ApplicationResidual& residual : plan.residuals) {
        if (residual.selectedByDefault) ids.append(residual.id);
    }
    return ids;
}

// The application of SCAN with ID, if it is still there.
std::optional<InstalledApplication> stillInstalled(const InstalledApplicationScan& scan, const QString& id) {
    for (const InstalledApplication& application : scan.items) {
        if (application.id == id) return application;
    }
    return std::nullopt;
}

}  // namespace

UninstallerSession::UninstallerSession(std::shared_ptr<const ApplicationService> service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

void UninstallerSession::showState(UninstallerPageState state) {
    state_ = std::move(state);
    emit changed();
}

bool UninstallerSession::isSelected(const QString& applicationId) const {
    return state_.selected && state_.selected->id == applicationId;
}

// --- Listing and selecting -------------------------------------------------

QCoro::Task<> UninstallerSession::scan() {
    const QPointer<UninstallerSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    state_.scanning = true;
    state_.errorMessage.reset();
    emit changed();
    Attempt<InstalledApplicationScan> scanned = co_await attempt(service->scanInstalledApplications());
    if (!alive) co_return;
    state_.scanning = false;
    if (!scanned) {
        state_.errorMessage = scanned.failure;
        emit changed();
        co_return;
    }
    state_.scan = std::move(*scanned.value);
    QStringList eligible;
    for (const InstalledApplication& application : state_.scan->items) {
        if (isEligibleApplication(application)) eligible.append(application.id);
    }
    // Ticks of applications that are gone or may no longer be uninstalled must not survive into
    // the next batch.
    state_.batchSelection.retain(eligible);
    std::optional<InstalledApplication> next =
        state_.selected ? stillInstalled(*state_.scan, state_.selected->id) : std::nullopt;
    if (!next && !state_.scan->items.isEmpty()) next = state_.scan->items.first();
    if (!next) {
        state_.selected.reset();
        state_.plan.reset();
        state_.residualSelection.clear();
        emit changed();
        co_return;
    }
    co_await selectApplication(*next);
}

QCoro::Task<> UninstallerSession::selectApplication(InstalledApplication application) {
    const QPointer<UninstallerSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    // Selected again (a refresh): its plan stays in view until the fresh one comes.
    const bool again = isSelected(application.id);
    // The comparison above has to come first: after this assignment isSelected() would be true for
    // any application, and the plan of the previous one would stay in view.
    state_.selected = application;
    if (!again) {
        state_.plan.reset();
        state_.residualSelection.clear();
        state_.signature.reset();
    }
    state_.planning = true;
    state_.signatureLoading = true;
    state_.errorMessage.reset();
    emit changed();
    // Not awaited: the task starts at once and runs beside the plan, so a slow signature check
    // does not hold the plan back.
    loadSignature(application);
    // A protected or non-removable application gets its signature but no plan, and without a plan
    // prepareUninstall() and uninstall() refuse to go ahead.
    if (!isEligibleApplication(application)) {
        state_.planning = false;
        state_.plan.reset();
        emit changed();
        co_return;
    }
    Attempt<ApplicationUninstallPlan> plan = co_await attempt(service->buildUninstallPlan(application));
    // If another application was selected during the wait, the plan and the planning flag belong
    // to that call, so this late answer changes nothing.
    if (!alive || !isSelected(application.id)) co_return;
    state_.planning = false;
    // Read before the plan is replaced below. Ticks are kept only when a plan was already in view;
    // otherwise the defaults apply.
    const bool keepTicks = again && state_.plan.has_value();
    if (plan) {
        state_.plan = std::move(*plan.value);
    } else {
        state_.plan.reset();
        state_.errorMessage = plan.failure;
    }
    if (keepTicks) {
        // With a, b and c ticked and a fresh plan offering b, c and d, the ticks on b and c stay
        // and d remains unticked whatever its default. A failed refresh leaves nothing selectable
        // and so no ticks.
        state_.residualSelection.retain(uninstallerResidualIds(state_.selectableResiduals()));
    } else {
        state_.applyDefaultResidualSelection();
    }
    emit changed();
}

QCoro::Task<> UninstallerSession::loadSignature(InstalledApplication application) {
    const QPointer<UninstallerSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    // A failed check reads "Нет данных"; it is no reason for a banner.
    Attempt<ApplicationSignature> signature =
        co_await attempt(service->inspectApplicationSignature(application));
    if (!alive || !isSelected(application.id)) co_return;
    state_.signature = signature.value;
    state_.signatureLoading = false;
    emit changed();
}

void UninstallerSession::setSearchText(const QString& text) {
    if (state_.searchText == text) return;
    state_.searchText = text;
    emit changed();
}

void UninstallerSession::toggleBatch(const QString& applicationId, bool ticked, bool shift) {
    if (state_.busy) return;
    // The visible order is passed along because a range tick with shift runs over the rows as the
    // search shows them.
    state_.batchSelection.toggle(state_.selectableVisibleApplicationIds(), applicationId, ticked, shift);
    emit changed();
}

void UninstallerSession::toggleAllVisible() {
    const QStringList visible = state_.selectableVisibleApplicationIds();
    if (visible.isEmpty() || state_.busy) return;
    // Clears only when every visible application is ticked: with 2 of 5 ticked the first click
    // ticks all five and the next one clears them.
    state_.batchSelection.toggleAll(visible, !state_.batchSelection.allSelected(visible));
    emit changed();
}

void UninstallerSession::toggleResidual(const QString& residualId, bool ticked, bool shift) {
    const QStringList selectable = uninstallerResidualIds(state_.selectableResiduals());
    // Covers blocked residuals, ids of an older plan and the case of no plan, since each leaves
    // the id out of the list.
    if (!selectable.contains(residualId)) return;
    state_.residualSelection.toggle(selectable, residualId, ticked, shift);
    emit changed();
}

void UninstallerSession::clickResidualHeader() {
    // A partly ticked header clears: with 2 of 5 ticked a click unticks them, and the next click
    // ticks every selectable residual.
    state_.toggleAllResiduals(state_.residualSelectionValue() == Qt::Unchecked);
    emit changed();
}

// --- Removing ----------------------------------------------------------------

bool UninstallerSession::prepareUninstall(bool removeAllTraces) {
    if (!state_.plan || state_.busy) return false;
    if (removeAllTraces && state_.plan->impactAnalysis.blockForceCleanup) {
        state_.errorMessage = QStringLiteral(
            "Удаление всех следов заблокировано анализом зависимостей. Используйте "
            "штатный деинсталлятор и повторите анализ.");
        emit changed();
        return false;
    }
    // A blocked residual keeps the value from reaching Checked; the ticking is then simply
    // repeated with the same outcome.
    if (removeAllTraces && state_.residualSelectionValue() != Qt::Checked) {
        state_.toggleAllResiduals(true);
        emit changed();
    }
    return true;
}

void UninstallerSession::postponeForBusyObjects() {
    state_.errorMessage = QStringLiteral(
        "Удаление отложено: сначала закройте занятые процессы или выберите их "
        "для завершения.");
    emit changed();
}

QCoro::Task<bool> UninstallerSession::closeBusyObjects(QStringList chosen) {
    if (!state_.plan) co_return false;
    const QPointer<UninstallerSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    const ApplicationUninstallPlan plan = *state_.plan;
    Attempt<ApplicationBusyResult> closing = co_await attempt(service->closeBusyObjects(plan, chosen));
    if (!alive) co_return false;
    // A call that went through may still report another status; only completed lets the uninstall
    // go on.
    if (!closing || closing.value->status != QLatin1String("completed")) {
        state_.errorMessage =
            closing ? QStringLiteral("Не все процессы закрыты. Занятые объекты не будут удалены.")
                    : closing.failure;
        emit changed();
        co_return false;
    }
    // The plan in view still lists the processes just closed, so a new one is made. If the
    // application is still selected, its residual ticks carry over.
    co_await selectApplication(plan.application);
    co_return alive&& state_.plan.has_value();
}

QCoro::Task<std::optional<ApplicationUninstallResult>> UninstallerSession::uninstall(bool removeAllTraces) {
    if (!state_.plan || state_.busy) co_return std::nullopt;
    const QPointer<UninstallerSession> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    // Plan and ticks are copied before the wait, so a new selection or tick on the page cannot
    // alter what is being removed.
    const ApplicationUninstallPlan plan = *state_.plan;
    const QStringList chosen = uninstallerResidualIds(state_.selectedResiduals());
    ApplicationUninstallOptions options;
    // Removing all traces and running the official uninstaller exclude each other;
    // prepareUninstall() is the step that ticks all residuals for the former.
    options.runOfficialUninstaller = !removeAllTraces;
    setBusy(true);
    Attempt<ApplicationUninstallResult> result =
        co_await attempt(service->executeUninstall(plan, chosen, options));
    if (!alive) co_return std::nullopt;
    state_.busy = false;
    if (!result) state_.errorMessage = result.failure;
    emit changed();
    co_return result.value;
}

QCoro::Task<UninstallerBatchOutcome> UninstallerSession::runBatch(QList<InstalledApplication> applications) {
    UninstallerBatchOutcome outcome;
    if (applications.isEmpty() || state_.busy) co_return outcome;
    const QPointer<UninstallerSession> alive(this);
    state_.busy = true;
    state_.batchIndex = 0;
    state_.batchTotal = int(applications.size());
    state_.errorMessage.reset();
    for (const InstalledApplication& application : applications) {
        // batchIndex counts finished applications: with three to remove it is 1 while the second
        // runs.
        state_.batchCurrentName = application.name;
        emit changed();
        const std::optional<UninstallerBatchFailure> failure = co_await uninstallInBatch(application);
        // Stops before the next application is begun; the outcome lacks the one just finished.
        if (!alive) co_return outcome;
        if (failure) {
            outcome.failures.append(*failure);
        } else {
            outcome.removed.append(application.name);
        }
        ++state_.batchIndex;
    }
    state_.busy = false;
    state_.batchCurrentName.clear();
    state_.batchTotal = 0;
    state_.batchIndex = 0;
    // Failed applications lose their ticks too, so a repeat needs a new choice.
    state_.batchSelection.clear();
    QStringList lines;
    for (const UninstallerBatchFailure& failure : outcome.failures) lines.append(failure.line());
    state_.errorMessage = lines.isEmpty() ? std::nullopt : std::optional(lines.join(QLatin1Char('\n')));
    emit changed();
    co_return outcome;
}

// Works only on its own copies once it holds the service, so it needs no guard; runBatch() checks
// the session when this returns.
QCoro::Task<std::optional<UninstallerBatchFailure>> UninstallerSession::uninstallInBatch(
    InstalledApplication application) {
    const std::shared_ptr<const ApplicationService> service = service_;
    const QString prefix = application.name + QStringLiteral(": ");
    Attempt<ApplicationUninstallPlan> plan = co_await attempt(service->buildUninstallPlan(application));
    if (!plan) co_return UninstallerBatchFailure{prefix, plan.failure};
    if (!plan.value->busyObjects.isEmpty()) {
        // The reason brings the colon itself here, so the bare name is the prefix and line() still
        // reads name, colon, reason.
        co_return UninstallerBatchFailure{
            application.name, QStringLiteral(": приложение запущено — закройте его и повторите удаление.")};
    }
    const QStringList residuals = defaultResidualIds(*plan.value);
    Attempt<ApplicationUninstallResult> result =
        co_await attempt(service->executeUninstall(*plan.value, residuals));
    if (!result) co_return UninstallerBatchFailure{prefix, result.failure};
    // Both must hold: a completed status with failed at 1 still counts as a failure.
    if (result.value->failed == 0 && result.value->status == QLatin1String("completed"))
        co_return std::nullopt;
    co_return UninstallerBatchFailure{prefix, result.value->messages.isEmpty()
                                                  ? QStringLiteral("операция завершена частично")
                                                  : result.value->messages.first()};
}

// Starting clears the last error; ending keeps it, so the message of a failed run stays in view.
void UninstallerSession::setBusy(bool busy) {
    state_.busy = busy;
    if (busy) state_.errorMessage.reset();
    emit changed();
}

void UninstallerSession::showFailure(const QString& message) {
    state_.busy = false;
    state_.scanning = false;
    state_.planning = false;
    state_.errorMessage = message;
    emit changed();
}
