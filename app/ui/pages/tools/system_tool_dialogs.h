#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "domain/tools/system_tool_records.h"
#include "ui/components/composed_text.h"

class AppText;

// The time now, for the progress dialog's stopwatch; tests step it by hand.
using ElapsedClock = std::function<std::chrono::steady_clock::time_point()>;
ElapsedClock steadyElapsedClock();

// Stands over the window while a tool runs: the plan's title, the stage and
// the time elapsed, redrawn every second. It has no buttons and no click
// outside closes it; the page closes it when the run ends.
class SystemToolProgressDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRedrawInterval{1000};

    SystemToolProgressDialog(const SystemToolPlan& plan, std::shared_ptr<const SystemToolProgress> progress,
                             ElapsedClock clock, QWidget* parent = nullptr);

    // "12 сек." below a minute, "1:05" from then on.
    static SentenceTemplate elapsedText(std::chrono::seconds elapsed);
    // Redraws the progress and the time elapsed.
    void refresh();
    QString elapsedShown() const;

  protected:
    void reject() override {}

  private:
    std::shared_ptr<const SystemToolProgress> progress_;
    ElapsedClock clock_;
    std::chrono::steady_clock::time_point startedAt_;
    QTimer timer_;
    AppText* stage_;
    AppText* elapsed_;
    AppText* note_;
    class QProgressBar* bar_;
};

// The outcome of a run: state, primary result, technical details. Accepted
// means the user asked for the offered repair.
class SystemToolResultDialog : public QDialog {
    Q_OBJECT

  public:
    SystemToolResultDialog(const SystemToolExecutionResult& result, bool offerRepair,
                           QWidget* parent = nullptr);

    // The state's title, pill and colour.
    struct Look {
        QString title;
        QString pill;
        QColor colour;
        QString icon;
    };
    static Look lookOf(const SystemToolExecutionResult& result);
    // What the result says, in words: for read_smart one paragraph per disk.
    static ComposedText primaryResult(const SystemToolExecutionResult& result);
};
