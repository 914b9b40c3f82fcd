// The uninstall flows of the uninstaller page: one application, and a ticked batch.
#include <QPointer>

#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/applications/uninstaller_dialogs.h"
#include "ui/pages/applications/uninstaller_page.h"

namespace {

QStringList residualIdsOf(const QList<ApplicationResidual>& residuals) {
    QStringList ids;
    for (const ApplicationResidual& residual : residuals) ids.append(residual.id);
    return ids;
}

QStringList defaultResidualIds(const ApplicationUninstallPlan& plan) {
    QStringList ids;
    for (const ApplicationResidual& residual : plan.residuals) {
        if (residual.selectedByDefault) ids.append(residual.id);
    }
    return ids;
}

}  // namespace

QCoro::Task<> UninstallerPage::uninstall(bool removeAllTraces) {
    if (!state_.plan || state_.busy) co_return;
    co_await runUninstall(removeAllTraces);
}

QCoro::Task<> UninstallerPage::runUninstall(bool removeAllTraces) {
    const QPointer<UninstallerPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    if (removeAllTraces && state_.plan->impactAnalysis.blockForceCleanup) {
        state_.errorMessage = QStringLiteral(
            "Удаление всех следов заблокировано анализом зависимостей. Используйте "
            "штатный деинсталлятор и повторите анализ.");
        render();
        co_return;
    }
    if (removeAllTraces && state_.residualSelectionValue() != Qt::Checked) {
        state_.toggleAllResiduals(true);
        render();
    }
    if (!state_.plan->busyObjects.isEmpty()) {
        const bool settled = co_await settleBusyObjects();
        if (!settled || !alive || !state_.plan) co_return;
        // The fresh plan may list busy objects again: the flow starts over.
        co_return co_await runUninstall(removeAllTraces);
    }
    const ApplicationUninstallPlan plan = *state_.plan;
    const QList<ApplicationResidual> chosen = state_.selectedResiduals();
    const int confirmed = co_await presenter_(new UninstallConfirmationDialog(
        plan.application.name, removeAllTraces, chosen.size(), state_.selectedBytes(), this));
    if (!alive || confirmed != QDialog::Accepted) co_return;

    state_.busy = true;
    state_.errorMessage.reset();
    render();
    try {
        const ApplicationUninstallResult result = co_await service->executeUninstall(
            plan, residualIdsOf(chosen), {.runOfficialUninstaller = !removeAllTraces});
        if (!alive) co_return;
        if (result.failed > 0) {
            ComposedText text = ComposedText(QStringLiteral("Удаление завершено частично: ошибок "))
                                    .addValue(QString::number(result.failed) + QStringLiteral("."));
            // A bridge message is a Russian source text or a path and its error, which stays as it is.
            for (const QString& message : result.messages.mid(0, 2))
                text.addValue(QStringLiteral("\n")).add(message);
            MessageBar::show(this, text, MessageBar::Kind::Warning);
        } else {
            MessageBar::show(this, ComposedText()
                                       .addValue(plan.application.name)
                                       .add(QStringLiteral(" удалено. Очищено "))
                                       .addSize(result.removedBytes, ByteStyle::Answer)
                                       .addValue(QStringLiteral(".")));
        }
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return;
        state_.busy = false;
        state_.errorMessage = failure.message();
        render();
        MessageBar::show(this, ComposedText(failure.message()), MessageBar::Kind::Failure);
        co_return;
    }
    state_.busy = false;
    co_await scan();
}

QCoro::Task<bool> UninstallerPage::settleBusyObjects() {
    const QPointer<UninstallerPage> alive(this);
    const std::shared_ptr<const ApplicationService> service = service_;
    const ApplicationUninstallPlan plan = *state_.plan;
    auto* dialog = new BusyObjectsDialog(plan.busyObjects, BusyObjectsDialog::Purpose::Uninstall, this);
    // The presenter deletes the dialog once it closes; its answer is read before.
    std::optional<QString> answer;
    QStringList chosen;
    connect(dialog, &QDialog::finished, this, [dialog, &answer, &chosen] {
        answer = dialog->answer();
        chosen = dialog->chosen();
    });
    co_await presenter_(dialog);
    if (!alive || !answer || *answer == QLatin1String("cancel")) co_return false;
    if (*answer == QLatin1String("ignore")) {
        state_.errorMessage = QStringLiteral(
            "Удаление отложено: сначала закройте занятые процессы или выберите их "
            "для завершения.");
        render();
        co_return false;
    }
    try {
        const ApplicationBusyResult closing = co_await service->closeBusyObjects(plan, chosen);
        if (!alive) co_return false;
        if (closing.status != QLatin1String("completed")) {
            state_.errorMessage =
                QStringLiteral("Не все процессы закрыты. Занятые объекты не будут удалены.");
            render();
            co_return false;
        }
    } catch (const ApplicationServiceException& failure) {
        if (!alive) co_return false;
        state_.errorMessage = failure.message();
        render();
        co_return false;
    }
    co_await selectApplication(plan.application);
    co_return alive&& state_.plan.has_value();
}

QCoro::Task<> UninstallerPage::uninstallSelected() {
    const QList<InstalledApplication> applications = state_.selectedBatchApplications();
    if (applications.isEmpty() || state_.busy) co_return;
    const QPointer<UninstallerPage> alive(this);
    const int confirmed = co_await presenter_(new BatchConfirmationDialog(applications, this));
    if (!alive || confirmed != QDialog::Accepted) co_return;
    co_await runBatch(applications);
}

QCoro::Task<> UninstallerPage::runBatch(QList<InstalledApplication> applications) {
    const QPointer<UninstallerPage> alive(this);
    state_.busy = true;
    state_.batchIndex = 0;
    state_.batchTotal = int(applications.size());
    state_.batchCurrentName = applications.first().name;
    state_.errorMessage.reset();
    render();
    QStringList removed;
    QList<ComposedText> failures;
    QStringList failureSources;
    for (const InstalledApplication& application : applications) {
        if (!alive) co_return;
        state_.batchCurrentName = application.name;
        render();
        const std::optional<ComposedText> failure = co_await uninstallInBatch(application, removed);
        if (!alive) co_return;
        if (failure) {
            failures.append(*failure);
            failureSources.append(failure->source());
        }
        ++state_.batchIndex;
    }
    state_.busy = false;
    state_.batchCurrentName.clear();
    state_.batchTotal = 0;
    state_.batchIndex = 0;
    state_.batchSelection.clear();
    state_.errorMessage =
        failures.isEmpty() ? std::nullopt : std::optional<QString>(failureSources.join(QLatin1Char('\n')));
    render();
    co_await presenter_(new BatchSummaryDialog(removed.size(), failures, this));
    if (!alive) co_return;
    const std::optional<QString> failureBanner = state_.errorMessage;
    co_await scan();
    // The rescan starts with a clean banner; the batch's failures stay on it.
    if (!alive || state_.errorMessage || !failureBanner) co_return;
    state_.errorMessage = failureBanner;
    render();
}

QCoro::Task<std::optional<ComposedText>> UninstallerPage::uninstallInBatch(InstalledApplication application,
                                                                           QStringList& removed) {
    const std::shared_ptr<const ApplicationService> service = service_;
    ComposedText failure;
    try {
        const ApplicationUninstallPlan plan = co_await service->buildUninstallPlan(application);
        if (!plan.busyObjects.isEmpty()) {
            co_return failure.addValue(application.name)
                .add(QStringLiteral(": приложение запущено — закройте его и повторите удаление."));
        }
        const ApplicationUninstallResult result =
            co_await service->executeUninstall(plan, defaultResidualIds(plan));
        if (result.failed == 0 && result.status == QLatin1String("completed")) {
            removed.append(application.name);
            co_return std::nullopt;
        }
        co_return failure.addValue(application.name + QStringLiteral(": "))
            .add(result.messages.isEmpty() ? QStringLiteral("операция завершена частично")
                                           : result.messages.first());
    } catch (const ApplicationServiceException& error) {
        co_return failure.addValue(application.name + QStringLiteral(": ")).add(error.message());
    }
}
