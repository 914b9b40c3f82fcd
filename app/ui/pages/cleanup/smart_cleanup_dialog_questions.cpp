/*
 * Puts the cleanup's questions to the person through the shared prompts and the browser close
 * session, and wraps such a session so that its holder can start the browsers again without
 * knowing the session's type.
 */
#include "ui/pages/cleanup/smart_cleanup_dialog_questions.h"

#include <utility>

#include "ui/components/prompt_presenter.h"
#include "ui/pages/browsers/browser_close_session.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"

namespace {

// The browsers of a close session, started again over the dialog while it is shown.
class SessionClosedBrowsers : public ClosedBrowsers {
  public:
    SessionClosedBrowsers(BrowserCloseSession session, QPointer<QWidget> view)
        : session_(std::move(session)), view_(std::move(view)) {}

    QCoro::Task<> restore(bool tellPerson) const override {
        if (tellPerson) {
            co_await session_.restoreWithFeedback(view_);
        } else {
            co_await session_.restoreSilently();
        }
    }

  private:
    BrowserCloseSession session_;
    // Turns null when the dialog is destroyed, while the session can live on without it.
    QPointer<QWidget> view_;
};

}  // namespace

QCoro::Task<bool> SmartCleanupDialogQuestions::confirmIrreversibleCleanup(
    const SmartCleanupState& state) const {
    PromptRequest request{QStringLiteral("Подтвердите удаление"), smart_cleanup_texts::confirmation(state),
                          QStringLiteral("Отмена"), QStringLiteral("Подтвердить удаление"),
                          QStringLiteral("delete_forever")};
    co_return co_await prompts_.ask(view_, std::move(request));
}

QCoro::Task<std::unique_ptr<ClosedBrowsers>> SmartCleanupDialogQuestions::closeBrowsers() const {
    // Copied into the coroutine before the wait, so that nothing after it reads this object.
    const QPointer<QWidget> view = view_;
    std::optional<BrowserCloseSession> session =
        co_await BrowserCloseSession::begin(service_, prompts_, view);
    std::unique_ptr<ClosedBrowsers> closed;
    // Without a session the result is a null pointer, which the caller has to check before
    // restoring.
    if (session) closed = std::make_unique<SessionClosedBrowsers>(std::move(*session), view);
    co_return closed;
}
