/*
 * Answers the page's questions from its state: which applications the search shows, which can be
 * ticked, which residuals are offered and chosen, and what may be removed. The answers are worked
 * out on each call, so they follow a new scan, plan or tick at once. Those about residuals rest on
 * isResidualBlocked(), so a residual the plan's analysis blocks counts as unselected even if its
 * id is ticked. Only toggleAllResiduals() and applyDefaultResidualSelection() change anything,
 * namely the residual ticks.
 */
#include "domain/applications/uninstaller_state.h"

#include <algorithm>

namespace {

// NEEDLE must already be in lower case, since only the fields are lowered here.
bool matchesSearch(const InstalledApplication& application, const QString& needle) {
    for (const QString* field : {&application.name, &application.publisher, &application.version}) {
        if (field->toLower().contains(needle)) return true;
    }
    return false;
}

QStringList residualIds(const QList<ApplicationResidual>& residuals) {
    QStringList ids;
    for (const ApplicationResidual& residual : residuals) ids.append(residual.id);
    return ids;
}

}  // namespace

// The same test decides here what can be ticked and in the session whether a plan is made, so the
// two agree.
bool isEligibleApplication(const InstalledApplication& application) {
    return application.canUninstall && !application.isProtected;
}

QList<InstalledApplication> UninstallerPageState::filteredApplications() const {
    if (!scan) return {};
    const QString needle = searchText.trimmed().toLower();
    if (needle.isEmpty()) return scan->items;
    QList<InstalledApplication> found;
    for (const InstalledApplication& application : scan->items) {
        if (matchesSearch(application, needle)) found.append(application);
    }
    return found;
}

QStringList UninstallerPageState::selectableVisibleApplicationIds() const {
    QStringList ids;
    for (const InstalledApplication& application : filteredApplications()) {
        if (isEligibleApplication(application)) ids.append(application.id);
    }
    return ids;
}

QList<InstalledApplication> UninstallerPageState::selectedBatchApplications() const {
    QList<InstalledApplication> chosen;
    if (!scan) return chosen;
    // Goes through the whole scan, not the search result: a tick hidden by the current search
    // still counts.
    for (const InstalledApplication& application : scan->items) {
        if (isEligibleApplication(application) && batchSelection.contains(application.id)) {
            chosen.append(application);
        }
    }
    return chosen;
}

bool UninstallerPageState::isResidualBlocked(const ApplicationResidual& residual) const {
    return plan && plan->impactAnalysis.blockedResidualIds.contains(residual.id);
}

bool UninstallerPageState::isResidualSelected(const ApplicationResidual& residual) const {
    return !isResidualBlocked(residual) && residualSelection.contains(residual.id);
}

QList<ApplicationResidual> UninstallerPageState::selectableResiduals() const {
    QList<ApplicationResidual> selectable;
    if (!plan) return selectable;
    for (const ApplicationResidual& residual : plan->residuals) {
        if (!isResidualBlocked(residual)) selectable.append(residual);
    }
    return selectable;
}

QList<ApplicationResidual> UninstallerPageState::selectedResiduals() const {
    QList<ApplicationResidual> selected;
    for (const ApplicationResidual& residual : selectableResiduals()) {
        if (residualSelection.contains(residual.id)) selected.append(residual);
    }
    return selected;
}

qint64 UninstallerPageState::selectedBytes() const {
    qint64 total = 0;
    for (const ApplicationResidual& residual : selectedResiduals()) total += residual.sizeBytes;
    return total;
}

Qt::CheckState UninstallerPageState::residualSelectionValue() const {
    if (!plan || plan->residuals.isEmpty()) return Qt::Unchecked;
    // Counts against all residuals, blocked ones included: of 3 with 1 blocked, ticking the other
    // 2 gives PartiallyChecked, not Checked.
    const auto selectedCount =
        std::count_if(plan->residuals.begin(), plan->residuals.end(),
                      [this](const ApplicationResidual& residual) { return isResidualSelected(residual); });
    if (selectedCount == 0) return Qt::Unchecked;
    return selectedCount == plan->residuals.size() ? Qt::Checked : Qt::PartiallyChecked;
}

bool UninstallerPageState::canUninstallSelected() const {
    return selected && isEligibleApplication(*selected) && plan.has_value();
}

bool UninstallerPageState::canRemoveAllTraces() const {
    // The plan is dereferenced only after canUninstallSelected() has found it present, so the
    // order matters.
    return canUninstallSelected() && !plan->impactAnalysis.blockForceCleanup;
}

void UninstallerPageState::toggleAllResiduals(bool select) {
    // Passes only selectable residuals, so ticking all does not take in a blocked one.
    residualSelection.toggleAll(residualIds(selectableResiduals()), select);
}

void UninstallerPageState::applyDefaultResidualSelection() {
    QList<ApplicationResidual> proposed;
    // A blocked residual marked as a default is left out; with no plan there is nothing to
    // propose.
    for (const ApplicationResidual& residual : selectableResiduals()) {
        if (residual.selectedByDefault) proposed.append(residual);
    }
    residualSelection.selectAll(residualIds(proposed));
}
