#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "domain/cleanup/row_selection_controller.h"
#include "domain/storage/backup_records.h"
#include "ui/components/dialog_presenter.h"

class ActionButton;
class BackupService;
class QVBoxLayout;

// What the backup copies page shows; lives while the page is shown.
struct BackupPageState {
    std::optional<BackupScan> scan;
    // The message of the last failed scan.
    std::optional<QString> error;
    bool scanning = true;
    bool moving = false;
    // The candidate whose location is being revealed.
    std::optional<QString> opening;
    // Over candidate ids; only recoverable ones are ever selected.
    RowSelectionController selection;

    QList<BackupCandidate> candidates() const;
    // In candidate order.
    QStringList recoverableIds() const;
};

// The large backups and disk images in known places of the user's folders.
// Selected ones are moved to the Trash, and a candidate's place shown in the
// file manager, each only after a fresh plan from the bridge confirmed them.
// The snack bars show the service's Russian messages as they are.
class BackupPage : public QWidget {
    Q_OBJECT

  public:
    explicit BackupPage(std::shared_ptr<const BackupService> service,
                        DialogPresenter presenter = windowModalDialogPresenter(), QWidget* parent = nullptr);

    // Runs the first scan.
    void start();
    const BackupPageState& state() const { return state_; }
    // Shows STATE as it stands, without scanning (screenshots).
    void showState(BackupPageState state);

    QCoro::Task<> scan();
    QCoro::Task<> moveSelectedToTrash();
    QCoro::Task<> openCandidate(BackupCandidate candidate);
    // A candidate's box changed; SHIFT ticks the range from the last one.
    void selectCandidate(const QString& id, bool selected, bool shift);
    // Selects every recoverable candidate, or clears them when all were selected.
    void toggleAll();

    ActionButton* moveButton() const { return moveButton_; }

  private:
    void render();
    QWidget* toolbar();
    QWidget* body();
    QWidget* headerCard();

    std::shared_ptr<const BackupService> service_;
    DialogPresenter presenter_;
    BackupPageState state_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    ActionButton* moveButton_ = nullptr;
};
