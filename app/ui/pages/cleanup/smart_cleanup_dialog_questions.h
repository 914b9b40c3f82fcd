/*
 * Lets the cleanup controller ask its questions through an interface, so that prompts and windows
 * stay on the page's side.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "domain/smart_cleanup/smart_cleanup_questions.h"

class BrowserClient;
class PromptPresenter;

// The smart cleanup's questions asked over the dialog VIEW through PROMPTS.
class SmartCleanupDialogQuestions : public SmartCleanupQuestions {
  public:
    SmartCleanupDialogQuestions(const BrowserClient& service, const PromptPresenter& prompts, QWidget* view)
        : service_(service), prompts_(prompts), view_(view) {}

    QCoro::Task<bool> confirmIrreversibleCleanup(const SmartCleanupState& state) const override;
    QCoro::Task<std::unique_ptr<ClosedBrowsers>> closeBrowsers() const override;

  private:
    // Both are held by reference and must outlive this object; the view may go earlier, which
    // leaves view_ null.
    const BrowserClient& service_;
    const PromptPresenter& prompts_;
    QPointer<QWidget> view_;
};
