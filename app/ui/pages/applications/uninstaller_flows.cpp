// The uninstall flows of the uninstaller page: one application, and a ticked batch.
#include <QPointer>

#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/applications/uninstaller_dialogs.h"
#include "ui/pages/applications/uninstaller_page.h"

// Ends before any dialog when prepareUninstall returns false. runUninstall dereferences
// state().plan without testing it, so this check has to come first.
QCoro::Task<> UninstallerPage::uninstall(bool removeAllTraces) {
    if (!session_->prepareUninstall(removeAllTraces)) co_return;
    co_await runUninstall(removeAllTraces);
}

// Works in the order busy objects, confirmation, removal, report, rescan. The page may be
// destroyed at each co_await, so alive is tested before this or the state is touched again.
QCoro::Task<> UninstallerPage::runUninstall(bool removeAllTraces) {
    const QPointer<UninstallerPage> alive(this);
    if (!state().plan->busyObjects.isEmpty()) {
        const bool settled = co_await settleBusyObjects();
        if (!settled || !alive) co_return;
        // The fresh plan may list busy objects again: the flow starts over.
        co_return co_await uninstall(removeAllTraces);
    }
    // Copied out of the plan, because the success message needs the name after the session's
    // uninstall may have changed the state.
    const QString name = state().plan->application.name;
    const int confirmed = co_await presenter_(new UninstallConfirmationDialog(
        name, removeAllTraces, state().selectedResiduals().size(), state().selectedBytes(), this));
    // A dismissed dialog counts as a refusal, since QDialog then finishes with Rejected rather
    // than Accepted.
    if (!alive || confirmed != QDialog::Accepted) co_return;
    const std::optional<ApplicationUninstallResult> result = co_await session_->uninstall(removeAllTraces);
    if (!alive) co_return;
    // No result means there is nothing to report as removed: the session's error is shown if it
    // left one, and the rescan is skipped.
    if (!result) {
        if (state().errorMessage) {
            MessageBar::show(this, ComposedText(*state().errorMessage), MessageBar::Kind::Failure);
        }
        co_return;
    }
    // Quotes at most the first two messages, one per line, while the number covers all failures.
    // With failed = 5 and three messages the text says 5 and lists two.
    if (result->failed > 0) {
        ComposedText text = ComposedText(QStringLiteral("Удаление завершено частично: ошибок "))
                                .addValue(QString::number(result->failed) + QStringLiteral("."));
        // A bridge message is a Russian source text or a path and its error, which stays as it is.
        for (const QString& message : result->messages.mid(0, 2))
            text.addValue(QStringLiteral("\n")).add(message);
        MessageBar::show(this, text, MessageBar::Kind::Warning);
    } else {
        MessageBar::show(this, ComposedText()
                                   .addValue(name)
                                   .add(QStringLiteral(" удалено. Очищено "))
                                   .addSize(result->removedBytes, ByteStyle::Answer)
                                   .addValue(QStringLiteral(".")));
    }
    // Reached after a partial removal too, so the list is read again whenever the session returned
    // a result.
    co_await session_->scan();
}

QCoro::Task<BusyObjectsReply> UninstallerPage::askAboutBusyObjects(
    const QList<ApplicationBusyObject>& busyObjects, BusyObjectsDialog::Purpose purpose) {
    auto* dialog = new BusyObjectsDialog(busyObjects, purpose, this);
    // The presenter deletes the dialog once it closes; its answer is read before.
    BusyObjectsReply reply;
    // Without this handler reply would keep its empty answer, which settleBusyObjects treats like
    // a cancel.
    connect(dialog, &QDialog::finished, this, [dialog, &reply] {
        reply = {dialog->answer(), dialog->chosen()};
    });
    co_await presenter_(dialog);
    co_return reply;
}

// True sends runUninstall back to uninstall() for a new plan; false ends the flow there.
QCoro::Task<bool> UninstallerPage::settleBusyObjects() {
    const QPointer<UninstallerPage> alive(this);
    const BusyObjectsReply reply =
        co_await askAboutBusyObjects(state().plan->busyObjects, BusyObjectsDialog::Purpose::Uninstall);
    if (!alive || !reply.answer || *reply.answer == QLatin1String("cancel")) co_return false;
    // Going on without closing also returns false: this flow stops and the session takes over
    // through postponeForBusyObjects.
    if (*reply.answer == QLatin1String("ignore")) {
        session_->postponeForBusyObjects();
        co_return false;
    }
    // The remaining answer is "close". The session's own result then decides whether the uninstall
    // starts over.
    co_return co_await session_->closeBusyObjects(reply.chosen);
}

QCoro::Task<> UninstallerPage::uninstallSelected() {
    // Taken once before the dialog, so the batch runs on the applications the user confirmed even
    // if the ticks change meanwhile.
    const QList<InstalledApplication> applications = state().selectedBatchApplications();
    if (applications.isEmpty() || state().busy) co_return;
    const QPointer<UninstallerPage> alive(this);
    const int confirmed = co_await presenter_(new BatchConfirmationDialog(applications, this));
    if (!alive || confirmed != QDialog::Accepted) co_return;
    co_await runBatch(applications);
}

QCoro::Task<> UninstallerPage::runBatch(QList<InstalledApplication> applications) {
    const QPointer<UninstallerPage> alive(this);
    const UninstallerBatchOutcome outcome = co_await session_->runBatch(std::move(applications));
    if (!alive) co_return;
    QList<ComposedText> failures;
    for (const UninstallerBatchFailure& failure : outcome.failures) {
        failures.append(ComposedText().addValue(failure.prefix).add(failure.reason));
    }
    // Read before the summary and the rescan, as the scan replaces the message that is put back at
    // the end.
    const std::optional<QString> failureBanner = state().errorMessage;
    co_await presenter_(new BatchSummaryDialog(outcome.removed.size(), failures, this));
    if (!alive) co_return;
    co_await session_->scan();
    // The rescan starts with a clean banner; the batch's failures stay on it.
    if (!alive || state().errorMessage || !failureBanner) co_return;
    // Restored only if the rescan reported no error of its own; a newer error keeps the banner.
    session_->showFailure(*failureBanner);
}
