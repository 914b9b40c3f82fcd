#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "bridge/attempt.h"
#include "domain/cleanup/row_selection_controller.h"
#include "domain/storage/backup_records.h"

class BackupService;

// What the backup copies page shows.
struct BackupSessionState {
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

// A move to the Trash the bridge's fresh plan confirmed, waiting for the user's consent.
struct BackupMoveProposal {
    BackupCleanupPlan plan;
    // The selected ids, in the order they were selected.
    QStringList selected;
    // The candidates of the plan the move takes.
    QList<BackupCandidate> moving;
};

// The backup copies page's state and bridge calls apart from its widgets: the
// scan, the selection, the move of the selected candidates to the Trash and
// the reveal of a candidate's place, each action only after a fresh plan from
// the bridge confirmed it. Every change emits changed(); an action answers
// with its outcome or the message of its failure, which the page tells. The
// service is held for the length of each call: the page may close meanwhile.
class BackupSession : public QObject {
    Q_OBJECT

  public:
    explicit BackupSession(std::shared_ptr<const BackupService> service, QObject* parent = nullptr);

    const BackupSessionState& state() const { return state_; }
    // Shows STATE as it stands, without scanning (screenshots).
    void showState(BackupSessionState state);

    QCoro::Task<> scan();
    // Starts a move: asks for a fresh plan and checks that it still lists every
    // selected candidate. The state stays "moving" until finishMove().
    QCoro::Task<Attempt<BackupMoveProposal>> proposeMove();
    // Moves the proposal's candidates to the Trash.
    QCoro::Task<Attempt<BackupCleanupResult>> move(BackupMoveProposal proposal);
    void finishMove();
    // Shows CANDIDATE in the file manager once a fresh plan still lists it; the
    // message of a failure, if any.
    QCoro::Task<std::optional<QString>> reveal(BackupCandidate candidate);

    // A candidate's box changed; SHIFT ticks the range from the last one.
    void selectCandidate(const QString& id, bool selected, bool shift);
    // Selects every recoverable candidate, or clears them when all were selected.
    void toggleAll();

  signals:
    void changed();

  private:
    std::shared_ptr<const BackupService> service_;
    BackupSessionState state_;
};
