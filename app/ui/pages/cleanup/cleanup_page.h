#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/maintenance_profile.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/row_selection_controller.h"
#include "ui/pages/cleanup/cleanup_execution.h"

class ActionButton;
class CleanupItemList;
class BridgeClients;
class ExclusionService;
class MaintenanceProfileStore;
class MetricBox;
class ProgressRing;
class QBoxLayout;
class QComboBox;
class QStackedWidget;
class QVBoxLayout;
class TickBox;
class ZCard;

// What the cleanup page shows; lives while the page is shown.
struct CleanupPageState {
    // Category label -> tick, in category order.
    QList<std::pair<QString, bool>> categories;
    // Rule id -> the plan of the rule's pages merged for display.
    QHash<QString, CleanupPlanResult> plans;
    // Rule id -> the pages as fetched; the cleanup runs on these.
    QHash<QString, QList<CleanupPlanResult>> planPages;
    bool scanned = false;
    bool busy = false;
    bool cleaning = false;
    // Rules whose plan is fetched after their category was ticked.
    QSet<QString> scanningRules;
    bool trashSelected = false;
    // None until the first reading.
    std::optional<qint64> trashBytes;
    MaintenanceProfile selectedProfile;
    QList<MaintenanceProfile> customProfiles;
    RowSelectionController selection;
    CleanupProgress progress;
};

// The cleanup page: the cleanup categories and the Trash with their ticks, the
// items the core bridge planned for the ticked categories, the maintenance
// profile that sets the ticks, and the confirmation and run of a cleanup.
// Reads no files itself: plans come from the bridge client, profiles from
// their store, exclusions go through the exclusion service.
class CleanupPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWideLayoutWidth = 980;

    CleanupPage(const BridgeClients& service, const ExclusionService& exclusions,
                const MaintenanceProfileStore& profileStore, bool deletePermanently,
                bool emptyTrashAfterCleanup, DialogPresenter presenter = windowModalDialogPresenter(),
                QWidget* parent = nullptr);

    // Loads the stored profile choice, then scans.
    void start();
    const CleanupPageState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(CleanupPageState state);

    // Fetches the plans of the ticked categories and the Trash size, then
    // ticks every executable item; with SHOW_DIALOG_AFTER it then asks to clean.
    QCoro::Task<> scan(bool showDialogAfter = false);
    // Ticks or unticks a category; a newly ticked one without a plan is fetched.
    QCoro::Task<> setCategory(QString label, bool ticked);
    QCoro::Task<> selectProfile(MaintenanceProfile profile);
    QCoro::Task<> excludePath(QString path);
    // The confirmation and, when confirmed, the cleanup of PLANS' ticked items.
    QCoro::Task<> showPreview(QList<CleanupPlanResult> plans);
    void toggleItem(const QString& key, bool ticked, bool shift);
    void toggleAllItems(bool ticked);
    void setTrashSelected(bool ticked);

    // Derived from the state at every call.
    QList<CleanupPlanResult> selectedPlans() const;
    QList<CleanupPlanItemResult> availableItems() const;
    QList<CleanupPlanItemResult> selectedItems() const;
    bool hasSelectedTrash() const;
    bool hasCleanupSelection() const;
    qint64 selectedTotalBytes() const;
    bool selectedSystemCleanup() const;
    QString selectionActionLabel() const;
    QString planSource() const;

    // The built-in profiles, then the custom ones.
    QList<MaintenanceProfile> offeredProfiles() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QCoro::Task<> initializeProfileAndScan();
    void applyProfile(const MaintenanceProfile& profile);
    QCoro::Task<> runCleanup(QList<CleanupPlanResult> plans, CleanupConfirmation confirmation);
    QStringList availableKeys() const;
    QSet<QString> tickedKeys() const;

    void buildCards();
    void arrangeBody();
    void render();
    void renderToolbar();
    void renderCategories();
    void renderItemCard();
    void renderSideColumn();
    QWidget* progressPanel();

    const BridgeClients& service_;
    const ExclusionService& exclusions_;
    const MaintenanceProfileStore& profileStore_;
    const bool deletePermanently_;
    DialogPresenter presenter_;
    CleanupPageState state_;

    QVBoxLayout* layout_;
    QWidget* toolbar_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<bool> wideBody_;
    ZCard* categoriesCard_ = nullptr;
    QVBoxLayout* categoryRows_ = nullptr;
    ZCard* itemCard_ = nullptr;
    QList<MetricBox*> metrics_;
    TickBox* selectAll_ = nullptr;
    QStackedWidget* itemBody_ = nullptr;
    CleanupItemList* itemList_ = nullptr;
    QWidget* progress_ = nullptr;
    QWidget* sideColumn_ = nullptr;
    ProgressRing* freedRing_ = nullptr;
};
