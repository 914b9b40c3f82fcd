#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "ui/pages/cleanup/smart_cleanup_state.h"

class BrowserCloseSession;
class BridgeClients;
class PromptPresenter;

// What the smart cleanup dialog does, apart from its widgets: preparing the
// plans of all its rules, the selection, and the run with its confirmations.
// Each state change emits changed(); the views draw from state().
//
// Asks its questions over VIEW. Work that completes after close() (or after the
// controller is gone) changes nothing, except that browsers closed for a run
// are always started again.
class SmartCleanupController : public QObject {
    Q_OBJECT

  public:
    SmartCleanupController(const BridgeClients& service, const PromptPresenter& prompts,
                           bool deletePermanently, QWidget* view);

    const SmartCleanupState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(const SmartCleanupState& state);
    const BridgeClients& service() const { return service_; }

    // Fetches every plan page of every rule, the monitor reading and the running
    // browsers.
    QCoro::Task<> prepare();
    // Empties the Trash when ticked and executes every plan page that holds a
    // selected item, the last page of a rule first.
    QCoro::Task<> run();

    void selectCategory(const QString& ruleId, bool selected);
    void selectItem(const QString& ruleId, const QString& itemId, bool selected);
    void selectRecommended();
    void setIncludeTrash(bool include);
    void setDeletePermanently(bool deletePermanently);
    // Shows the first items of RULE_ID under its line, or hides them again.
    void toggleExpanded(const QString& ruleId);

    // The dialog was closed: results that arrive later are dropped.
    void close() { closed_ = true; }
    bool isClosed() const { return closed_; }

  signals:
    void changed();

  private:
    QCoro::Task<bool> confirmIrreversibleCleanup();
    QCoro::Task<std::optional<BrowserCloseSession>> closeBrowsersIfNeeded();
    QCoro::Task<> emptyTrashStep();
    QCoro::Task<> executeRule(const QString& ruleId);
    void finishAfterError(const QString& message);
    void redraw() { emit changed(); }

    const BridgeClients& service_;
    const PromptPresenter& prompts_;
    QPointer<QWidget> view_;
    SmartCleanupState state_;
    bool closed_ = false;
};
