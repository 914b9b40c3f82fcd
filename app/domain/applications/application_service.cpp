/*
 * Runs each application operation as a bridge command and hands back its answer as a typed record.
 * An operation checks its input against the plan or record it was given, builds the argument list,
 * awaits the bridge, checks the answer's status, reads it, and in most cases writes a journal
 * entry last. Failures along this path surface as ApplicationServiceException; the
 * installed-applications listing alone has a fallback result. Uninstall, cleanup and closing take
 * a plan that a build method returned earlier, and ids chosen outside that plan are refused before
 * the bridge is called.
 */
#include "domain/applications/application_service.h"

#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "domain/applications/application_json.h"
#include "domain/journal/journal_details.h"

namespace {

using std::chrono::milliseconds;

// Kept as text because bridge arguments are strings. Building a plan and executing it pass the
// same limit, so both commands run with the same bound; a change here reaches both.
const QString kLimit = QStringLiteral("300");

// What an operation turns the answer into and what it says when the answer is not one.
struct ApplicationAnswerRule {
    // Holds no copy of the words. The array behind the list lives as long as the rule it was
    // brace-initialized in, so a rule should stay a local variable: a copy that outlives the
    // original would point to a dead array.
    std::initializer_list<std::string_view> statuses;
    // Used only when the status check fails. A wrongly typed key is reported as "invalid_response"
    // whatever stands here.
    const char* refusalCode;
    QString refusalMessage;
};

// Checks the envelope of ANSWER by RULE and reads it with READ; a known key
// of another type is refused with the operation's own message.
template <typename Read>
auto readApplicationAnswer(const nlohmann::json& answer, const ApplicationAnswerRule& rule, Read read) {
    // The status is checked before any key is read, so READ sees accepted answers only. For the
    // update center, a wrong status gives "invalid_update_center_response", while an "ok" answer
    // whose list has the wrong type gives "invalid_response".
    if (!isBridgeAnswer(answer, rule.statuses)) {
        throw ApplicationServiceException(QString::fromLatin1(rule.refusalCode), rule.refusalMessage);
    }
    try {
        return read(answer);
    } catch (const MalformedBridgeAnswer&) {
        // Only malformed answers are translated; any other exception from READ passes through
        // unchanged.
        throw ApplicationServiceException(QStringLiteral("invalid_response"), rule.refusalMessage);
    }
}

// Each id once, in the order the user chose them.
QStringList applicationSelection(QStringList selected) {
    // The first occurrence stays: b, a, b becomes b, a. The parameter is a copy, so the caller's
    // list is not touched unless it was moved in.
    selected.removeDuplicates();
    return selected;
}

// Works for any record with an `id`, here residuals, busy objects and cleanup items. An empty
// selection passes, because all_of over nothing is true; an operation that needs at least one id
// has to check that itself.
template <typename Item>
bool selectsOnlyFrom(const QStringList& selected, const QList<Item>& items) {
    QSet<QString> known;
    for (const Item& item : items) known.insert(item.id);
    return std::all_of(selected.begin(), selected.end(),
                       [&known](const QString& id) { return known.contains(id); });
}

// Gate for the two operations that carry out a plan. The source must match "core" exactly,
// including case, and the digest must have its full length, so a plan built without an answer is
// refused: its digest is empty.
bool isTrustedApplicationPlan(const QString& source, const QString& digest) {
    return source == QLatin1String("core") && application_json::isFullId(digest);
}

QString switchWord(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// The option is repeated before every id: a and b give --item-id a --item-id b. An empty list adds
// nothing, so the command then looks the same as one without a selection.
void appendItemIds(QStringList& arguments, const QStringList& ids) {
    for (const QString& id : ids) arguments << QStringLiteral("--item-id") << id;
}

const QString kInstalledListUnconfirmed =
    QStringLiteral("Системный модуль не подтвердил список установленных программ.");

}  // namespace

// One entry for each of the thirteen operations' limits. A limit added to the type needs its own
// entry here, or it would not receive LIMIT.
ApplicationTimeLimits ApplicationTimeLimits::all(milliseconds limit) {
    return {limit, limit, limit, limit, limit, limit, limit, limit, limit, limit, limit, limit, limit};
}

// The operations are member coroutines: they use bridge_ and limits_ again after they were
// suspended, so the service has to outlive every task it returned.
ApplicationService::ApplicationService(const BridgeRunner& bridge, ApplicationTimeLimits limits)
    : bridge_(bridge), limits_(limits) {}

// Common path for operations that cannot go on without an answer: a failure throws instead of
// giving an empty result. Despite the request type, checks and plan building come through here as
// well as real changes. The parameters are taken by value so that they stay alive in the coroutine
// while it waits.
QCoro::Task<nlohmann::json> ApplicationService::runRequiredBridge(QStringList arguments, milliseconds timeout,
                                                                  QString operation) const {
    ChangingBridgeRequest request{operation};
    request.timeout = timeout;
    request.messageFor = applicationFailureMessage;
    try {
        co_return co_await bridge_.runChanging(arguments, request);
    } catch (const CodedError& failure) {
        // Keeps the code and message and changes only the type, so callers have one exception type
        // to handle for bridge failures and for refusals made here.
        throw ApplicationServiceException(failure.code(), failure.message());
    }
}

void ApplicationService::record(const QString& operation, const QString& status,
                                const QString& details) const {
    bridge_.record(operation, status, details);
}

// The one operation that tolerates a missing answer: no answer, or a status other than "ok", gives
// the unavailable scan and no journal entry from here. An "ok" answer with a malformed key still
// throws.
QCoro::Task<InstalledApplicationScan> ApplicationService::scanInstalledApplications() const {
    const QStringList arguments{QStringLiteral("installed-applications"), QStringLiteral("--limit"), kLimit};
    const std::optional<nlohmann::json> answer =
        co_await bridge_.runReadOnly(arguments, limits_.installedApplications);
    if (!answer || !isBridgeAnswer(*answer, {"ok"})) co_return InstalledApplicationScan::unavailable();
    const ApplicationAnswerRule rule{{"ok"}, "invalid_response", kInstalledListUnconfirmed};
    // The status has just been checked above, so what remains for the rule to report is a key of
    // the wrong type.
    InstalledApplicationScan scan =
        readApplicationAnswer(*answer, rule, InstalledApplicationScan::fromAnswer);
    // Counts the items kept, not those received: 300 entries of which 2 have no name are journaled
    // as 298.
    record(QStringLiteral("applications:scan"), QStringLiteral("read_only"),
           journalDetail(journal_detail::kApplications,
                         {{QStringLiteral("{count}"), QString::number(scan.items.size())}}));
    co_return scan;
}

// Unlike the installed-applications scan, a failure throws, so an empty result means that the
// bridge answered and nothing was kept.
QCoro::Task<UpdateCenterScan> ApplicationService::checkUpdateCenter() const {
    const QString operation = QStringLiteral("applications:update_center:check");
    const QStringList arguments{QStringLiteral("app-update-check"), QStringLiteral("--limit"), kLimit};
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.updateCenter, operation);
    const ApplicationAnswerRule rule{
        {"ok"},
        "invalid_update_center_response",
        QStringLiteral("Системный модуль не подтвердил список приложений центра обновлений.")};
    // Reading comes before the journal entry, so an answer that is refused leaves no "read_only"
    // entry from this method.
    UpdateCenterScan scan = readApplicationAnswer(answer, rule, UpdateCenterScan::fromAnswer);
    record(operation, QStringLiteral("read_only"),
           journalDetail(journal_detail::kApplications,
                         {{QStringLiteral("{count}"), QString::number(scan.items.size())}}));
    co_return scan;
}

// Same sequence as checkUpdateCenter, with its own time limit and with "invalid_response" as the
// code for a wrong status too.
QCoro::Task<AppUpdateSourceInspectionScan> ApplicationService::inspectAppUpdateSources() const {
    const QString operation = QStringLiteral("applications:update_sources:inspect");
    const QStringList arguments{QStringLiteral("app-update-inspect"), QStringLiteral("--limit"), kLimit};
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.updateSources, operation);
    const ApplicationAnswerRule rule{
        {"ok"},
        "invalid_response",
        QStringLiteral("Системный модуль не подтвердил источники обновлений приложений.")};
    AppUpdateSourceInspectionScan scan =
        readApplicationAnswer(answer, rule, AppUpdateSourceInspectionScan::fromAnswer);
    record(operation, QStringLiteral("read_only"),
           journalDetail(journal_detail::kApplications,
                         {{QStringLiteral("{count}"), QString::number(scan.items.size())}}));
    co_return scan;
}

QCoro::Task<ApplicationUpdateScan> ApplicationService::scanApplicationUpdates() const {
    const QString operation = QStringLiteral("applications:updates");
    const QStringList arguments{QStringLiteral("application-updates"), QStringLiteral("--limit"), kLimit};
    const nlohmann::json answer =
        co_await runRequiredBridge(arguments, limits_.applicationUpdates, operation);
    const ApplicationAnswerRule rule{
        {"ok"}, "invalid_response", QStringLiteral("Системный модуль не подтвердил список обновлений.")};
    ApplicationUpdateScan scan = readApplicationAnswer(answer, rule, ApplicationUpdateScan::fromAnswer);
    // The journal takes the manager name from the answer, so the entry tells which manager the
    // count belongs to.
    record(operation, QStringLiteral("read_only"),
           journalDetail(journal_detail::kUpdates,
                         {{QStringLiteral("{count}"), QString::number(scan.items.size())},
                          {QStringLiteral("{manager}"), scan.manager}}));
    co_return scan;
}

QCoro::Task<VerifiedAppUpdateResult> ApplicationService::executeVerifiedAppUpdate(
    UpdateCenterApplication application, bool confirmClose) const {
    // Refused before the bridge is called. Since this is a coroutine, the exception reaches the
    // caller when the task is awaited, not from the call expression itself.
    if (!application.canUpdate()) {
        throw ApplicationServiceException(
            QStringLiteral("application_update_changed"),
            QStringLiteral("Обновление изменилось. Выполните проверку ещё раз."));
    }
    const QString operation = QStringLiteral("applications:update_center:install");
    QStringList arguments{QStringLiteral("execute-verified-app-update"), QStringLiteral("--id"),
                          application.id};
    // The option is present or absent and takes no true/false word, unlike the uninstall switches.
    // Without the caller's confirmation it is left out.
    if (confirmClose) arguments << QStringLiteral("--confirm-close");
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.verifiedUpdate, operation);
    const ApplicationAnswerRule rule{{"completed"},
                                     "invalid_update_install_response",
                                     QStringLiteral("Системный модуль не подтвердил установку обновления.")};
    // The installed version comes from the record passed in, and the reader gets it beside the
    // answer. Capturing by reference works because readApplicationAnswer calls the lambda before
    // it returns.
    VerifiedAppUpdateResult result =
        readApplicationAnswer(answer, rule, [&application](const nlohmann::json& value) {
            return VerifiedAppUpdateResult::fromAnswer(value, application.installedVersion);
        });
    // The new version is the one in the result, not the one offered before the update. An entry
    // looks like "Name · 1.2 → 1.3".
    record(operation, QStringLiteral("completed"),
           application.name + QStringLiteral(" · ") + application.installedVersion + QStringLiteral(" → ") +
               result.latestVersion);
    co_return result;
}

QCoro::Task<ApplicationUpdateResult> ApplicationService::executeApplicationUpdate(
    ApplicationUpdate update) const {
    // Both conditions are needed: the id is all that the bridge gets to find the update, and
    // canUpdate tells whether the scan offered it for installing.
    if (!application_json::isFullId(update.id) || !update.canUpdate) {
        throw ApplicationServiceException(QStringLiteral("application_update_changed"),
                                          QStringLiteral("Обновление изменилось. Проверьте список ещё раз."));
    }
    const QString operation = QStringLiteral("applications:update");
    const QStringList arguments{QStringLiteral("execute-application-update"), QStringLiteral("--id"),
                                update.id};
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.applicationUpdate, operation);
    const ApplicationAnswerRule rule{{"completed"},
                                     "invalid_response",
                                     QStringLiteral("Системный модуль не подтвердил установку обновления.")};
    ApplicationUpdateResult result = readApplicationAnswer(answer, rule, ApplicationUpdateResult::fromAnswer);
    // The target version here is the one the scan offered, since it is taken from UPDATE and not
    // from the result.
    record(operation, result.status,
           update.name + QStringLiteral(" · ") + update.installedVersion + QStringLiteral(" → ") +
               update.availableVersion);
    co_return result;
}

QCoro::Task<void> ApplicationService::openOfficialUpdateStore() const {
    const QString operation = QStringLiteral("applications:update_sources:official_store");
    const QStringList arguments{QStringLiteral("open-app-store-updates")};
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.officialStore, operation);
    const ApplicationAnswerRule rule{{"completed"},
                                     "app_store_open_failed",
                                     QStringLiteral("Не удалось открыть официальный магазин обновлений.")};
    // Only the status matters, so the reader looks at no key and its value is dropped. The call is
    // still needed: it throws when the store was not confirmed as opened.
    readApplicationAnswer(answer, rule, [](const nlohmann::json&) { return true; });
    // Journaled as a handoff because opening the store is all that was confirmed; what the user
    // does there is not known here.
    record(operation, QStringLiteral("user_handoff"), QStringLiteral("App Store updates"));
}

// Asks for a plan and removes nothing. A short digest is not refused at this point;
// executeUninstall checks it when the plan is to be carried out. The journal uses the name from
// the answer, not the one passed in.
QCoro::Task<ApplicationUninstallPlan> ApplicationService::buildUninstallPlan(
    InstalledApplication application) const {
    const QString operation = QStringLiteral("applications:plan");
    const QStringList arguments{QStringLiteral("application-uninstall-plan"), QStringLiteral("--id"),
                                application.id, QStringLiteral("--limit"), kLimit};
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.uninstallPlan, operation);
    const ApplicationAnswerRule rule{
        {"validated"}, "invalid_response", QStringLiteral("Системный модуль не подтвердил план удаления.")};
    ApplicationUninstallPlan plan = readApplicationAnswer(answer, rule, ApplicationUninstallPlan::fromAnswer);
    record(operation, QStringLiteral("validated"),
           journalDetail(journal_detail::kUninstallTraces,
                         {{QStringLiteral("{name}"), plan.application.name},
                          {QStringLiteral("{count}"), QString::number(plan.residuals.size())}}));
    co_return plan;
}

QCoro::Task<ApplicationSignature> ApplicationService::inspectApplicationSignature(
    InstalledApplication application) const {
    const QStringList arguments{QStringLiteral("application-signature"), QStringLiteral("--id"),
                                application.id};
    const nlohmann::json answer =
        co_await runRequiredBridge(arguments, limits_.signature, QStringLiteral("applications:signature"));
    const ApplicationAnswerRule rule{
        {"completed"},
        "invalid_response",
        QStringLiteral("Системный модуль не подтвердил проверку подписи приложения.")};
    // The verdict is nested one level down. Throwing MalformedBridgeAnswer inside the reader lets
    // readApplicationAnswer turn a missing or non-object `signature` into the same refusal as any
    // malformed key.
    co_return readApplicationAnswer(answer, rule, [](const nlohmann::json& value) {
        const auto signature = value.find("signature");
        if (signature == value.end() || !signature->is_object()) throw MalformedBridgeAnswer("signature");
        return ApplicationSignature::fromJson(*signature);
    });
}

// Carries out a plan from buildUninstallPlan. The plan's source and digest are checked first, then
// the selection, and only then is a command built, so a refusal leaves the system as it was.
QCoro::Task<ApplicationUninstallResult> ApplicationService::executeUninstall(
    ApplicationUninstallPlan plan, QStringList selected, ApplicationUninstallOptions options) const {
    if (!isTrustedApplicationPlan(plan.source, plan.digestSha256)) {
        throw ApplicationServiceException(
            QStringLiteral("trusted_core_required"),
            QStringLiteral("Удаление доступно только через рабочий системный модуль Kalvor Ravirov."));
    }
    selected = applicationSelection(std::move(selected));
    // An empty selection is accepted here: the command then names no residual, while the
    // uninstaller and registration switches still apply.
    if (!selectsOnlyFrom(selected, plan.residuals)) {
        throw ApplicationServiceException(
            QStringLiteral("application_selection_changed"),
            QStringLiteral("Выбранные следы изменились. Выполните анализ заново."));
    }
    const QString operation = QStringLiteral("applications:uninstall");
    // Each switch is sent with an explicit word, also when it is off. Forced removal is fixed to
    // false and is not among the caller's options.
    QStringList arguments{QStringLiteral("execute-application-uninstall"),
                          QStringLiteral("--id"),
                          plan.application.id,
                          QStringLiteral("--digest"),
                          plan.digestSha256,
                          QStringLiteral("--limit"),
                          kLimit,
                          QStringLiteral("--official"),
                          switchWord(options.runOfficialUninstaller),
                          QStringLiteral("--force-broken"),
                          switchWord(false),
                          QStringLiteral("--cleanup-msi"),
                          switchWord(options.cleanupMsiRegistration),
                          QStringLiteral("--cleanup-uninstall-registration"),
                          switchWord(options.cleanupUninstallRegistration)};
    appendItemIds(arguments, selected);
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.uninstall, operation);
    // "partial" is accepted as a result rather than thrown, so callers have to look at the status
    // to learn whether everything was removed. The journal entry below carries that status as
    // well.
    const ApplicationAnswerRule rule{{"completed", "partial"},
                                     "invalid_response",
                                     QStringLiteral("Системный модуль не подтвердил удаление.")};
    ApplicationUninstallResult result =
        readApplicationAnswer(answer, rule, ApplicationUninstallResult::fromJson);
    record(operation, result.status,
           journalDetail(journal_detail::kUninstallRemoved,
                         {{QStringLiteral("{name}"), plan.application.name},
                          {QStringLiteral("{count}"), QString::number(result.removed)},
                          {QStringLiteral("{size}"), result.removedSize}}));
    co_return result;
}

// Passes on only the application and the busy objects, so closing does not depend on the plan's
// digest or source.
QCoro::Task<ApplicationBusyResult> ApplicationService::closeBusyObjects(ApplicationUninstallPlan plan,
                                                                        QStringList selected) const {
    co_return co_await closeBusy(plan.application, plan.busyObjects, std::move(selected));
}

QCoro::Task<ApplicationBusyResult> ApplicationService::closeApplicationBusyObjects(
    ApplicationCleanupPlan plan, QStringList selected) const {
    co_return co_await closeBusy(plan.application, plan.busyObjects, std::move(selected));
}

// Shared by both plan types. The application and list are copies, so they do not depend on the
// caller's plan while the bridge works. No journal entry is written at this level.
QCoro::Task<ApplicationBusyResult> ApplicationService::closeBusy(InstalledApplication application,
                                                                 QList<ApplicationBusyObject> busyObjects,
                                                                 QStringList selected) const {
    selected = applicationSelection(std::move(selected));
    // Ids are matched against the busy list of the plan the user saw, so a process that is not in
    // it cannot be named. An empty selection passes and sends no ids.
    if (!selectsOnlyFrom(selected, busyObjects)) {
        throw ApplicationServiceException(
            QStringLiteral("application_busy_changed"),
            QStringLiteral("Список занятых процессов изменился. Выполните анализ заново."));
    }
    QStringList arguments{QStringLiteral("close-application-busy"), QStringLiteral("--id"), application.id};
    appendItemIds(arguments, selected);
    const nlohmann::json answer =
        co_await runRequiredBridge(arguments, limits_.closeBusy, QStringLiteral("applications:close_busy"));
    const ApplicationAnswerRule rule{{"completed", "partial"},
                                     "invalid_response",
                                     QStringLiteral("Системный модуль не подтвердил завершение процессов.")};
    co_return readApplicationAnswer(answer, rule, ApplicationBusyResult::fromAnswer);
}

QCoro::Task<ApplicationCleanupPlan> ApplicationService::buildApplicationCleanupPlan(
    InstalledApplication application) const {
    const QString operation = QStringLiteral("applications:cleanup:plan");
    const QStringList arguments{QStringLiteral("application-cleanup-plan"), QStringLiteral("--id"),
                                application.id, QStringLiteral("--limit"), kLimit};
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.cleanupPlan, operation);
    const ApplicationAnswerRule rule{
        {"validated"},
        "invalid_response",
        QStringLiteral("Системный модуль не подтвердил план очистки данных приложения.")};
    ApplicationCleanupPlan plan = readApplicationAnswer(answer, rule, ApplicationCleanupPlan::fromAnswer);
    // Every text in the answer may be absent without an error, so a readable plan can still lack
    // its profile or digest. Refusing it here keeps such a plan from reaching the user. An empty
    // item list is not a reason to refuse.
    if (!plan.isComplete()) {
        throw ApplicationServiceException(
            QStringLiteral("invalid_response"),
            QStringLiteral("Системный модуль вернул неполный план очистки данных приложения."));
    }
    record(operation, QStringLiteral("validated"),
           journalDetail(journal_detail::kApplicationObjects,
                         {{QStringLiteral("{name}"), plan.application.name},
                          {QStringLiteral("{count}"), QString::number(plan.items.size())}}));
    co_return plan;
}

QCoro::Task<ApplicationCleanupResult> ApplicationService::executeApplicationCleanup(
    ApplicationCleanupPlan plan, QStringList selected) const {
    if (!isTrustedApplicationPlan(plan.source, plan.digestSha256)) {
        throw ApplicationServiceException(
            QStringLiteral("trusted_core_required"),
            QStringLiteral(
                "Очистка данных приложения доступна только через рабочий системный модуль Kalvor Ravirov."));
    }
    // Has to come before the sizes are compared below. For a plan of a and b, the selection a, a
    // would count 2 of 2 and be sent as the whole plan; with the repeat removed it counts 1 and
    // sends --item-id a.
    selected = applicationSelection(std::move(selected));
    // The empty check is vital: a command without --item-id stands for the whole plan, so choosing
    // nothing would otherwise clean everything. Uninstall has no such rule and allows an empty
    // selection.
    if (selected.isEmpty() || !selectsOnlyFrom(selected, plan.items)) {
        throw ApplicationServiceException(
            QStringLiteral("application_cleanup_selection_changed"),
            QStringLiteral("Выбранные объекты изменились. Выполните анализ заново."));
    }
    const QString operation = QStringLiteral("applications:cleanup");
    QStringList arguments{QStringLiteral("execute-application-cleanup"),
                          QStringLiteral("--id"),
                          plan.application.id,
                          QStringLiteral("--digest"),
                          plan.digestSha256,
                          QStringLiteral("--limit"),
                          kLimit};
    // Every item chosen: the bridge takes the whole plan.
    if (selected.size() != plan.items.size()) appendItemIds(arguments, selected);
    const nlohmann::json answer = co_await runRequiredBridge(arguments, limits_.cleanup, operation);
    // A partly finished cleanup is a normal result. The caller finds the extent in the status and
    // in the moved and failed counts.
    const ApplicationAnswerRule rule{
        {"completed", "partial"},
        "invalid_response",
        QStringLiteral("Системный модуль не подтвердил очистку данных приложения.")};
    ApplicationCleanupResult result =
        readApplicationAnswer(answer, rule, ApplicationCleanupResult::fromAnswer);
    // Records what the bridge reports as moved, not what was selected; for a partial cleanup the
    // two can differ. An answer without a size shows the default zero text.
    record(operation, result.status,
           plan.application.name + QStringLiteral(" · ") + QString::number(result.moved) +
               QStringLiteral(" · ") + result.movedSize);
    co_return result;
}
