#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "domain/applications/uninstaller_state.h"

class QScrollArea;

// What the uninstaller's panels ask their page to do.
struct UninstallerViewActions {
    std::function<void(const InstalledApplication&)> select;
    std::function<void(const QString& applicationId, bool ticked)> toggleBatch;
    std::function<void(const QString& residualId, bool ticked)> toggleResidual;
    std::function<void()> clickResidualHeader;
    std::function<void()> cleanCache;
    std::function<void(bool removeAllTraces)> uninstall;
};

// The panels of the uninstaller page, built from its state. SCROLL receives
// the panel's scrolling area (null when it has none).
QWidget* uninstallerApplicationList(const UninstallerPageState& state, const UninstallerViewActions& actions,
                                    QScrollArea*& scroll);
QWidget* uninstallerPlanPanel(const UninstallerPageState& state, const UninstallerViewActions& actions,
                              QScrollArea*& scroll);
QWidget* uninstallerDetailsPanel(const UninstallerPageState& state, const UninstallerViewActions& actions,
                                 QScrollArea*& scroll);
// Stands in for the details panel in the narrow layout.
QWidget* uninstallerCompactActions(const UninstallerPageState& state, const UninstallerViewActions& actions);

// The application's own image (PNG, JPEG, WebP or ICNS) fitted into a rounded
// square of SIZE; a tinted square with the applications symbol otherwise.
QWidget* applicationIcon(const QString& iconPath, int size, QWidget* parent = nullptr);
