#pragma once

#include <QWidget>

class SmartCleanupController;

// The plan view of the smart cleanup dialog: the summary banner, the notes, one
// line per category, the Trash line and the deletion switch.
class SmartCleanupPlanView : public QWidget {
    Q_OBJECT

  public:
    explicit SmartCleanupPlanView(SmartCleanupController& controller, QWidget* parent = nullptr);

  signals:
    void itemsRequested(const QString& ruleId);
};
