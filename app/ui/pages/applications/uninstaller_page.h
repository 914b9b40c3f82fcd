#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "domain/applications/application_service.h"
#include "domain/applications/uninstaller_state.h"
#include "ui/components/composed_text.h"
#include "ui/components/dialog_presenter.h"

class ActionButton;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SourceBadge;
class TickBox;

// The installed applications with their leftovers, code signatures and impact
// analysis; removes one application or a ticked batch. Reaches the machine
// only through its ApplicationService; dialogs go through PRESENTER.
class UninstallerPage : public QWidget {
    Q_OBJECT

  public:
    // From this width on the list, the plan and the details stand side by side.
    static constexpr int kWideLayoutWidth = 980;

    explicit UninstallerPage(std::shared_ptr<const ApplicationService> service,
                             DialogPresenter presenter = windowModalDialogPresenter(),
                             QWidget* parent = nullptr);

    // Runs the first scan.
    void start();
    const UninstallerPageState& state() const { return state_; }
    // Shows STATE as it stands, without asking the bridge (screenshots).
    void showState(UninstallerPageState state);

    QCoro::Task<> scan();
    QCoro::Task<> selectApplication(InstalledApplication application);
    void setSearchText(const QString& text);
    // A row's batch box; with SHIFT the range from the anchor takes the value.
    void toggleBatch(const QString& applicationId, bool ticked, bool shift);
    void toggleAllVisible();
    // A residual's box or row; blocked residuals ignore it.
    void toggleResidual(const QString& residualId, bool ticked, bool shift);
    // The plan's header box.
    void clickResidualHeader();

    QCoro::Task<> uninstall(bool removeAllTraces = false);
    QCoro::Task<> uninstallSelected();
    // Cleans the selected application's cache and logs through its verified profile.
    QCoro::Task<> cleanApplicationCache();

    QLineEdit* searchField() const { return search_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QCoro::Task<> loadSignature(InstalledApplication application);
    QCoro::Task<> runUninstall(bool removeAllTraces);
    // Ends the busy processes of the plan the user chose to close; true when
    // the uninstall may go on with a fresh plan.
    QCoro::Task<bool> settleBusyObjects();
    QCoro::Task<> runBatch(QList<InstalledApplication> applications);
    // The failure line of one application of a batch, or none when it was removed.
    QCoro::Task<std::optional<ComposedText>> uninstallInBatch(InstalledApplication application,
                                                              QStringList& removed);
    QCoro::Task<> closeCacheBusyObjects(ApplicationCleanupPlan plan);
    QCoro::Task<> executeCacheCleanup(ApplicationCleanupPlan plan);
    // Runs an action, turning a failure no flow expected into the banner.
    QCoro::Task<> guarded(QCoro::Task<> action);

    bool isWide() const;
    void render();
    void updateToolbar();
    QWidget* toolbar();
    QWidget* panels();

    // Each operation holds it while it waits: the page may close meanwhile.
    std::shared_ptr<const ApplicationService> service_;
    DialogPresenter presenter_;
    UninstallerPageState state_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    bool renderedWide_ = false;
    SourceBadge* badge_ = nullptr;
    QLineEdit* search_ = nullptr;
    ActionButton* selectAll_ = nullptr;
    ActionButton* batchButton_ = nullptr;
    ActionButton* refreshButton_ = nullptr;
    // Kept across renders so a tick does not scroll the lists back.
    QPointer<QScrollArea> listScroll_;
    QPointer<QScrollArea> residualScroll_;
    QPointer<QScrollArea> detailsScroll_;
};
