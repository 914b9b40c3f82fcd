#pragma once

#include <QWidget>

#include "domain/cleanup/cleanup_plan_result.h"

class AppText;
class QCheckBox;
class QToolButton;
class QVBoxLayout;
class SmartCleanupController;
struct SmartCleanupState;

// One category of the plan view: its tick box, label, size, advice, and, when
// expanded, its largest items with the way to the item dialog. Built once per
// rule; showState() updates it in place.
class SmartCleanupCategoryTile : public QWidget {
    Q_OBJECT

  public:
    SmartCleanupCategoryTile(SmartCleanupController& controller, const QString& ruleId,
                             QWidget* parent = nullptr);

    // Shows the rule's plan, tick and expansion as STATE has them.
    void showState(const SmartCleanupState& state);

  signals:
    // "Все файлы и выбор" was pressed.
    void itemsRequested(const QString& ruleId);

  private:
    void showItems();

    SmartCleanupController& controller_;
    const QString ruleId_;
    CleanupPlanResult plan_;
    QCheckBox* box_;
    AppText* total_;
    AppText* subtitle_;
    QToolButton* expand_;
    QToolButton* collapse_;
    QWidget* items_ = nullptr;
    QVBoxLayout* column_;
};

// The line of the system Trash under the categories.
class SmartCleanupTrashLine : public QWidget {
    Q_OBJECT

  public:
    SmartCleanupTrashLine(SmartCleanupController& controller, QWidget* parent = nullptr);
    void showState(const SmartCleanupState& state);

  private:
    QCheckBox* box_;
    AppText* size_;
};
