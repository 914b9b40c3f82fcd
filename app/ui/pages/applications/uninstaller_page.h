#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>

#include "domain/applications/application_service.h"
#include "domain/applications/uninstaller_session.h"
#include "ui/components/dialog_presenter.h"
#include "ui/pages/applications/uninstaller_dialogs.h"
#include "ui/pages/applications/uninstaller_rows.h"

class ActionButton;
class AppText;
class ApplicationErrorBanner;
class CardBody;
struct CardPlace;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;
class SourceBadge;
class UninstallerCompactActions;
class UninstallerDetailsPanel;
class UninstallerListPanel;
class UninstallerPlanPanel;

// The installed applications with their leftovers, code signatures and impact
// analysis; removes one application or a ticked batch. Draws its
// UninstallerSession, which goes with it: the widgets are built once and
// updated in place, so a refresh keeps the lists' scroll positions, the
// selection and the focus. Dialogs go through PRESENTER; the page asks and
// then calls the session.
class UninstallerPage : public QWidget {
    Q_OBJECT

  public:
    explicit UninstallerPage(std::shared_ptr<const ApplicationService> service,
                             DialogPresenter presenter = windowModalDialogPresenter(),
                             QWidget* parent = nullptr);

    // Runs the first scan.
    void start();
    UninstallerSession& session() { return *session_; }
    const UninstallerPageState& state() const { return session_->state(); }
    // Shows STATE as it stands, without asking the bridge (screenshots).
    void showState(UninstallerPageState state) { session_->showState(std::move(state)); }

    // Lists the applications again (the refresh button).
    QCoro::Task<> scan();
    QCoro::Task<> uninstall(bool removeAllTraces = false);
    QCoro::Task<> uninstallSelected();
    // Cleans the selected application's cache and logs through its verified profile.
    QCoro::Task<> cleanApplicationCache();

    QLineEdit* searchField() const { return search_; }

  private:
    QCoro::Task<> runUninstall(bool removeAllTraces);
    // Asks which busy processes of the plan to end and ends them; true when
    // the uninstall may go on with a fresh plan.
    QCoro::Task<bool> settleBusyObjects();
    // Asks which of BUSY_OBJECTS to end; BUSY_OBJECTS is read before the dialog shows.
    QCoro::Task<BusyObjectsReply> askAboutBusyObjects(const QList<ApplicationBusyObject>& busyObjects,
                                                      BusyObjectsDialog::Purpose purpose);
    QCoro::Task<> runBatch(QList<InstalledApplication> applications);
    QCoro::Task<> closeCacheBusyObjects(ApplicationCleanupPlan plan);
    QCoro::Task<> executeCacheCleanup(ApplicationCleanupPlan plan);
    // Runs an action, turning a failure no flow expected into the banner.
    QCoro::Task<> guarded(QCoro::Task<> action);

    void buildActions();
    QWidget* buildToolbar();
    QWidget* buildBatchProgress();
    // Where the cards stand: when narrow, the compact card stands in for the details.
    QList<CardPlace> cardPlaces(bool wide);
    void fitDetailsWidth();
    void render();
    void renderToolbar();
    void renderBatchProgress();

    // Held for the cache cleanup, which runs beside the session's operations.
    std::shared_ptr<const ApplicationService> service_;
    UninstallerSession* session_;
    DialogPresenter presenter_;
    UninstallerViewActions actions_;
    QVBoxLayout* layout_;
    SourceBadge* badge_ = nullptr;
    QLineEdit* search_ = nullptr;
    ActionButton* selectAll_ = nullptr;
    ActionButton* batchButton_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    QWidget* batchProgress_ = nullptr;
    QProgressBar* batchBar_ = nullptr;
    AppText* batchLine_ = nullptr;
    ApplicationErrorBanner* banner_ = nullptr;
    QWidget* bodyHolder_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    CardBody* cards_ = nullptr;
    UninstallerListPanel* list_ = nullptr;
    UninstallerPlanPanel* plan_ = nullptr;
    UninstallerDetailsPanel* details_ = nullptr;
    UninstallerCompactActions* compact_ = nullptr;
    // The application the details show: another one starts them at the top.
    QString shownApplicationId_;
};
