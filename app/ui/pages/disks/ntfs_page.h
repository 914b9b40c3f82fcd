#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "domain/disks/ntfs_records.h"

class ActionButton;
class NtfsService;
class QVBoxLayout;

// What one volume card of the NTFS page holds. Cards keep it by their position
// in the list until a foreground refresh makes them anew.
struct NtfsCardState {
    // Its inspection or action runs.
    bool busy = false;
    std::optional<NtfsInspection> inspection;
};

// What the NTFS page shows; lives while the page is shown.
struct NtfsPageState {
    std::optional<NtfsDiscovery> discovery;
    // Only a spinner shows: before the first list and during a foreground refresh.
    bool loading = true;
    QList<NtfsCardState> cards;
};

// The NTFS partitions of the attached disks, each with a read-only structure
// check, a read-only mount, an unmount and an eject. Writing is never offered.
// The list is reloaded every 3 s while shown and at once when the shell reports
// a changed disk inventory; one reload at a time, requests meanwhile dropped.
class NtfsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRefreshInterval{3000};

    NtfsPage(std::shared_ptr<const NtfsService> service, int diskInventoryRevision,
             std::chrono::milliseconds refreshInterval = kRefreshInterval, QWidget* parent = nullptr);

    // Loads the list in the foreground, then keeps it current; the task is that first load.
    QCoro::Task<> start();
    const NtfsPageState& state() const { return state_; }
    // Shows STATE as it stands, without refreshing (screenshots).
    void showState(NtfsPageState state);

    // Returns at once while a refresh waits. The foreground shows the spinner.
    QCoro::Task<> refresh(bool background = false);
    // A new revision refreshes in the background; the task is that refresh.
    QCoro::Task<> setDiskInventoryRevision(int revision);
    // The read-only structure check of the card at INDEX.
    QCoro::Task<> inspect(int index);
    // "mount-ro", "unmount" or "eject" of the card at INDEX.
    QCoro::Task<> run(int index, QString action);

    bool isRefreshing() const { return refreshing_; }
    ActionButton* refreshButton() const { return refreshButton_; }

  private:
    void render();
    QWidget* body();
    QWidget* safetyCard();
    QWidget* volumeCard(int index);
    // Whether the card an operation started on still shows.
    bool cardShown(int index, int generation) const;

    std::shared_ptr<const NtfsService> service_;
    int diskInventoryRevision_;
    NtfsPageState state_;
    bool refreshing_ = false;
    // Raised whenever the cards are made anew.
    int cardGeneration_ = 0;
    QTimer refreshTimer_;
    QVBoxLayout* layout_;
    ActionButton* refreshButton_;
    QWidget* content_ = nullptr;
};
