#pragma once

#include <QPointer>
#include <QWidget>

#include "domain/smart_cleanup/smart_cleanup_questions.h"

class BridgeClients;
class PromptPresenter;

// The smart cleanup's questions asked over the dialog VIEW through PROMPTS.
class SmartCleanupDialogQuestions : public SmartCleanupQuestions {
  public:
    SmartCleanupDialogQuestions(const BridgeClients& service, const PromptPresenter& prompts, QWidget* view)
        : service_(service), prompts_(prompts), view_(view) {}

    QCoro::Task<bool> confirmIrreversibleCleanup(const SmartCleanupState& state) const override;
    QCoro::Task<std::unique_ptr<ClosedBrowsers>> closeBrowsers() const override;

  private:
    const BridgeClients& service_;
    const PromptPresenter& prompts_;
    QPointer<QWidget> view_;
};
