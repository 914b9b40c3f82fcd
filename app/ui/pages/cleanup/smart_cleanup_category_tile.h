#pragma once

#include <QWidget>

#include "domain/cleanup/cleanup_plan_result.h"

class SmartCleanupController;

// One category of the plan view: its tick box, label, size, advice, and, when
// expanded, its largest items with the way to the item dialog.
class SmartCleanupCategoryTile : public QWidget {
    Q_OBJECT

  public:
    SmartCleanupCategoryTile(SmartCleanupController& controller, const CleanupPlanResult& plan,
                             QWidget* parent = nullptr);

  signals:
    // "Все файлы и выбор" was pressed.
    void itemsRequested(const QString& ruleId);
};

// The line of the system Trash under the categories.
QWidget* smartCleanupTrashLine(SmartCleanupController& controller, QWidget* parent);
