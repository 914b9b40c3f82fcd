#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>

#include "domain/cleanup/cleanup_clients.h"
#include "domain/smart_cleanup/smart_cleanup_state.h"

class ClosedBrowsers;
class SmartCleanupQuestions;

// The session of the smart cleanup dialog, apart from its widgets: preparing
// the plans of all its rules, the selection, and the run. Each state change
// emits changed(); the views draw from state().
//
// Asks its questions through QUESTIONS. Work that completes after close() (or
// after the controller is gone) changes nothing, except that browsers closed
// for a run are always started again.
class SmartCleanupController : public QObject {
    Q_OBJECT

  public:
    SmartCleanupController(CleanupClients clients, const SmartCleanupQuestions& questions,
                           bool deletePermanently, QObject* parent = nullptr);

    const SmartCleanupState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(const SmartCleanupState& state);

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
    QCoro::Task<std::unique_ptr<ClosedBrowsers>> closeBrowsersIfNeeded();
    void startRun(bool trash, const QStringList& ruleIds);
    QCoro::Task<> emptyTrashStep();
    QCoro::Task<> executeRules(QStringList ruleIds);
    void finishAfterError(const QString& message);
    void redraw() { emit changed(); }

    CleanupClients clients_;
    const SmartCleanupQuestions& questions_;
    SmartCleanupState state_;
    bool closed_ = false;
};
