#pragma once

#include <qnamespace.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "domain/applications/application_plans.h"
#include "domain/applications/application_records.h"
#include "domain/cleanup/row_selection_controller.h"

// What the uninstaller page shows and what the user chose; lives while the
// page is open. The derived lists are computed afresh on every use.
struct UninstallerPageState {
    std::optional<InstalledApplicationScan> scan;
    std::optional<InstalledApplication> selected;
    std::optional<ApplicationUninstallPlan> plan;
    // Residual ids chosen for removal with the selected application.
    RowSelectionController residualSelection;
    // Application ids ticked for the batch uninstall.
    RowSelectionController batchSelection;
    QString searchText;
    bool scanning = true;
    bool planning = false;
    // An uninstall, a batch or a cache cleanup runs; only one at a time.
    bool busy = false;
    std::optional<ApplicationSignature> signature;
    bool signatureLoading = false;
    int batchIndex = 0;
    int batchTotal = 0;
    QString batchCurrentName;
    std::optional<QString> errorMessage;

    // The scan's items whose name, publisher or version holds the search text
    // (ignoring letter case), in scan order.
    QList<InstalledApplication> filteredApplications() const;
    // The eligible ones among them.
    QStringList selectableVisibleApplicationIds() const;
    // The eligible ticked applications of the whole scan, hidden ones included.
    QList<InstalledApplication> selectedBatchApplications() const;
    // The residuals the impact analysis does not block, in plan order.
    QList<ApplicationResidual> selectableResiduals() const;
    QList<ApplicationResidual> selectedResiduals() const;
    qint64 selectedBytes() const;
    bool isResidualBlocked(const ApplicationResidual& residual) const;
    bool isResidualSelected(const ApplicationResidual& residual) const;
    // Over every residual of the plan: none, some or all selected.
    Qt::CheckState residualSelectionValue() const;
    // A plan is loaded for an eligible selected application.
    bool canUninstallSelected() const;
    // Removing every trace is allowed by the impact analysis too.
    bool canRemoveAllTraces() const;

    // With SELECT, every selectable residual; without, none.
    void toggleAllResiduals(bool select);
    // The residuals the bridge proposes and the analysis does not block.
    void applyDefaultResidualSelection();
};

// Can be uninstalled and is not protected.
bool isEligibleApplication(const InstalledApplication& application);
