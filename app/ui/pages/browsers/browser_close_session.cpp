/*
 * Closes running browsers ahead of a cleanup and starts them again afterwards. begin finds what is
 * running, asks the user, has the service close it and returns a session holding the ids to
 * restart. It returns nullopt when the user declines, the view is gone before closing starts, or a
 * browser survives. Both feedback variants of the restart go through restore and differ in what
 * they do with failures.
 */
#include "ui/pages/browsers/browser_close_session.h"

#include <exception>

#include "bridge/cleanup_failures.h"
#include "domain/browsers/browser_client.h"
#include "ui/components/message_bar.h"
#include "ui/components/prompt_presenter.h"

namespace {

// Display names joined by ", ", each with its process count from two processes on.
void addNames(ComposedText& text, const QList<BrowserBusyItem>& browsers, bool withProcessCounts) {
    for (qsizetype index = 0; index < browsers.size(); ++index) {
        const BrowserBusyItem& browser = browsers[index];
        if (index > 0) text.addValue(QStringLiteral(", "));
        text.add(browser.name);
        // A with one process and B with three give "A, B (3 процессов)".
        if (withProcessCounts && browser.processCount >= 2) {
            text.addValue(QStringLiteral(" (") + QString::number(browser.processCount));
            text.add(QStringLiteral(" процессов)"));
        }
    }
}

PromptRequest closeConfirmation(const QList<BrowserBusyItem>& running) {
    ComposedText text(QStringLiteral("Сейчас работают: "));
    addNames(text, running, true);
    text.add(QStringLiteral(
        ". Kalvor сначала попросит их закрыться, затем завершит оставшиеся процессы этих браузеров. "
        "Несохранённые данные могут быть потеряны. После очистки Kalvor снова запустит браузеры; "
        "восстановление вкладок зависит от их настроек."));
    return {QStringLiteral("Закрыть браузеры перед очисткой?"), text, QStringLiteral("Отмена"),
            QStringLiteral("Закрыть и продолжить"), QStringLiteral("close")};
}

PromptRequest survivorsNotice(const QList<BrowserBusyItem>& survivors) {
    ComposedText text(QStringLiteral("Не удалось завершить: "));
    addNames(text, survivors, false);
    text.add(QStringLiteral(". Повторите очистку после закрытия браузера."));
    return {QStringLiteral("Браузер ещё работает"), text, QString(), QStringLiteral("Понятно"),
            QStringLiteral("check")};
}

QStringList idsOf(const QList<BrowserBusyItem>& browsers) {
    QStringList ids;
    for (const BrowserBusyItem& browser : browsers) ids.append(browser.id);
    return ids;
}

// Keeps the order of ids: a, b, c without b gives a, c. Entries of removed that ids lacks have no
// effect.
QStringList without(const QStringList& ids, const QStringList& removed) {
    QStringList kept;
    for (const QString& id : ids) {
        if (!removed.contains(id)) kept.append(id);
    }
    return kept;
}

// Starts again the browsers of REQUESTED that no longer run, as far as possible.
QCoro::Task<> restartClosed(const BrowserClient& service, QStringList requested) {
    try {
        // The close may have failed halfway, so the running browsers are queried afresh rather
        // than assumed closed.
        const QList<BrowserBusyItem> running = co_await service.inspectBusyBrowsers();
        co_await service.restartBrowsers(without(requested, idsOf(running)));
    } catch (const std::exception&) {
        // The close's own failure is the one the caller has to see.
    }
}

}  // namespace

// The coroutine holds service and prompts by reference, so both must outlive it. The context is a
// QPointer, which turns null if the widget is destroyed during a wait.
QCoro::Task<std::optional<BrowserCloseSession>> BrowserCloseSession::begin(const BrowserClient& service,
                                                                           const PromptPresenter& prompts,
                                                                           QPointer<QWidget> context) {
    const QList<BrowserBusyItem> running = co_await service.inspectBusyBrowsers();
    if (!isViewShown(context)) co_return std::nullopt;
    // With nothing running there is no prompt, and the session has no ids to restart.
    if (running.isEmpty()) co_return BrowserCloseSession(service, {});

    const bool confirmed = co_await prompts.ask(context, closeConfirmation(running));
    // Nothing has been closed yet, so leaving here needs no restart.
    if (!confirmed || !isViewShown(context)) co_return std::nullopt;

    const QStringList requested = idsOf(running);
    std::exception_ptr failure;
    try {
        const QList<BrowserBusyItem> survivors = co_await service.closeBusyBrowsers(requested);
        // The view is not checked here: the browsers are already closed, and the caller needs the
        // session to bring them back.
        if (survivors.isEmpty()) co_return BrowserCloseSession(service, requested);
        // If a, b and c were requested and b survived, a and c restart before the notice, without
        // waiting for the user to dismiss it.
        co_await service.restartBrowsers(without(requested, idsOf(survivors)));
        if (isViewShown(context)) co_await prompts.ask(context, survivorsNotice(survivors));
        co_return std::nullopt;
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // co_await is not allowed inside a handler.
    co_await restartClosed(service, requested);
    // Rethrown only after the restart attempt, so the caller still gets the original error.
    std::rethrow_exception(failure);
}

QCoro::Task<QStringList> BrowserCloseSession::restore() const {
    co_return co_await service_->restartBrowsers(browserIds_);
}

// Drops both exceptions and the list of browsers that did not start.
QCoro::Task<> BrowserCloseSession::restoreSilently() const {
    try {
        co_await restore();
    } catch (const std::exception&) {
        // Nobody is left to tell.
    }
}

QCoro::Task<> BrowserCloseSession::restoreWithFeedback(QPointer<QWidget> context) const {
    try {
        const QStringList failed = co_await restore();
        // The restart may outlast the view, so it is checked again before showing a message.
        if (failed.isEmpty() || !isViewShown(context)) co_return;
        ComposedText text(QStringLiteral("Не удалось снова запустить браузеры: "));
        text.addValue(failed.join(QStringLiteral(", ")));
        text.add(QStringLiteral(". Откройте их вручную."));
        MessageBar::show(context, text);
    } catch (const std::exception&) {
        if (!isViewShown(context)) co_return;
        MessageBar::show(
            context,
            ComposedText(QStringLiteral("Не удалось снова запустить браузеры. Откройте их вручную.")));
    }
}
