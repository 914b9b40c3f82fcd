#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "domain/cleanup/row_selection_controller.h"
#include "domain/startup/startup_records.h"

class StartupClient;

// What the startup page shows.
struct StartupSessionState {
    // None before the first listing ends.
    std::optional<StartupScanResult> listing;
    bool loading = true;
    // The id of the entry being changed, kAddMarker or kBulkMarker; none when idle.
    std::optional<QString> busyMarker;
    // The highlighted row among the visible ones.
    int selectedIndex = 0;
    QString query;
    RowSelectionController selection;
};

// How a change of several entries ended.
struct StartupBulkOutcome {
    int changed = 0;
    int failed = 0;
};

// The row key of an entry: its id, or, without one, its source and path.
QString startupItemKey(const StartupItemResult& entry);
// System entries change only with the administrator's password.
bool startupRequiresAdministrator(const StartupItemResult& entry);

// The startup page's state and changes apart from its widgets: the listing,
// the search, the highlighted row, the ticked rows and the one change that may
// run at a time. Every change of the state emits changed(). A change answers
// with the message of its failure, if any: the page asks before and tells
// after. Operations look at the session again only through a guard after each
// await: a change whose session went away drops its result.
class StartupSession : public QObject {
    Q_OBJECT

  public:
    static inline const QString kAddMarker = QStringLiteral("__add__");
    static inline const QString kBulkMarker = QStringLiteral("__bulk__");

    // A source word ("User LaunchAgents") as the reader sees it; the search looks at it.
    using SourceLabel = std::function<QString(const QString& source)>;

    StartupSession(const StartupClient& client, SourceLabel sourceLabel, QObject* parent = nullptr);

    const StartupSessionState& state() const { return state_; }
    // Shows STATE as it stands, without listing (screenshots).
    void showState(StartupSessionState state);

    // The entries the query lets through, in the listing's order.
    QList<StartupItemResult> visibleItems() const;
    // The visible entry at the highlighted row; none when no row is visible.
    std::optional<StartupItemResult> highlightedItem() const;
    // The keys of the visible entries that may change.
    QStringList selectableKeys() const;
    // The ticked entries of the whole listing that may change and are not in
    // the ENABLED state yet, in listing order.
    QList<StartupItemResult> bulkTargets(bool enabled) const;

    void setQuery(const QString& query);
    void selectRow(int visibleIndex);
    void tickRow(const QString& key, bool ticked, bool shift);
    void tickAll(bool ticked);

    QCoro::Task<> scan();
    // Each answers the message of its failure; none on success.
    QCoro::Task<std::optional<QString>> change(StartupItemResult entry, bool enabled);
    QCoro::Task<std::optional<QString>> remove(StartupItemResult entry);
    QCoro::Task<std::optional<QString>> reveal(StartupItemResult entry);
    QCoro::Task<std::optional<QString>> add(QString path);
    // Changes TARGETS one after the other, then lists again.
    QCoro::Task<StartupBulkOutcome> changeAll(QList<StartupItemResult> targets, bool enabled);

  signals:
    void changed();

  private:
    // Stores a fresh listing: first row highlighted, no row ticked.
    void takeListing(StartupScanResult listing);
    void setBusy(std::optional<QString> marker);
    // Runs CHANGE, which answers a fresh listing, under the busy MARKER.
    QCoro::Task<std::optional<QString>> runListingChange(
        QString marker, std::function<QCoro::Task<StartupScanResult>()> change);

    const StartupClient& client_;
    SourceLabel sourceLabel_;
    StartupSessionState state_;
};
