// The uninstaller page's cleanup of one application's cache and logs.
#include <QPointer>

#include "domain/cleanup/application_cache_run.h"
#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/applications/uninstaller_dialogs.h"
#include "ui/pages/applications/uninstaller_page.h"

// Builds a cleanup plan, then either asks to close the processes in the way or goes straight to
// the confirmation. The guard returns silently when the session is busy, so a caller that has set
// busy itself must clear it first.
QCoro::Task<> UninstallerPage::cleanApplicationCache() {
    if (!state().selected || state().busy) co_return;
    // The page can be destroyed while this coroutine is suspended, so alive is tested after each
    // wait before a member is touched. The service and the application are copied into locals for
    // the same reason: they stay valid without the page.
    const QPointer<UninstallerPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    const InstalledApplication application = *state().selected;
    session_->setBusy(true);
    std::optional<ApplicationCleanupPlan> plan;
    try {
        plan = co_await service->buildApplicationCleanupPlan(application);
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return;
        session_->showFailure(failure.message());
        co_return;
    }
    if (!alive) co_return;
    // Busy covers only the analysis; the dialogs that follow run with it cleared, and the next
    // step that does work sets it again.
    session_->setBusy(false);
    if (plan->items.isEmpty()) {
        MessageBar::show(this, ComposedText(QStringLiteral("Кэш приложений не найден.")));
        co_return;
    }
    if (!plan->busyObjects.isEmpty()) {
        co_await closeCacheBusyObjects(*plan);
    } else {
        co_await executeCacheCleanup(*plan);
    }
}

// The plan is taken by value, so the coroutine owns a copy that lasts across its suspensions.
QCoro::Task<> UninstallerPage::closeCacheBusyObjects(ApplicationCleanupPlan plan) {
    const QPointer<UninstallerPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    const BusyObjectsReply reply =
        co_await askAboutBusyObjects(plan.busyObjects, BusyObjectsDialog::Purpose::CacheCleanup);
    // Any answer but "close", or "close" with nothing chosen, ends the flow without a message and
    // without cleaning.
    if (!alive || reply.answer != QStringLiteral("close") || reply.chosen.isEmpty()) co_return;
    session_->setBusy(true);
    try {
        const ApplicationBusyResult closing =
            co_await service->closeApplicationBusyObjects(plan, reply.chosen);
        if (!alive) co_return;
        // Anything short of "completed" stops here, so the cache is not cleaned while some of the
        // chosen processes may still run.
        if (closing.status != QLatin1String("completed")) {
            session_->showFailure(
                QStringLiteral("Не все процессы закрыты. Закройте приложение вручную и повторите анализ."));
            co_return;
        }
        // Must happen before cleanApplicationCache() is called again below, as its guard would
        // otherwise return at once. The fresh plan may list busy objects again, and then the
        // question is asked again.
        session_->setBusy(false);
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return;
        session_->showFailure(failure.message());
        co_return;
    }
    // Nothing is cleaned by a plan made before the processes ended.
    co_await cleanApplicationCache();
}

QCoro::Task<> UninstallerPage::executeCacheCleanup(ApplicationCleanupPlan plan) {
    const QPointer<UninstallerPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    auto* dialog = new CacheConfirmationDialog(plan, this);
    QStringList chosen;
    // The choice is copied out at the moment of acceptance. Capturing chosen by reference works
    // because it lives in this coroutine's frame, which stays suspended while the dialog is
    // presented. A rejected dialog leaves it empty, which the check below takes as a cancel.
    connect(dialog, &QDialog::accepted, this, [dialog, &chosen] { chosen = dialog->chosen(); });
    co_await presenter_(dialog);
    if (!alive || chosen.isEmpty()) co_return;
    session_->setBusy(true);
    try {
        ApplicationCacheRun cacheRun(*service, plan);
        const ApplicationCleanupResult result = co_await cacheRun.run(chosen);
        if (!alive) co_return;
        session_->setBusy(false);
        // One failed item is enough for the warning, which then gives the number of failures in
        // place of the cleaned size.
        if (result.failed > 0) {
            MessageBar::show(this,
                             ComposedText(QStringLiteral("Очистка завершена частично: ошибок "))
                                 .addValue(QString::number(result.failed) + QStringLiteral(".")),
                             MessageBar::Kind::Warning);
        } else {
            ComposedText cleaned(QStringLiteral("Очищено: "));
            // A known byte count is formatted as a size by ComposedText; without one, the text the
            // service supplied is shown.
            if (result.movedBytes) {
                cleaned.addSize(*result.movedBytes, ByteStyle::Answer);
            } else {
                cleaned.addValue(result.movedSize);
            }
            MessageBar::show(this, cleaned.addValue(QStringLiteral(".")));
        }
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return;
        session_->showFailure(failure.message());
    }
}
