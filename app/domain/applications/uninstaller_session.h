#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "domain/applications/application_service.h"
#include "domain/applications/uninstaller_state.h"

// One application a batch could not remove: the value part of its line (the
// name with its separator) and the reason, a Russian source text.
struct UninstallerBatchFailure {
    QString prefix;
    QString reason;

    QString line() const { return prefix + reason; }
};

// What a batch came to.
struct UninstallerBatchOutcome {
    QStringList removed;
    QList<UninstallerBatchFailure> failures;
};

// The uninstaller page's state and operations apart from its widgets: the
// installed applications, the selected one with its plan and signature, the
// batch ticks and the runs of an uninstall or a batch. The page asks the user
// and then calls the session. Every change emits changed().
//
// Each operation holds the service while it waits and looks at the session
// again only through a guard: the page and its session may close meanwhile.
class UninstallerSession : public QObject {
    Q_OBJECT

  public:
    explicit UninstallerSession(std::shared_ptr<const ApplicationService> service, QObject* parent = nullptr);

    const UninstallerPageState& state() const { return state_; }
    // Shows STATE as it stands, without asking the bridge (screenshots).
    void showState(UninstallerPageState state);

    // Lists the applications again; the selected one stays selected while it
    // is still installed (its plan is made afresh, its ticks kept), else the
    // first one is selected.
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

    // Whether an uninstall of the selected application may be asked for; for
    // REMOVE_ALL_TRACES every selectable residual is ticked first, and a
    // refusal of the impact analysis is shown on the banner.
    bool prepareUninstall(bool removeAllTraces);
    // The user went on without closing the busy processes: nothing is removed.
    void postponeForBusyObjects();
    // Ends the CHOSEN busy processes of the plan and makes a fresh plan; true
    // when the uninstall may go on with it.
    QCoro::Task<bool> closeBusyObjects(QStringList chosen);
    // Removes the plan's application with the ticked residuals; none when it
    // failed (the banner says why). The caller lists the applications again.
    QCoro::Task<std::optional<ApplicationUninstallResult>> uninstall(bool removeAllTraces);
    // Removes APPLICATIONS one after another with their default residuals,
    // skipping running ones; the banner lists the failures.
    QCoro::Task<UninstallerBatchOutcome> runBatch(QList<InstalledApplication> applications);

    // An operation of the page's own runs or ends.
    void setBusy(bool busy);
    // A failure ends whatever ran; MESSAGE goes on the banner.
    void showFailure(const QString& message);

  signals:
    void changed();

  private:
    QCoro::Task<> loadSignature(InstalledApplication application);
    // The failure of one application of a batch, or none when it was removed.
    QCoro::Task<std::optional<UninstallerBatchFailure>> uninstallInBatch(InstalledApplication application);
    bool isSelected(const QString& applicationId) const;

    std::shared_ptr<const ApplicationService> service_;
    UninstallerPageState state_;
};
