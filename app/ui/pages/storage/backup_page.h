#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

#include "domain/storage/backup_session.h"
#include "ui/components/dialog_presenter.h"

class ActionButton;
class AppText;
class BackupCandidateCard;
class BackupService;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SourceBadge;

// The large backups and disk images in known places of the user's folders:
// draws its BackupSession. Selected ones are moved to the Trash after the
// user's consent, and a candidate's place shown in the file manager, each only
// after a fresh plan from the bridge confirmed them. Its widgets are built once
// and updated in place when the session changes. The snack bars show the
// service's Russian messages as they are.
class BackupPage : public QWidget {
    Q_OBJECT

  public:
    explicit BackupPage(std::shared_ptr<const BackupService> service,
                        DialogPresenter presenter = windowModalDialogPresenter(), QWidget* parent = nullptr);

    // Runs the first scan.
    void start();
    BackupSession& session() { return *session_; }
    const BackupSessionState& state() const { return session_->state(); }
    // Shows STATE as it stands, without scanning (screenshots).
    void showState(BackupSessionState state) { session_->showState(std::move(state)); }

    QCoro::Task<> scan();
    QCoro::Task<> moveSelectedToTrash();
    QCoro::Task<> openCandidate(BackupCandidate candidate);
    // A candidate's box changed; SHIFT ticks the range from the last one.
    void selectCandidate(const QString& id, bool selected, bool shift) {
        session_->selectCandidate(id, selected, shift);
    }
    // Selects every recoverable candidate, or clears them when all were selected.
    void toggleAll() { session_->toggleAll(); }

    ActionButton* moveButton() const { return moveButton_; }
    QScrollArea* listScroll() const { return listScroll_; }

  private:
    void buildToolbar();
    void buildBody();
    QWidget* buildList();
    QWidget* buildHeaderCard();
    void render();
    void renderFailure();
    void renderList();
    BackupCandidateCard* cardAt(int index);

    BackupSession* session_;
    DialogPresenter presenter_;
    QVBoxLayout* layout_;
    SourceBadge* sourceBadge_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    ActionButton* moveButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QVBoxLayout* failureHolder_ = nullptr;
    QWidget* failure_ = nullptr;
    QString shownFailure_;
    QScrollArea* listScroll_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    QList<BackupCandidateCard*> cards_;
    AppText* countFigure_ = nullptr;
    AppText* sizeFigure_ = nullptr;
    ActionButton* selectAll_ = nullptr;
};
