#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/row_selection_controller.h"
#include "domain/storage/connected_storage_records.h"
#include "domain/storage/large_file_inventory.h"
#include "domain/storage/large_file_scan.h"
#include "l10n/sentence_template.h"
#include "platform/wall_clock.h"

class CancellationToken;
class CleanupPlanClient;
class InspectionClient;
class ExclusionService;
class LargeFileBackgroundScanner;
struct LargeFileBackgroundScanState;

// What the large files page shows.
struct LargeFilesState {
    // The plan on show.
    std::optional<CleanupPlanResult> result;
    std::optional<ConnectedStorageScan> storages;
    // Shown in place of the list.
    std::optional<QString> message;
    bool busy = true;
    bool storagesLoading = true;
    qint64 elapsedSeconds = 0;
    LargeFileScanProgress progress;
    // Index into the visible rows.
    int focusedRow = 0;
    // Item keys (the id, else the path).
    RowSelectionController selection;
    // Item path -> its status times; empty for a fixture plan.
    QHash<QString, LargeFileStatusTimes> fileTimes;
    LargeFileFilters filters;
    QSet<QString> selectedStorageIds;
};

// The large files page's state and operations apart from its widgets: the
// local inventory through the shared background scanner, or a search of the
// connected storages the user chose; the filters; the selection; the removal
// and the exclusion of files. Every change emits changed(); message-bar
// notices come through noticed().
//
// The session lives while its page is shown. A scan it started runs on after
// it is gone (the background walk is shared) and changes nothing then.
class LargeFilesSession : public QObject {
    Q_OBJECT

  public:
    LargeFilesSession(const CleanupPlanClient& plans, const InspectionClient& inspections,
                      const ExclusionService& exclusions, LargeFileBackgroundScanner& scanner,
                      bool deletePermanently, WallClock clock = systemWallClock(),
                      std::chrono::milliseconds tickInterval = std::chrono::seconds(1),
                      QObject* parent = nullptr);
    ~LargeFilesSession() override;

    const LargeFilesState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(LargeFilesState state);
    bool deletesPermanently() const { return deletePermanently_; }

    // Listens to the background scanner, loads the storage list, scans.
    void open();
    // The inventory: the scanner's (a fresh one handed out again unless FORCE),
    // or a search of the selected storages.
    QCoro::Task<> scan(bool force = false);
    void cancelScan();
    // With ANNOUNCE the outcome is told in the message bar.
    QCoro::Task<> loadConnectedStorages(bool announce = false);
    // The chooser's answer: the storages to search (none: the local inventory).
    QCoro::Task<> searchStorages(QSet<QString> storageIds);

    void setFilters(const LargeFileFilters& filters);
    void toggleRow(const QString& key, bool selected, bool shift);
    // The header box: selects every visible row when none is selected, else
    // clears the visible rows.
    void toggleVisibleRows();
    void focusRow(int row);

    // The files of the confirmed removal are checkedItems(); the plan on show is
    // executed as it is. A failure is told through noticed().
    QCoro::Task<> removeCheckedItems();
    QCoro::Task<> excludePath(QString path);

    // Derived from the state at every call.
    QList<CleanupPlanItemResult> visibleItems() const;
    // The selected items of the whole result, hidden rows included.
    QList<CleanupPlanItemResult> checkedItems() const;
    qint64 selectedBytes() const;
    QList<ConnectedStorageItem> selectedStorages() const;
    bool isInSelectedCloudStorage(const QString& path) const;
    // The focused row clamped to the visible rows; none without visible rows.
    std::optional<CleanupPlanItemResult> focusedItem() const;

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice. A notice with
    // counts or sizes comes as a sentence as well, to be shown in the reader's
    // language.
    void noticed(const QString& text, bool failure,
                 const std::optional<SentenceTemplate>& sentence = std::nullopt);

  private:
    void applyBackgroundState(const LargeFileBackgroundScanState& scanner);
    QCoro::Task<CleanupPlanResult> fetchPlan(bool force, std::shared_ptr<CancellationToken> token);
    void tick();

    const CleanupPlanClient& plans_;
    const InspectionClient& inspections_;
    const ExclusionService& exclusions_;
    LargeFileBackgroundScanner& scanner_;
    const bool deletePermanently_;
    WallClock clock_;
    QTimer ticker_;
    std::shared_ptr<CancellationToken> scanToken_;
    LargeFilesState state_;
};
