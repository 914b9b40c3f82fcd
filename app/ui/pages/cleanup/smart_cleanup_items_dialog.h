#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "domain/cleanup/cleanup_plan_result.h"
#include "ui/components/composed_text.h"

class AppText;
class QAction;
class QLineEdit;
class QTreeWidget;
class SmartCleanupController;

// The items of one category with a search field, for ticking single items.
// Follows the controller: a change of the selection anywhere shows here too.
class SmartCleanupItemsDialog : public QDialog {
    Q_OBJECT

  public:
    SmartCleanupItemsDialog(SmartCleanupController& controller, const QString& ruleId, QWidget* parent);

    // The items the search leaves, largest first.
    QList<CleanupPlanItemResult> shownItems() const;
    QLineEdit* searchField() const { return search_; }
    QTreeWidget* list() const { return list_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void fillList();
    void showSelection();
    void showTexts();
    void showSearchIcon();

    SmartCleanupController& controller_;
    QString ruleId_;
    QList<CleanupPlanItemResult> items_;
    AppText* title_;
    ComposedText titleText_;
    ComposedText countText_;
    AppText* shownCount_;
    QLineEdit* search_;
    QAction* searchIcon_;
    QTreeWidget* list_;
    bool filling_ = false;
};
