#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <chrono>
#include <optional>

#include "domain/storage/large_files_session.h"
#include "platform/wall_clock.h"
#include "ui/components/dialog_presenter.h"

class ActionButton;
class AppText;
class CleanupPlanClient;
class ComposedTextLabel;
class InspectionClient;
class BusySpinner;
class ExclusionService;
class LargeFileBackgroundScanner;
class LargeFileDetailPane;
class LargeFileProgressView;
class RecordList;
class LargeFileScanView;
class MetricBox;
class QComboBox;
class QGridLayout;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SourceBadge;
class TickBox;
class ZCard;

// The large files page: draws its LargeFilesSession (the inventory with its
// progress, the filters, the list and the detail pane, the connected storages)
// and asks for the storage choice and the removal confirmation. Its widgets are
// built once and updated in place. The session goes with the page.
class LargeFilesPage : public QWidget {
    Q_OBJECT

  public:
    LargeFilesPage(const CleanupPlanClient& plans, const InspectionClient& inspections,
                   const ExclusionService& exclusions, LargeFileBackgroundScanner& scanner,
                   bool deletePermanently, DialogPresenter presenter = windowModalDialogPresenter(),
                   WallClock clock = systemWallClock(),
                   std::chrono::milliseconds tickInterval = std::chrono::seconds(1),
                   QWidget* parent = nullptr);

    // Listens to the background scanner, loads the storage list and scans.
    void start();
    LargeFilesSession& session() { return *session_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(LargeFilesState state) { session_->showState(std::move(state)); }

    // The chooser, then a search of the chosen storages (or the local one).
    QCoro::Task<> chooseConnectedStorages();
    // The confirmation, then the removal of the checked files.
    QCoro::Task<> moveSelectedToTrash();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildToolbar();
    QWidget* buildFilters();
    QWidget* buildProgressCard();
    void buildMetrics();
    void buildListCard();
    void arrangeMetrics();
    void render();
    void renderFilters();
    void renderProgress();
    void renderList();

    LargeFilesSession* session_;
    DialogPresenter presenter_;
    QVBoxLayout* layout_;

    SourceBadge* sourceBadge_ = nullptr;
    ActionButton* stopButton_ = nullptr;
    ActionButton* rescanButton_ = nullptr;
    QList<QComboBox*> filterMenus_;
    ActionButton* storageButton_ = nullptr;
    QToolButton* refreshStorages_ = nullptr;
    BusySpinner* storagesSpinner_ = nullptr;
    ZCard* progressCard_ = nullptr;
    LargeFileProgressView* progress_ = nullptr;
    QWidget* truncatedNotice_ = nullptr;
    QWidget* skippedNotice_ = nullptr;
    ComposedTextLabel* skippedText_ = nullptr;
    QWidget* metricsHolder_ = nullptr;
    QGridLayout* metricsGrid_ = nullptr;
    QList<MetricBox*> metrics_;
    std::optional<bool> wideMetrics_;
    ZCard* listCard_ = nullptr;
    ComposedTextLabel* shownCount_ = nullptr;
    TickBox* selectAll_ = nullptr;
    QStackedWidget* listBody_ = nullptr;
    LargeFileScanView* scanView_ = nullptr;
    AppText* messageText_ = nullptr;
    RecordList* list_ = nullptr;
    ComposedTextLabel* footerText_ = nullptr;
    ActionButton* actionButton_ = nullptr;
    ZCard* detailCard_ = nullptr;
    LargeFileDetailPane* detail_ = nullptr;
};
