#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <chrono>
#include <memory>

#include "domain/disks/ntfs_session.h"

class ActionButton;
class AppText;
class EmptyState;
class NtfsService;
class NtfsVolumeCard;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The NTFS partitions of the attached disks with their read-only check, mount,
// unmount and eject: draws its NtfsSession in widgets made once, a volume card
// per listed partition.
class NtfsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRefreshInterval = NtfsSession::kRefreshInterval;

    NtfsPage(std::shared_ptr<const NtfsService> service, int diskInventoryRevision,
             std::chrono::milliseconds refreshInterval = kRefreshInterval, QWidget* parent = nullptr);

    // Loads the list in the foreground, then keeps it current; the task is that first load.
    QCoro::Task<> start() { return session_->start(); }
    NtfsSession& session() { return *session_; }
    const NtfsState& state() const { return session_->state(); }
    // Shows STATE as it stands, without refreshing (screenshots).
    void showState(NtfsState state) { session_->showState(std::move(state)); }

    // Returns at once while a refresh waits.
    QCoro::Task<> refresh(bool background = false) { return session_->refresh(background); }
    // A new revision refreshes in the background; the task is that refresh.
    QCoro::Task<> setDiskInventoryRevision(int revision) {
        return session_->setDiskInventoryRevision(revision);
    }
    QCoro::Task<> inspect(int index) { return session_->inspect(index); }
    // "mount-ro", "unmount" or "eject" of the card at INDEX.
    QCoro::Task<> run(int index, QString action) { return session_->run(index, std::move(action)); }

    bool isRefreshing() const { return session_->isRefreshing(); }
    ActionButton* refreshButton() const { return refreshButton_; }
    QScrollArea* listScroll() const { return listScroll_; }

  private:
    void buildHeader(QVBoxLayout* layout);
    QWidget* buildList();
    void render();
    void renderCards();
    NtfsVolumeCard* cardAt(int index);

    NtfsSession* session_;
    ActionButton* refreshButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    AppText* limitation_ = nullptr;
    AppText* engine_ = nullptr;
    EmptyState* noVolumes_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    QList<NtfsVolumeCard*> cards_;
};
