#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class BrowserClient;
class PromptPresenter;

// Browser data can only be cleaned while the browser is closed. A session closes
// the running browsers with the user's consent before a browser cleanup and
// starts the same ones again afterwards, whatever the cleanup's outcome.
class BrowserCloseSession {
  public:
    // Closes the running browsers once the user agreed, asking over CONTEXT. An
    // empty session when none runs; none when the user declined, CONTEXT went
    // away, or a browser survived the close (the others are started again and
    // the user is told). A CodedError of the close is passed on
    // after the browsers already closed were started again.
    static QCoro::Task<std::optional<BrowserCloseSession>> begin(const BrowserClient& service,
                                                                 const PromptPresenter& prompts,
                                                                 QPointer<QWidget> context);

    // The ids of the closed browsers, in the bridge's order.
    const QStringList& browserIds() const { return browserIds_; }

    // Starts the session's browsers again; returns the ids that did not start.
    // Throws what BrowserClient::restartBrowsers throws.
    QCoro::Task<QStringList> restore() const;
    // restore() with its errors ignored: for when nobody is left to tell.
    QCoro::Task<> restoreSilently() const;
    // restore(), with a message over CONTEXT (while it is shown) about browsers
    // that did not start. Never fails.
    QCoro::Task<> restoreWithFeedback(QPointer<QWidget> context) const;

  private:
    BrowserCloseSession(const BrowserClient& service, QStringList browserIds)
        : service_(&service), browserIds_(std::move(browserIds)) {}

    const BrowserClient* service_;
    QStringList browserIds_;
};
