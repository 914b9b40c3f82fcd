#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "domain/disks/ntfs_records.h"

class NtfsService;

// What one volume card of the NTFS page holds; kept by the volume's id across
// refreshes.
struct NtfsCardState {
    // Its inspection or action runs.
    bool busy = false;
    std::optional<NtfsInspection> inspection;
};

// What the NTFS page shows.
struct NtfsState {
    std::optional<NtfsDiscovery> discovery;
    // A foreground refresh runs; before the first list only a spinner shows.
    bool loading = true;
    // One per volume of the discovery, in its order.
    QList<NtfsCardState> cards;
};

// The NTFS page's state and calls apart from its widgets: the NTFS partitions
// of the attached disks, each with a read-only structure check, a read-only
// mount, an unmount and an eject. Writing is never offered. The list is
// reloaded every 3 s while the page is shown and at once when the shell reports
// a changed disk inventory; one reload at a time, requests meanwhile dropped.
class NtfsSession : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRefreshInterval{3000};

    NtfsSession(std::shared_ptr<const NtfsService> service, int diskInventoryRevision,
                std::chrono::milliseconds refreshInterval = kRefreshInterval, QObject* parent = nullptr);

    const NtfsState& state() const { return state_; }
    // Shows STATE as it stands, without refreshing (screenshots).
    void showState(NtfsState state);

    // Loads the list in the foreground, then keeps it current; the task is that first load.
    QCoro::Task<> start();
    // Returns at once while a refresh waits.
    QCoro::Task<> refresh(bool background = false);
    // A new revision refreshes in the background; the task is that refresh.
    QCoro::Task<> setDiskInventoryRevision(int revision);
    // The read-only structure check of the card at INDEX.
    QCoro::Task<> inspect(int index);
    // "mount-ro", "unmount" or "eject" of the card at INDEX.
    QCoro::Task<> run(int index, QString action);

    bool isRefreshing() const { return refreshing_; }

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice.
    void noticed(const QString& text, bool failure);

  private:
    // The position of the volume with ID in the list shown; -1 when it left.
    int cardIndex(const QString& id) const;
    void setBusy(const QString& id, bool busy);
    // The volume of the card at INDEX, marked busy; none when the card is not
    // listed or already busy.
    std::optional<NtfsVolume> startCardWork(int index);

    std::shared_ptr<const NtfsService> service_;
    int diskInventoryRevision_;
    NtfsState state_;
    bool refreshing_ = false;
    QTimer refreshTimer_;
};
