// The update flows of the application updater page: one verified update, one
// cask, update-all, and the App Store hand-off.
#include <QPointer>

#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/applications/application_updater_dialogs.h"
#include "ui/pages/applications/application_updater_page.h"

namespace {

const QString kStartFailed = QStringLiteral("application_update_start_failed");

// Installs ITEM's verified update; the short message of what changed.
QCoro::Task<ComposedText> installVerified(std::shared_ptr<const ApplicationService> service,
                                          UpdateCenterApplication item) {
    const VerifiedAppUpdateResult result =
        co_await service->executeVerifiedAppUpdate(item, item.requiresAppClose);
    ComposedText message;
    message.addValue(item.name + QStringLiteral(": ") + result.installedVersion + QStringLiteral(" → ") +
                     result.latestVersion + QStringLiteral(". "));
    if (result.rollbackAvailable)
        message.add(QStringLiteral("Резервная копия сохранена до подтверждённой установки."));
    co_return message;
}

// Waits for a cask's UPGRADE; the short message naming it.
QCoro::Task<ComposedText> upgradedMessage(QCoro::Task<ApplicationUpdateResult> upgrade, QString name) {
    co_await std::move(upgrade);
    co_return ComposedText().addValue(name + QStringLiteral(" ")).add(QStringLiteral("обновлено."));
}

}  // namespace

QCoro::Task<> ApplicationUpdaterPage::updateApplication(UpdateCenterApplication item) {
    if (!item.canUpdate() || state_.updating) co_return;
    const std::shared_ptr<const ApplicationService> service = service_;
    const UpdateInstaller install = [service, item] { return installVerified(service, item); };
    co_await runConfirmedUpdate(UpdateConfirmationDialog::forVerifiedUpdate(item, this), install);
}

QCoro::Task<> ApplicationUpdaterPage::updateCask(ApplicationUpdate update) {
    if (!update.canUpdate || state_.updating) co_return;
    const QPointer<ApplicationUpdaterPage> alive(this);
    const UpdateInstaller install = [alive, update] {
        return upgradedMessage(alive->upgradeCask(update), update.name);
    };
    co_await runConfirmedUpdate(UpdateConfirmationDialog::forCask(update, this), install);
}

QCoro::Task<> ApplicationUpdaterPage::runConfirmedUpdate(QDialog* confirmation,
                                                         const UpdateInstaller& update) {
    const QPointer<ApplicationUpdaterPage> alive(this);
    const int answer = co_await presenter_(confirmation);
    if (!alive || answer != QDialog::Accepted) co_return;
    state_.updating = true;
    state_.errorMessage.reset();
    render();
    bool updated = false;
    try {
        const ComposedText message = co_await update();
        if (!alive) co_return;
        MessageBar::show(this, message, MessageBar::Kind::Success);
        updated = true;
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return;
        state_.errorMessage = failure.message();
    }
    // The list changed: it is checked again while the update still counts as running.
    if (updated) co_await check();
    if (!alive) co_return;
    state_.updating = false;
    render();
}

QCoro::Task<ApplicationUpdateResult> ApplicationUpdaterPage::upgradeCask(ApplicationUpdate update) {
    const QPointer<ApplicationUpdaterPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    const RetryPause pause = timing_.pause;
    try {
        co_return co_await service->executeApplicationUpdate(update);
    } catch (const ApplicationServiceException& failure) {
        if (failure.code() != kStartFailed || !alive) throw;
    }
    // The upgrade could not start: once more after a pause, and that outcome stands.
    co_await pause(ApplicationUpdaterTiming::kRetryPause);
    co_return co_await service->executeApplicationUpdate(update);
}

QCoro::Task<> ApplicationUpdaterPage::updateAll() {
    const UpdateAllPlan plan = state_.updateAllPlan();
    if (plan.count() == 0 || state_.updating) co_return;
    const QPointer<ApplicationUpdaterPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    const int answer = co_await presenter_(new UpdateAllDialog(plan, this));
    if (!alive || answer != QDialog::Accepted) co_return;
    state_.updating = true;
    state_.errorMessage.reset();
    render();
    QList<ApplicationUpdateFailure> failures;
    int successes = 0;
    for (const UpdateCenterApplication& item : plan.directUpdates) {
        if (!alive) co_return;
        try {
            co_await service->executeVerifiedAppUpdate(item, item.requiresAppClose);
            ++successes;
        } catch (const ApplicationServiceException& failure) {
            failures.append({item.name, failure.message()});
        }
    }
    for (const ApplicationUpdate& update : plan.caskUpdates) {
        if (!alive) co_return;
        try {
            co_await upgradeCask(update);
            ++successes;
        } catch (const ApplicationServiceException& failure) {
            failures.append({update.name, failure.message()});
        }
    }
    if (!alive) co_return;
    co_await finishUpdateAll(failures, successes, plan.count());
}

QCoro::Task<> ApplicationUpdaterPage::finishUpdateAll(const QList<ApplicationUpdateFailure>& failures,
                                                      int successes, int total) {
    const QPointer<ApplicationUpdaterPage> alive(this);
    state_.updating = false;
    QStringList lines;
    for (const ApplicationUpdateFailure& failure : failures)
        lines.append(failure.name + QStringLiteral(": ") + failure.message);
    state_.errorMessage =
        lines.isEmpty() ? std::nullopt : std::optional<QString>(lines.join(QLatin1Char('\n')));
    render();
    if (failures.isEmpty()) {
        MessageBar::show(this,
                         ComposedText(SentenceTemplate::counted(
                             QStringLiteral("Все {count} приложения обновлены."),
                             QStringLiteral("{count} приложение обновлено."), successes)),
                         MessageBar::Kind::Success);
    } else {
        MessageBar::show(this,
                         ComposedText(QStringLiteral("Обновлено "))
                             .addValue(QString::number(successes))
                             .add(QStringLiteral(" из "))
                             .addValue(QString::number(total) + QStringLiteral(".")),
                         MessageBar::Kind::Warning);
    }
    co_await check();
    if (failures.isEmpty() || !alive) co_return;
    co_await presenter_(new UpdateAllResultDialog(failures, this));
}

QCoro::Task<> ApplicationUpdaterPage::openAppStore() {
    if (state_.openingStore) co_return;
    const QPointer<ApplicationUpdaterPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    state_.openingStore = true;
    state_.errorMessage.reset();
    render();
    try {
        co_await service->openOfficialUpdateStore();
        if (!alive) co_return;
        MessageBar::show(this,
                         ComposedText(QStringLiteral("Открыта официальная страница обновлений App Store.")),
                         MessageBar::Kind::Success);
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return;
        state_.errorMessage = failure.message();
    }
    state_.openingStore = false;
    render();
}
