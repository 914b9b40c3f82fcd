#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class AppText;
class QCheckBox;
class QVBoxLayout;
class SmartCleanupCategoryTile;
class SmartCleanupController;
class SmartCleanupTrashLine;
struct SmartCleanupState;

// The plan view of the smart cleanup dialog: the summary banner, the notes, one
// line per category, the Trash line and the deletion switch. Built once; each
// state change updates it in place (a category keeps its tile while its rule is
// offered).
class SmartCleanupPlanView : public QWidget {
    Q_OBJECT

  public:
    explicit SmartCleanupPlanView(SmartCleanupController& controller, QWidget* parent = nullptr);

    void showState(const SmartCleanupState& state);

  signals:
    void itemsRequested(const QString& ruleId);

  private:
    void showTiles(const SmartCleanupState& state);

    SmartCleanupController& controller_;
    AppText* banner_;
    AppText* browserNote_;
    AppText* notice_;
    AppText* failedRules_;
    QVBoxLayout* tiles_;
    // Rule id -> its tile and the divider under it, in the order shown.
    QHash<QString, SmartCleanupCategoryTile*> tileOf_;
    QHash<QString, QWidget*> dividerOf_;
    QStringList shownRules_;
    SmartCleanupTrashLine* trashLine_;
    QCheckBox* deletePermanently_;
    AppText* explanation_;
};
