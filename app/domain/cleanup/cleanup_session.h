#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "domain/cleanup/cleanup_clients.h"
#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/cleanup/cleanup_run.h"
#include "domain/cleanup/maintenance_profile.h"
#include "domain/cleanup/row_selection_controller.h"

class ExclusionService;
class MaintenanceProfileStore;

// What the cleanup page shows, keyed by rule id.
struct CleanupSessionState {
    // Rule id -> tick, in category order.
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
    // Why no cleanup may run (an exclusion list is damaged), as the page tells
    // it before any confirmation; none while both lists are usable.
    std::optional<QString> exclusionsRefusal;
    // None until the first reading.
    std::optional<qint64> trashBytes;
    MaintenanceProfile selectedProfile;
    QList<MaintenanceProfile> customProfiles;
    RowSelectionController selection;
    CleanupProgress progress;
};

// How a confirmed cleanup ended: its outcome, or the message of its failure.
struct CleanupSessionRunEnd {
    std::optional<CleanupRunOutcome> outcome;
    QString failureMessage;
};

// The cleanup page's state and operations apart from its widgets: the ticks of
// the categories and the Trash, the plans the bridge made for the ticked
// categories, the maintenance profile that sets the ticks, and the run of a
// confirmed cleanup. Every change emits changed(); notices for the message bar
// come through noticed().
//
// The session lives while its page is shown. Its operations look at the
// session again only through a guard after each await: a scan stops asking for
// plans once the session is gone, and a cleanup run goes on without it (only
// what the page shows stops).
class CleanupSession : public QObject {
    Q_OBJECT

  public:
    CleanupSession(CleanupClients clients, const ExclusionService& exclusions,
                   const MaintenanceProfileStore& profileStore, bool deletePermanently,
                   bool emptyTrashAfterCleanup, QObject* parent = nullptr);

    const CleanupSessionState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(CleanupSessionState state);
    bool deletesPermanently() const { return deletePermanently_; }

    // Loads the stored profile choice, then scans.
    QCoro::Task<> start();
    // Fetches the plans of the ticked categories and the Trash size, then ticks
    // every executable item; false when the session went away meanwhile, when
    // a category failed and nothing is left to confirm, or when no cleanup may
    // run (the state says why).
    QCoro::Task<bool> scan();
    // Data changed elsewhere (FiguresNotice): shown results are fetched again;
    // a session that shows none, or is busy, stays as it is.
    QCoro::Task<> refreshFigures();
    // Reads the exclusion lists again: why no cleanup may run now, kept in the
    // state too; none when a cleanup may run.
    QCoro::Task<std::optional<QString>> checkExclusions();
    // Ticks or unticks the category of RULE_ID; a newly ticked one without a plan is fetched.
    QCoro::Task<> setCategory(QString ruleId, bool ticked);
    QCoro::Task<> selectProfile(MaintenanceProfile profile);
    QCoro::Task<> excludePath(QString path);
    void toggleItem(const QString& key, bool ticked, bool shift);
    void toggleAllItems(bool ticked);
    void setTrashSelected(bool ticked);

    // What a cleanup of PLANS' ticked items will touch, as the confirmation shows it.
    CleanupConfirmation confirmationOf(const QList<CleanupPlanResult>& plans) const;
    // Runs the confirmed cleanup; a failure is told in the result, never thrown.
    QCoro::Task<CleanupSessionRunEnd> run(QList<CleanupPlanResult> plans, CleanupConfirmation confirmation);

    // Derived from the state at every call.
    QList<CleanupPlanResult> selectedPlans() const;
    QList<CleanupPlanItemResult> availableItems() const;
    QStringList availableKeys() const;
    QList<CleanupPlanItemResult> selectedItems() const;
    bool hasSelectedTrash() const;
    bool hasCleanupSelection() const;
    qint64 selectedTotalBytes() const;
    bool selectedSystemCleanup() const;
    QString selectionActionLabel() const;
    // What a cleanup with the current ticks and settings does to what it
    // removes, for the safety tile; "Проверка" until a scan.
    QString safetyLabel() const;
    QString planSource() const;
    // The built-in profiles, then the custom ones.
    QList<MaintenanceProfile> offeredProfiles() const;

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice.
    void noticed(const QString& text, bool failure);

  private:
    void applyProfile(const MaintenanceProfile& profile);
    QSet<QString> tickedKeys() const;
    QStringList tickedRules() const;

    const CleanupClients clients_;
    const ExclusionService& exclusions_;
    const MaintenanceProfileStore& profileStore_;
    const bool deletePermanently_;
    CleanupSessionState state_;
};
