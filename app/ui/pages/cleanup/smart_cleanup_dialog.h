#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

#include "ui/components/prompt_presenter.h"

class BridgeClients;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SmartCleanupController;
struct SmartCleanupState;

// A one-run cleanup over the browser rules and the everyday system rules: it
// fetches every plan page of each rule, lets the user tick categories, single
// items and the system Trash, and runs the cleanup with its confirmations.
// Preparation starts when the dialog is first shown.
class SmartCleanupDialog : public QDialog {
    Q_OBJECT

  public:
    SmartCleanupDialog(const BridgeClients& service, bool deletePermanently, QWidget* parent = nullptr,
                       const PromptPresenter& prompts = modalPrompts());

    SmartCleanupController& controller() const { return *controller_; }
    // Shows STATE without preparing or running anything (screenshots).
    void showState(const SmartCleanupState& state);
    // The item dialog of one category; completes when it is closed.
    QCoro::Task<> showCategoryItems(QString ruleId);

    // Refused while a run is under way.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    void render();
    void renderActions();
    int planViewHeight() const;

    SmartCleanupController* controller_;
    bool started_ = false;
    QToolButton* closeButton_;
    QVBoxLayout* content_;
    QWidget* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QHBoxLayout* actions_;
};
