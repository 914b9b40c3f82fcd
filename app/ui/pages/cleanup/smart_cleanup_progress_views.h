#pragma once

#include <QWidget>

class AppText;
struct SmartCleanupState;

// The view of a run under way: a spinner, the status line and the step count,
// updated in place.
class SmartCleanupRunningView : public QWidget {
    Q_OBJECT

  public:
    explicit SmartCleanupRunningView(QWidget* parent = nullptr);
    void showState(const SmartCleanupState& state);

  private:
    AppText* status_;
    AppText* progress_;
};

// The result of a run: what was deleted, moved, skipped and failed.
QWidget* smartCleanupFinishedView(const SmartCleanupState& state, QWidget* parent);
// The spinner shown while the plans are fetched.
QWidget* smartCleanupPreparingView(QWidget* parent);
