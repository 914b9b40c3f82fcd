// The update flows of the application updater page: one verified update, one
// cask, update-all, and the App Store hand-off.
#include <QPointer>

#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/applications/application_updater_dialogs.h"
#include "ui/pages/applications/application_updater_page.h"

namespace {

// The short message of ITEM's verified update.
ComposedText verifiedUpdateMessage(const UpdateCenterApplication& item,
                                   const VerifiedAppUpdateResult& result) {
    // Reads for example "Editor: 1.0 → 1.1. "; the space at the end parts it from the sentence on
    // the backup, which is added only when a rollback is available.
    ComposedText message;
    message.addValue(item.name + QStringLiteral(": ") + result.installedVersion + QStringLiteral(" → ") +
                     result.latestVersion + QStringLiteral(". "));
    if (result.rollbackAvailable)
        message.add(QStringLiteral("Резервная копия сохранена до подтверждённой установки."));
    return message;
}

}  // namespace

// ITEM is taken by value so that it lives as long as the coroutine. The caller's reference leads
// to the copy held by a row, which the next render may overwrite or delete.
QCoro::Task<> ApplicationUpdaterPage::updateApplication(UpdateCenterApplication item) {
    if (!item.canUpdate() || state().updating) co_return;
    // The page can be destroyed while the coroutine waits. The pointer turns null then, so it is
    // tested after each wait that is followed by a use of the page.
    const QPointer<ApplicationUpdaterPage> alive(this);
    const int answer = co_await presenter_(UpdateConfirmationDialog::forVerifiedUpdate(item, this));
    if (!alive || answer != QDialog::Accepted) co_return;
    const std::optional<VerifiedAppUpdateResult> result = co_await session_->installVerified(item);
    // Without a result the flow ends here, with neither the success message nor a new check.
    if (!alive || !result) co_return;
    MessageBar::show(this, verifiedUpdateMessage(item, *result), MessageBar::Kind::Success);
    // Stands last, so nothing touches the page after this wait and no further test is needed.
    co_await session_->checkAfterUpdate();
}

// Goes through the same steps as updateApplication, but the session answers with a plain yes or
// no, so the message is made from UPDATE alone.
QCoro::Task<> ApplicationUpdaterPage::updateCask(ApplicationUpdate update) {
    if (!update.canUpdate || state().updating) co_return;
    const QPointer<ApplicationUpdaterPage> alive(this);
    const int answer = co_await presenter_(UpdateConfirmationDialog::forCask(update, this));
    if (!alive || answer != QDialog::Accepted) co_return;
    const bool upgraded = co_await session_->upgradeCask(update);
    if (!alive || !upgraded) co_return;
    MessageBar::show(
        this, ComposedText().addValue(update.name + QStringLiteral(" ")).add(QStringLiteral("обновлено.")),
        MessageBar::Kind::Success);
    co_await session_->checkAfterUpdate();
}

QCoro::Task<> ApplicationUpdaterPage::updateAll() {
    // Taken once and kept: the numbers the user agrees to and the work the session gets are the
    // same, even if the state changes while the question is open.
    const UpdateAllPlan plan = state().updateAllPlan();
    if (plan.count() == 0 || state().updating) co_return;
    const QPointer<ApplicationUpdaterPage> alive(this);
    const int answer = co_await presenter_(new UpdateAllDialog(plan, this));
    if (!alive || answer != QDialog::Accepted) co_return;
    UpdateAllOutcome outcome = co_await session_->updateAll(plan);
    if (!alive) co_return;
    co_await finishUpdateAll(std::move(outcome));
}

// OUTCOME is held by value, because its failures are needed again after the check below.
QCoro::Task<> ApplicationUpdaterPage::finishUpdateAll(UpdateAllOutcome outcome) {
    const QPointer<ApplicationUpdaterPage> alive(this);
    if (outcome.failures.isEmpty()) {
        MessageBar::show(this,
                         ComposedText(SentenceTemplate::counted(
                             QStringLiteral("Все {count} приложений обновлены."),
                             QStringLiteral("{count} приложение обновлено."), outcome.successes)),
                         MessageBar::Kind::Success);
    } else {
        // With 3 successes out of 5 this reads "Обновлено 3 из 5."
        MessageBar::show(this,
                         ComposedText(QStringLiteral("Обновлено "))
                             .addValue(QString::number(outcome.successes))
                             .add(QStringLiteral(" из "))
                             .addValue(QString::number(outcome.total) + QStringLiteral(".")),
                         MessageBar::Kind::Warning);
    }
    // Runs after full and partial success alike, and before the list of failures opens, so the
    // page behind that dialog already shows the new check.
    co_await session_->check();
    if (outcome.failures.isEmpty() || !alive) co_return;
    // The dialog only informs, so its answer is not used.
    co_await presenter_(new UpdateAllResultDialog(outcome.failures, this));
}

// Asks no question and starts no check afterwards, since this step only opens a page and installs
// nothing.
QCoro::Task<> ApplicationUpdaterPage::openAppStore() {
    const QPointer<ApplicationUpdaterPage> alive(this);
    const bool opened = co_await session_->openAppStore();
    if (!alive || !opened) co_return;
    MessageBar::show(this, ComposedText(QStringLiteral("Открыта официальная страница обновлений App Store.")),
                     MessageBar::Kind::Success);
}
