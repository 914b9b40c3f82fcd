#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "domain/applications/application_service.h"
#include "domain/applications/application_updater_session.h"
#include "ui/components/dialog_presenter.h"
#include "ui/pages/applications/application_updater_views.h"

class ActionButton;
class ApplicationErrorBanner;
class ComposedText;
class QDialog;
class QLineEdit;
class QVBoxLayout;
class SourceBadge;

// Which installed applications have updates: verified updates from the update
// center, Homebrew casks, and App Store applications handed over to the App
// Store. Checks as soon as it starts. Draws its ApplicationUpdaterSession,
// which goes with it: the widgets are built once and updated in place, so a
// check keeps the lists' scroll positions and the focus. Dialogs go through
// PRESENTER; the page asks and then calls the session.
class ApplicationUpdaterPage : public QWidget {
    Q_OBJECT

  public:
    explicit ApplicationUpdaterPage(std::shared_ptr<const ApplicationService> service,
                                    DialogPresenter presenter = windowModalDialogPresenter(),
                                    ApplicationUpdaterTiming timing = {}, QWidget* parent = nullptr);

    // Runs the first check.
    void start();
    ApplicationUpdaterSession& session() { return *session_; }
    const ApplicationUpdaterState& state() const { return session_->state(); }
    // Shows STATE as it stands, without asking the bridge (screenshots).
    void showState(ApplicationUpdaterState state) { session_->showState(std::move(state)); }

    // The update center, the Homebrew casks and the update sources at once.
    QCoro::Task<> check();
    // The verified update of one update center item, after the user's yes.
    QCoro::Task<> updateApplication(UpdateCenterApplication item);
    // The Homebrew upgrade of one cask, after the user's yes.
    QCoro::Task<> updateCask(ApplicationUpdate update);
    // Every direct update, then every cask, one after another.
    QCoro::Task<> updateAll();
    QCoro::Task<> openAppStore();

    QLineEdit* searchField() const { return search_; }

  private:
    // Runs an action, turning a failure no flow expected into the banner.
    QCoro::Task<> guarded(QCoro::Task<> action);
    // Says how update-all ended, checks again and lists its failures.
    QCoro::Task<> finishUpdateAll(UpdateAllOutcome outcome);

    void buildActions();
    QWidget* buildToolbar();
    void render();
    void renderToolbar();

    ApplicationUpdaterSession* session_;
    DialogPresenter presenter_;
    ApplicationUpdaterViewActions actions_;
    QVBoxLayout* layout_;
    SourceBadge* badge_ = nullptr;
    QLineEdit* search_ = nullptr;
    ActionButton* checkButton_ = nullptr;
    ActionButton* updateAllButton_ = nullptr;
    ApplicationErrorBanner* banner_ = nullptr;
    HomebrewCard* homebrew_ = nullptr;
    UpdateCenterCard* updateCenter_ = nullptr;
};
