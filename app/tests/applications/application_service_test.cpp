/*
 * Drives ApplicationService through its public calls and checks three things about each: the
 * arguments that reach the bridge, the record or failure that comes back, and the journal line
 * that is left. Most tests put a canned JSON reply in handler_, run one call to its end with
 * blockingWait or failureOf, then compare bridge_->calls() and journal() with literal lists. Three
 * tests replace the in-memory bridge with a process transport, because candidate order, a time
 * limit or a missing program matters there. The last part reads records straight from JSON, to fix
 * the defaults and the entries that are dropped.
 */
#include "domain/applications/application_service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <nlohmann/json.hpp>

#include "application_failure.h"
#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "domain/journal/journal_recorder.h"
#include "fake_bridge.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// One digit repeated 64 times, the length of a SHA-256 digest in hex, so ids and digests differ by
// that digit alone and mismatches are easy to read.
QString hexId(char digit) { return QString(64, QLatin1Char(digit)); }
// The same text as std::string, because nlohmann::json takes that type directly and QString it
// does not.
std::string hexIdText(char digit) { return std::string(64, digit); }

// The frame that tests add their payload to. Version and status decide whether an answer is
// accepted, so a test of a refusal changes one of these and keeps the rest.
json envelope(const char* status) {
    return {{"protocol_version", 1}, {"status", status}, {"source", "core"}};
}

// The name may be empty: that is how a test makes an item the scan has to leave out.
json applicationItem(char digit, const char* name) {
    return {{"id", hexIdText(digit)}, {"name", name}, {"version", "1.0"}, {"estimated_size_bytes", 10}};
}

InstalledApplication someApplication() {
    InstalledApplication application;
    application.id = hexId('a');
    application.name = "Editor";
    return application;
}

// The plan can be executed as built: the digest has its full 64 characters and source keeps its
// default. Tests that want a refusal spoil one of these two. Residuals carry just an id, since a
// selection is matched by id.
ApplicationUninstallPlan uninstallPlan(QStringList residualIds) {
    ApplicationUninstallPlan plan;
    plan.application = someApplication();
    plan.digestSha256 = hexId('d');
    for (const QString& id : residualIds) {
        ApplicationResidual residual;
        residual.id = id;
        plan.residuals.append(residual);
    }
    return plan;
}

ApplicationCleanupPlan cleanupPlan(int items) {
    ApplicationCleanupPlan plan;
    plan.application = someApplication();
    plan.profileId = "editor";
    plan.profileTitle = "Editor cache";
    plan.digestSha256 = hexId('d');
    for (int index = 0; index < items; ++index) {
        // The ids start at digit '1', so cleanupPlan(3) holds hexId('1') to hexId('3'). They stay
        // hex digits for up to nine items.
        plan.items.append({hexId(char('1' + index)), QString("/cache/%1").arg(index), 100, true});
    }
    return plan;
}

// The service over a bridge answered in memory by HANDLER_.
class ApplicationServiceTest : public BridgeClientTest {
  protected:
    // A test that sets no handler gets an error reply, so a call it did not expect cannot pass for
    // a success.
    std::function<InMemoryReply(const QStringList&)> handler_ = [](const QStringList&) {
        return InMemoryReply::error("unexpected");
    };
    // The lambda looks handler_ up at every call, so a test can swap the handler between two calls
    // and keep the same bridge with its call log. The order of these members matters: runner_ is
    // built from bridge_, and service_ from runner_.
    std::shared_ptr<InMemoryBridge> bridge_ =
        InMemoryBridge::answering([this](const QStringList& arguments) { return handler_(arguments); });
    BridgeRunner runner_{journalRecorder(journal_), bridge_};
    ApplicationService service_{runner_};
};

TEST_F(ApplicationServiceTest, ScanKeepsListableItemsAndJournalsTheirCount) {
    handler_ = [](const QStringList&) {
        json answer = envelope("ok");
        // A good item, one with an empty name and a bare number. The last two are skipped without
        // failing the scan, and the journal counts the 1 item kept, not the 3 received.
        answer["items"] = {applicationItem('a', "Editor"), applicationItem('b', ""), 7};
        return InMemoryReply::answer(answer);
    };
    const InstalledApplicationScan scan = blockingWait(service_.scanInstalledApplications());
    ASSERT_EQ(scan.items.size(), 1);
    EXPECT_EQ(scan.items.first().name, QString("Editor"));
    EXPECT_EQ(scan.source, QString("core"));
    EXPECT_EQ(bridge_->calls(), (QList<QStringList>{{"installed-applications", "--limit", "300"}}));
    EXPECT_EQ(journal(), QStringList{"applications:scan|read_only|1 приложений"});
}

TEST_F(ApplicationServiceTest, ScanWithoutAnAnswerIsEmptyAndUnavailable) {
    // A reply without output, an error answer and an "ok" answer of protocol version 2 all end in
    // the same unavailable scan. No exception is thrown and nothing is journaled, so callers must
    // look at the result to tell this from a machine without applications.
    for (InMemoryReply reply : {InMemoryReply{0, {}, false, true}, InMemoryReply::error("x"),
                                InMemoryReply::answer({{"protocol_version", 2}, {"status", "ok"}})}) {
        handler_ = [reply](const QStringList&) { return reply; };
        EXPECT_EQ(blockingWait(service_.scanInstalledApplications()),
                  InstalledApplicationScan::unavailable());
    }
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(ApplicationServiceTest, ScanMovesOnFromACandidatePrintingOnlySpaces) {
    // This script prints whitespace and ends. That does not count as an answer, so the runner has
    // to go on to the next candidate in the list.
    const FakeBridge blank("sys.stdout.write('   \\n')");
    const FakeBridge answering(
        R"(emit({"protocol_version": 1, "status": "ok", "items": [{"id": "c" * 64, "name": "Mail"}]}))");
    const BridgeRunner runner(journalRecorder(journal_),
                              processBridgeTransport(candidatesOf({blank.path(), answering.path()})));
    const InstalledApplicationScan scan =
        blockingWait(ApplicationService(runner).scanInstalledApplications());
    ASSERT_EQ(scan.items.size(), 1);
    EXPECT_EQ(scan.items.first().id, hexId('c'));
    // Shows that the first candidate really ran, once, and was not merely passed over.
    EXPECT_EQ(blank.calls().size(), 1);
}

TEST_F(ApplicationServiceTest, FailedAnswersCarryTheApplicationMessages) {
    // A code may carry a number after a colon. The code keeps it whole, while the message shows
    // it: 42 as it is, and -1978335189 as 0x8A15002B, the same 32 bits read as unsigned. "mystery"
    // stands for a code without a text of its own, which is quoted in the general message. An
    // error answer with a message but no code becomes "core_error".
    const struct {
        InMemoryReply reply;
        const char* code;
        const char* message;
    } table[] = {
        {InMemoryReply::error("application_cleanup_not_supported"), "application_cleanup_not_supported",
         "Для этого приложения пока нет проверенного профиля безопасной очистки."},
        {InMemoryReply::error("update_app_still_running"), "update_app_still_running",
         "Приложение не закрылось. Обновление не устанавливалось."},
        {InMemoryReply::error("official_uninstall_failed:42"), "official_uninstall_failed:42",
         "Штатный деинсталлятор завершился с кодом 42. Остатки не удалялись."},
        {InMemoryReply::error("application_update_failed:-1978335189"),
         "application_update_failed:-1978335189",
         "Windows Package Manager не нашёл подходящее обновление для этой установки (0x8A15002B). Версия в "
         "списке есть, но её установщик может не совпадать с типом или архитектурой установленного пакета. "
         "Проверьте обновление в самом приложении или у разработчика."},
        {InMemoryReply::error("application_update_failed:9"), "application_update_failed:9",
         "Установка обновления завершилась с кодом 9."},
        {InMemoryReply::error("mystery"), "mystery",
         "Не удалось выполнить операцию с приложением (mystery)."},
        {InMemoryReply{2, {R"({"protocol_version": 1, "status": "error", "message": "boom"})"}}, "core_error",
         "Не удалось выполнить операцию с приложением (core_error)."},
        // A success exit status does not make an error answer a success.
        {InMemoryReply{0, {R"({"protocol_version": 1, "status": "error", "code": "application_protected"})"}},
         "application_protected", "Это приложение защищено от удаления."},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.code);
        // Capturing the row by reference is enough, because failureOf runs the call to its end
        // within this iteration.
        handler_ = [&row](const QStringList&) { return row.reply; };
        const ApplicationServiceException failure =
            failureOf(service_.buildApplicationCleanupPlan(someApplication()));
        EXPECT_EQ(failure.code(), QString(row.code));
        EXPECT_EQ(failure.message(), QString(row.message));
    }
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(ApplicationServiceTest, UninstallSendsTheChosenResidualsInTheUsersOrder) {
    handler_ = [](const QStringList&) {
        json answer = envelope("partial");
        answer.update({{"removed", 2}, {"failed", 1}, {"removed_size", "2 КБ"}, {"messages", {"kept"}}});
        return InMemoryReply::answer(answer);
    };
    const ApplicationUninstallPlan plan = uninstallPlan({"r1", "r2", "r3"});
    // The choice names r3 twice and r1 after it. The repeat is dropped at its second place and the
    // user's order is kept over the plan's, so the arguments end with r3, r1, and r2 is not sent.
    const ApplicationUninstallResult result =
        blockingWait(service_.executeUninstall(plan, {"r3", "r1", "r3"}, {.runOfficialUninstaller = true}));
    // All four switches are spelled out, the false ones too. Just the official uninstaller is
    // asked for here, so the other three are sent as "false". The order is compared exactly.
    const QStringList expected{"execute-application-uninstall",
                               "--id",
                               hexId('a'),
                               "--digest",
                               hexId('d'),
                               "--limit",
                               "300",
                               "--official",
                               "true",
                               "--force-broken",
                               "false",
                               "--cleanup-msi",
                               "false",
                               "--cleanup-uninstall-registration",
                               "false",
                               "--item-id",
                               "r3",
                               "--item-id",
                               "r1"};
    EXPECT_EQ(bridge_->calls(), QList<QStringList>{expected});
    // "partial" is a valid outcome of an uninstall, not a failure: the result is returned with its
    // messages, and the journal takes the status along with the removed count and size.
    EXPECT_EQ(result.status, QString("partial"));
    EXPECT_EQ(result.removed, 2);
    EXPECT_EQ(result.messages, QStringList{"kept"});
    EXPECT_EQ(journal(), QStringList{"applications:uninstall|partial|Editor · удалено 2 · 2 КБ"});
}

// Six calls that can be refused from the plan or the record alone. The closing check of an empty
// call log covers them all: a refusal must come before the bridge is asked to change anything.
TEST_F(ApplicationServiceTest, PlanChecksFailBeforeAnyProcess) {
    ApplicationUninstallPlan untrusted = uninstallPlan({"r1"});
    untrusted.source = "unavailable";
    ApplicationUninstallPlan shortDigest = uninstallPlan({"r1"});
    // Three characters instead of 64. A digest of the wrong length gets the same code as a plan
    // from an unavailable source.
    shortDigest.digestSha256 = "abc";
    EXPECT_EQ(failureOf(service_.executeUninstall(untrusted, {})).code(), QString("trusted_core_required"));
    EXPECT_EQ(failureOf(service_.executeUninstall(shortDigest, {})).code(), QString("trusted_core_required"));
    EXPECT_EQ(failureOf(service_.executeUninstall(uninstallPlan({"r1"}), {"r9"})).code(),
              QString("application_selection_changed"));
    ApplicationUninstallPlan busyPlan = uninstallPlan({});
    busyPlan.busyObjects.append({hexId('b'), "Helper"});
    // The plan lists just hexId('b') as busy, so asking to close hexId('c') means the choice no
    // longer fits the plan.
    EXPECT_EQ(failureOf(service_.closeBusyObjects(busyPlan, {hexId('c')})).code(),
              QString("application_busy_changed"));
    // Choosing nothing from a plan of two items counts as a changed selection. It must not be
    // taken as a wish to clean everything, which is what a command without item ids stands for.
    EXPECT_EQ(failureOf(service_.executeApplicationCleanup(cleanupPlan(2), {})).message(),
              QString("Выбранные объекты изменились. Выполните анализ заново."));
    UpdateCenterApplication current;
    current.id = hexId('e');
    current.name = "Mail";
    // There is nothing to install for an application that is already current, so the update is
    // refused.
    current.status = "current";
    EXPECT_EQ(failureOf(service_.executeVerifiedAppUpdate(current, false)).code(),
              QString("application_update_changed"));
    EXPECT_TRUE(bridge_->calls().isEmpty());
}

TEST_F(ApplicationServiceTest, CleanupNamesItemsOnlyWhenNotAllAreChosen) {
    handler_ = [](const QStringList&) {
        json answer = envelope("completed");
        answer.update({{"moved", 3}, {"moved_size", "300 Б"}});
        return InMemoryReply::answer(answer);
    };
    const ApplicationCleanupPlan plan = cleanupPlan(3);
    // All three ids, in another order than the plan's: this still counts as the whole plan, so no
    // --item-id is sent. The next call picks two of the three and names them in the order chosen.
    blockingWait(service_.executeApplicationCleanup(plan, {hexId('3'), hexId('1'), hexId('2')}));
    blockingWait(service_.executeApplicationCleanup(plan, {hexId('2'), hexId('1')}));
    const QStringList head{
        "execute-application-cleanup", "--id", hexId('a'), "--digest", hexId('d'), "--limit", "300"};
    EXPECT_EQ(
        bridge_->calls(),
        (QList<QStringList>{head, head + QStringList{"--item-id", hexId('2'), "--item-id", hexId('1')}}));
    // Both lines say 3, although the second call chose two items: the count comes from the
    // bridge's answer, which is the same for both calls, and not from the selection.
    EXPECT_EQ(journal(), QStringList(2, "applications:cleanup|completed|Editor · 3 · 300 Б"));
}

TEST_F(ApplicationServiceTest, CleanupPlanWithoutATitleIsIncomplete) {
    handler_ = [](const QStringList&) {
        json answer = envelope("validated");
        // The answer has an id, a digest and even an item list, but no profile_title. It is
        // refused as incomplete, with a message of its own, instead of giving a plan without a
        // heading.
        answer.update({{"application", applicationItem('a', "Editor")},
                       {"profile_id", "editor"},
                       {"digest_sha256", hexIdText('d')},
                       {"items", json::array()}});
        return InMemoryReply::answer(answer);
    };
    const ApplicationServiceException failure =
        failureOf(service_.buildApplicationCleanupPlan(someApplication()));
    EXPECT_EQ(failure.code(), QString("invalid_response"));
    EXPECT_EQ(failure.message(), QString("Системный модуль вернул неполный план очистки данных приложения."));
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(ApplicationServiceTest, AnswersOfAnotherStatusOrVersionAreRefused) {
    // "completed" suits an operation that was carried out. A check has to answer "ok", so the
    // update center refuses this one under its own code.
    handler_ = [](const QStringList&) { return InMemoryReply::answer(envelope("completed")); };
    const ApplicationServiceException center = failureOf(service_.checkUpdateCenter());
    EXPECT_EQ(center.code(), QString("invalid_update_center_response"));
    EXPECT_EQ(center.message(),
              QString("Системный модуль не подтвердил список приложений центра обновлений."));

    handler_ = [](const QStringList&) {
        // An uninstall accepts "partial", so this case turns on the protocol version and not on
        // the status.
        json answer = envelope("partial");
        answer["protocol_version"] = 2;
        return InMemoryReply::answer(answer);
    };
    const ApplicationServiceException uninstall = failureOf(service_.executeUninstall(uninstallPlan({}), {}));
    EXPECT_EQ(uninstall.code(), QString("invalid_response"));
    EXPECT_EQ(uninstall.message(), QString("Системный модуль не подтвердил удаление."));
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(ApplicationServiceTest, ABridgePastItsLimitIsStoppedAndJournaled) {
    // The limit leaves the script time to start and log its process id.
    const FakeBridge slow("time.sleep(30)");
    BridgeTimeLimits limits;
    limits.stopGrace = 100ms;
    const BridgeRunner runner(journalRecorder(journal_), processBridgeTransport(candidatesOf({slow.path()})),
                              limits);
    const ApplicationService service(runner, ApplicationTimeLimits::all(1000ms));
    const ApplicationServiceException failure = failureOf(service.executeUninstall(uninstallPlan({}), {}));
    const QString message("Системная операция не завершилась вовремя. Проверьте открытые окна установщика.");
    EXPECT_EQ(failure.code(), QString("timeout"));
    EXPECT_EQ(failure.message(), message);
    // The size is asserted first because first() needs a list that is not empty. The check below
    // it shows that the process is ended, not just left behind.
    ASSERT_EQ(slow.pids().size(), 1);
    EXPECT_TRUE(processGone(slow.pids().first()));
    // Unlike the refused answers above, an uninstall that timed out is journaled, with the message
    // in the place of the counts.
    EXPECT_EQ(journal(), QStringList{"applications:uninstall|timeout|" + message});
}

TEST_F(ApplicationServiceTest, NoBridgeAtAllIsMissing) {
    const BridgeRunner runner(journalRecorder(journal_),
                              processBridgeTransport(candidatesOf({"/nonexistent/bridge"})));
    const ApplicationServiceException failure =
        failureOf(ApplicationService(runner).openOfficialUpdateStore());
    EXPECT_EQ(failure.code(), QString("bridge_missing"));
    EXPECT_EQ(failure.message(),
              QString("Системный модуль Kalvor Ravirov не найден. Переустановите приложение."));
}

TEST(ApplicationRecords, ReadingRules) {
    // A fractional size is cut, not rounded: 99.7 gives 99. A missing installer type reads as
    // "desktop", and a missing last use stays unset instead of becoming time zero.
    const InstalledApplication application = InstalledApplication::fromJson(
        {{"id", hexIdText('a')}, {"name", "Editor"}, {"estimated_size_bytes", 99.7}});
    EXPECT_EQ(application.estimatedSizeBytes, 99);
    EXPECT_EQ(application.installerType, QString("desktop"));
    EXPECT_FALSE(application.lastUsedAtMs);

    json answer = envelope("validated");
    // Lists are read entry by entry. The residual with an empty id but a location stays, the
    // string "skipped" is no object and goes, and of the two busy objects the nameless one is
    // dropped.
    answer.update({{"application", {{"name", "Editor"}}},
                   {"residuals", {{{"id", ""}, {"location", "/x"}}, "skipped"}},
                   {"busy_objects", {{{"id", hexIdText('b')}}, {{"id", hexIdText('c')}, {"name", "Helper"}}}},
                   {"impact_analysis", "unavailable"}});
    const ApplicationUninstallPlan plan = ApplicationUninstallPlan::fromAnswer(answer);
    ASSERT_EQ(plan.residuals.size(), 1);
    EXPECT_EQ(plan.residuals.first().risk, QString("medium"));
    ASSERT_EQ(plan.busyObjects.size(), 1);
    EXPECT_EQ(plan.busyObjects.first().kind, QString("process"));
    // A string where an object belongs gives the unavailable analysis. Its status is "partial", so
    // the status alone does not tell it from an analysis that ran.
    EXPECT_EQ(plan.impactAnalysis, ApplicationImpactAnalysis::unavailable());
    EXPECT_EQ(plan.impactAnalysis.summary, QString("Расширенный анализ зависимостей недоступен."));
    EXPECT_EQ(plan.impactAnalysis.status, QString("partial"));

    // The repeated "x" collapses in the set and the number 3 is skipped, which leaves one id.
    const ApplicationImpactAnalysis impact =
        ApplicationImpactAnalysis::fromJson({{"blocked_residual_ids", {"x", "x", 3}}});
    EXPECT_EQ(impact.blockedResidualIds, QSet<QString>{"x"});

    json cleanup = envelope("validated");
    cleanup["application"] = json::object();
    // With no flag in the answer the plan asks for the application to be closed: the default is
    // the careful one.
    EXPECT_TRUE(ApplicationCleanupPlan::fromAnswer(cleanup).requiresApplicationClose);

    // This record and the next differ just in the status. Without one the application is
    // unsupported and cannot be updated; with "update_available" it can.
    const UpdateCenterApplication unknown =
        UpdateCenterApplication::fromJson({{"id", hexIdText('e')}, {"name", "Mail"}});
    EXPECT_EQ(unknown.status, QString("unsupported"));
    EXPECT_EQ(unknown.backend, QString("manual"));
    EXPECT_FALSE(unknown.canUpdate());
    const UpdateCenterApplication available = UpdateCenterApplication::fromJson(
        {{"id", hexIdText('e')}, {"name", "Mail"}, {"status", "update_available"}});
    EXPECT_TRUE(available.canUpdate());
}

TEST_F(ApplicationServiceTest, AKnownKeyOfAnotherTypeIsAnInvalidResponse) {
    // One handler serves both calls and gives each the status it accepts, so the refusal can come
    // only from the name being the number 5. An empty name drops one item, while a name of the
    // wrong type fails the whole answer.
    handler_ = [](const QStringList& arguments) {
        json answer = envelope(arguments.first() == "installed-applications" ? "ok" : "validated");
        answer["items"] = {{{"id", hexIdText('a')}, {"name", 5}}};
        answer["application"] = {{"id", hexIdText('a')}, {"name", 5}};
        return InMemoryReply::answer(answer);
    };
    // Here the scan throws, whereas an error reply or another protocol version gives it an
    // unavailable result.
    const ApplicationServiceException scan = failureOf(service_.scanInstalledApplications());
    EXPECT_EQ(scan.code(), QString("invalid_response"));
    const ApplicationServiceException plan = failureOf(service_.buildUninstallPlan(someApplication()));
    EXPECT_EQ(plan.code(), QString("invalid_response"));
    EXPECT_EQ(plan.message(), QString("Системный модуль не подтвердил план удаления."));
    EXPECT_TRUE(journal().isEmpty());
}

}  // namespace
