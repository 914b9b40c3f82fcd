#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "domain/applications/application_plans.h"
#include "domain/applications/application_records.h"
#include "ui/components/composed_text.h"

// The dialogs of the uninstall flows. Each is shown through the page's presenter.

// The processes that hold an application's files: the user ticks those to end.
class BusyObjectsDialog : public QDialog {
    Q_OBJECT

  public:
    // Before an uninstall the user may also go on without closing ("ignore");
    // before a cache cleanup only close or cancel.
    enum class Purpose { Uninstall, CacheCleanup };

    BusyObjectsDialog(const QList<ApplicationBusyObject>& busyObjects, Purpose purpose,
                      QWidget* parent = nullptr);

    // "cancel", "ignore" or "close"; none when the dialog was dismissed.
    std::optional<QString> answer() const { return answer_; }
    // The busy objects to end when the answer is "close".
    QStringList chosen() const { return chosen_; }

  private:
    void finishWith(const QString& answer);

    std::optional<QString> answer_;
    QStringList chosen_;
};

// What the user said in a BusyObjectsDialog: its answer and the objects to end.
struct BusyObjectsReply {
    std::optional<QString> answer;
    QStringList chosen;
};

// Which cache and log items of an application go to the Trash; the chosen
// ones once accepted.
class CacheConfirmationDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CacheConfirmationDialog(const ApplicationCleanupPlan& plan, QWidget* parent = nullptr);

    QStringList chosen() const { return chosen_; }

  private:
    QStringList chosen_;
};

// Asks before one application is removed.
class UninstallConfirmationDialog : public QDialog {
    Q_OBJECT

  public:
    UninstallConfirmationDialog(const QString& applicationName, bool removeAllTraces, qsizetype traceCount,
                                qint64 traceBytes, QWidget* parent = nullptr);
};

// Asks before the ticked applications are removed one after another.
class BatchConfirmationDialog : public QDialog {
    Q_OBJECT

  public:
    explicit BatchConfirmationDialog(const QList<InstalledApplication>& applications,
                                     QWidget* parent = nullptr);
};

// What a batch removed and what it could not.
class BatchSummaryDialog : public QDialog {
    Q_OBJECT

  public:
    BatchSummaryDialog(qsizetype removedCount, const QList<ComposedText>& failures,
                       QWidget* parent = nullptr);
};

// The subtitle of a busy object: its kind, PID, the manual-closing note and its reason.
QString busyObjectSubtitle(const ApplicationBusyObject& busy, bool noteManualClosing, const QWidget* context);
