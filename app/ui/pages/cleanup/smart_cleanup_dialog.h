#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <memory>

#include "domain/cleanup/cleanup_clients.h"
#include "ui/components/prompt_presenter.h"

class ActionButton;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SmartCleanupController;
class SmartCleanupDialogQuestions;
class SmartCleanupPlanView;
class SmartCleanupRunningView;
struct SmartCleanupState;

// A one-run cleanup over the browser rules and the everyday system rules: it
// fetches every plan page of each rule, lets the user tick categories, single
// items and the system Trash, and runs the cleanup with its confirmations.
// Preparation starts when the dialog is first shown.
class SmartCleanupDialog : public QDialog {
    Q_OBJECT

  public:
    SmartCleanupDialog(CleanupClients clients, bool deletePermanently, QWidget* parent = nullptr,
                       const PromptPresenter& prompts = modalPrompts());

    SmartCleanupController& controller() const { return *controller_; }
    // Shows STATE without preparing or running anything (screenshots).
    void showState(const SmartCleanupState& state);
    // The item dialog of one category; completes when it is closed.
    QCoro::Task<> showCategoryItems(QString ruleId);

    ~SmartCleanupDialog() override;

    // Refused while a run is under way.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    enum class View { preparing, plan, running, finished };

    void buildViews();
    void buildActions();
    View viewOf(const SmartCleanupState& state) const;
    void render();
    void renderActions(View view);
    int planViewHeight() const;

    std::unique_ptr<SmartCleanupDialogQuestions> questions_;
    SmartCleanupController* controller_;
    bool started_ = false;
    QToolButton* closeButton_;
    QVBoxLayout* content_;
    QWidget* preparing_;
    SmartCleanupPlanView* planView_;
    QScrollArea* scroll_;
    SmartCleanupRunningView* running_;
    // The result of the finished run; none before.
    QWidget* finished_ = nullptr;
    // The plan was shown once: checking again keeps it in view.
    bool planSeen_ = false;
    QHBoxLayout* actions_;
    ActionButton* done_;
    QPushButton* cancel_;
    ActionButton* again_;
    ActionButton* run_;
};
