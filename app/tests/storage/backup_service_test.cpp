/*
 * Runs BackupService against in-memory bridges that give canned replies, then checks the parsed
 * result, the arguments sent, the coded error and the journal entry. The fixture builds a service
 * around one bridge and keeps that bridge in bridge_, so a test can read the calls afterwards.
 * Scanning and planning only read; moving and revealing take a plan, and that plan limits which
 * candidates they accept. Two further bridges cover falling through to a second program and the
 * time limit attached to each request.
 */
#include "domain/storage/backup_service.h"

#include <gtest/gtest.h>

#include "bridge/bridge_answer.h"
#include "bridge/coded_error.h"
#include "bridge_client_test.h"
#include "in_memory_bridge.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"

namespace {

using nlohmann::json;

// Repeats one digit to the full id length of 64. The scan test below shows that an id of 63
// characters is dropped.
std::string backupId(char digit) { return std::string(64, digit); }

// A complete item that the service accepts. The fractional size tells truncation (1000) from
// rounding (1001).
json backupItem(char digit, bool recoverable = true) {
    return {{"id", backupId(digit)}, {"path", "/Users/a/Downloads/backup-" + std::string(1, digit) + ".zip"},
            {"size_bytes", 1000.7},  {"modified_at_ms", 1700000000000},
            {"kind", "zip"},         {"purpose", "Резервная копия"},
            {"risk", "low"},         {"recoverable", recoverable}};
}

// The caller picks the status because the operations expect different ones: a scan takes
// "completed", a plan takes "validated". total_bytes stays 3000 whatever the items add up to, so
// don't compare it with their sizes.
json backupAnswer(const std::string& status, json items) {
    return {{"protocol_version", 1}, {"status", status},
            {"source", "core"},      {"digest_sha256", std::string(64, 'd')},
            {"total_bytes", 3000},   {"items", std::move(items)}};
}

// A plan with a and b recoverable and c not, so c can be revealed but not moved. The source keeps
// its default, which the service accepts; the selection test overwrites it to get a refusal.
BackupCleanupPlan backupPlan() {
    BackupCleanupPlan plan;
    plan.digest = QString(64, 'd');
    for (const char digit : {'a', 'b', 'c'}) {
        BackupCandidate candidate;
        candidate.id = QString(64, digit);
        candidate.path = QStringLiteral("/Users/a/Downloads/backup-") + digit;
        candidate.recoverable = digit != 'c';
        plan.candidates.append(candidate);
    }
    return plan;
}

// Two bridges, each answered by its own handler: the first candidate and the
// one tried after it.
class TwoBackupBridges : public BridgeTransport {
  public:
    TwoBackupBridges(InMemoryBridge::Handler first, InMemoryBridge::Handler second)
        : first_(InMemoryBridge::answering(std::move(first))),
          second_(InMemoryBridge::answering(std::move(second))) {}

    QStringList programs() const override { return {"first", "second"}; }
    // Any program other than "first" goes to the second bridge, so the names here must match
    // programs(). The name is compared before the request is moved away.
    QCoro::Task<ProcessResult> run(ProcessRequest request) const override {
        const auto& bridge = request.program == "first" ? first_ : second_;
        co_return co_await bridge->run(std::move(request));
    }
    // Callers of this bridge have to go through run(); one that opened a stream would get null.
    std::unique_ptr<BridgeStream> stream(const QString&, const QStringList&) const override {
        return nullptr;
    }

    // Public so that a test can count the calls that reached either side.
    std::shared_ptr<InMemoryBridge> first_;
    std::shared_ptr<InMemoryBridge> second_;
};

// Answers every request with a time-out and keeps the requests.
class RecordingBridge : public InMemoryBridge {
  public:
    explicit RecordingBridge(QList<ProcessRequest>& requests)
        : InMemoryBridge([](const QStringList&) {
              // The third value marks the reply as timed out, which is why calls through this
              // bridge end in a failure.
              return InMemoryReply{-1, {}, true};
          }),
          requests_(requests) {}
    QCoro::Task<ProcessResult> run(ProcessRequest request) const override {
        // The copy is taken before the request is moved on; afterwards its fields could no longer
        // be relied on.
        requests_.append(request);
        co_return co_await InMemoryBridge::run(std::move(request));
    }
    // Held by reference, so the list must outlive the bridge. The reference also lets the const
    // run() append to it.
    QList<ProcessRequest>& requests_;
};

class BackupServiceTest : public BridgeClientTest {
  protected:
    // Replaces bridge_, so its calls cover just the latest service, while the journal is shared
    // and keeps collecting entries through the whole test.
    BackupService serviceAnswering(InMemoryBridge::Handler handler) {
        bridge_ = InMemoryBridge::answering(std::move(handler));
        return BackupService(journal_, bridge_);
    }

    // The failure of CALL as "code: message".
    template <typename Call>
    QString failureOf(Call call) {
        // Waiting runs the task to its end, so an error thrown inside it surfaces here. Just
        // CodedError becomes text; another exception type leaves this function and fails the test.
        try {
            blockingWait(call());
        } catch (const CodedError& failure) {
            return failure.code() + ": " + failure.message();
        }
        return "no failure";
    }

    std::shared_ptr<InMemoryBridge> bridge_;
};

// Six items go in and two come out. The 63-character id, the empty path, the plain string and the
// null are skipped one by one without failing the scan.
TEST_F(BackupServiceTest, ScanKeepsCandidatesWithAFullIdAndAPathWithTheirDefaults) {
    json shortId = backupItem('e');
    shortId["id"] = std::string(63, 'e');
    json noPath = backupItem('f');
    noPath["path"] = "";
    // Has just the two required fields, so the checks on the second candidate show the defaults:
    // risk "medium", recoverable, modification time 0.
    json bare = {{"id", backupId('b')}, {"path", "/Users/a/Documents/old.bak"}};
    const BackupService service = serviceAnswering([&](const QStringList&) {
        return InMemoryReply::answer(
            backupAnswer("completed", {backupItem('a'), shortId, noPath, "text", bare, nullptr}));
    });

    const BackupScan scan = blockingWait(service.scan());

    EXPECT_EQ(bridge_->calls(), QList<QStringList>({{"backup-scan", "--limit", "200"}}));
    ASSERT_EQ(scan.candidates.size(), 2);
    EXPECT_EQ(scan.candidates[0].sizeBytes, 1000) << "a real size is truncated";
    EXPECT_EQ(scan.candidates[0].risk, "low");
    EXPECT_EQ(scan.candidates[1].path, "/Users/a/Documents/old.bak");
    EXPECT_EQ(scan.candidates[1].risk, "medium");
    EXPECT_TRUE(scan.candidates[1].recoverable);
    EXPECT_EQ(scan.candidates[1].modifiedAtMs, 0);
    // The count is taken after filtering: 2, not the 6 items in the answer.
    EXPECT_EQ(journal(), QStringList({"backups:scan|read_only|2 объектов"}));
}

// An error answer, an unexpected status and a wrongly typed field all end in the same
// backup_error, and the bridge's own code is not passed on; a time-out alone keeps a separate
// code. An item that is no object is skipped, as the test above shows, but an object whose id is a
// number fails the whole scan.
TEST_F(BackupServiceTest, AScanWithoutAUsableAnswerReadsAsAMissingModule) {
    const struct {
        const char* name;
        InMemoryReply reply;
        const char* failure;
    } cases[] = {
        {"error answer", InMemoryReply::error("backup_failed"),
         "backup_error: Системный модуль Kalvor Ravirov не найден."},
        {"other status", InMemoryReply::answer(backupAnswer("ok", json::array())),
         "backup_error: Системный модуль Kalvor Ravirov не найден."},
        {"mistyped id", InMemoryReply::answer(backupAnswer("completed", {{{"id", 5}, {"path", "/x"}}})),
         "backup_error: Системный модуль Kalvor Ravirov не найден."},
        {"time-out", InMemoryReply{-1, {}, true}, "timeout: Анализ резервных копий не завершился вовремя."},
    };
    for (const auto& each : cases) {
        const BackupService service = serviceAnswering([&](const QStringList&) { return each.reply; });
        EXPECT_EQ(failureOf([&] { return service.scan(); }), each.failure) << each.name;
    }
    EXPECT_EQ(journal(), QStringList()) << "a failed call writes no entry";
}

// Three answers in turn: one without digest and source, one with the status of a scan, and a valid
// one. The first two share the code invalid_response and differ in the message.
TEST_F(BackupServiceTest, APlanNeedsTheCoreSourceAndAFullDigest) {
    json noDigest = backupAnswer("validated", {backupItem('a')});
    // Both fields go at once, so this case shows that their absence is refused, not which of them
    // is checked first.
    noDigest.erase("digest_sha256");
    noDigest.erase("source");
    const BackupService incomplete =
        serviceAnswering([&](const QStringList&) { return InMemoryReply::answer(noDigest); });
    EXPECT_EQ(failureOf([&] { return incomplete.buildCleanupPlan(); }),
              "invalid_response: Системный модуль вернул неполный план переноса резервных копий.");

    const BackupService unconfirmed = serviceAnswering([&](const QStringList&) {
        return InMemoryReply::answer(backupAnswer("completed", {backupItem('a')}));
    });
    EXPECT_EQ(failureOf([&] { return unconfirmed.buildCleanupPlan(); }),
              "invalid_response: Системный модуль не подтвердил план переноса резервных копий.");

    const BackupService confirmed = serviceAnswering([&](const QStringList&) {
        return InMemoryReply::answer(backupAnswer("validated", {backupItem('a')}));
    });
    const BackupCleanupPlan plan = blockingWait(confirmed.buildCleanupPlan());
    EXPECT_EQ(bridge_->calls(), QList<QStringList>({{"backup-cleanup-plan", "--limit", "200"}}));
    EXPECT_EQ(plan.digest, QString(64, 'd'));
    EXPECT_EQ(plan.candidates.size(), 1);
    // A single entry, although three plans were requested: the two refused ones left no trace in
    // the journal.
    EXPECT_EQ(journal(), QStringList({"backups:cleanup:plan|validated|1 объектов"}));
}

// The selection is checked against the plan before the bridge is used. One bad id refuses the
// whole selection: a could be moved, but together with the unrecoverable c nothing starts.
TEST_F(BackupServiceTest, ASelectionThePlanDoesNotAllowStartsNoProcess) {
    const BackupService service =
        serviceAnswering([](const QStringList&) { return InMemoryReply::answer(json::object()); });
    BackupCleanupPlan untrusted = backupPlan();
    untrusted.source = "fixture";
    const struct {
        const char* name;
        BackupCleanupPlan plan;
        QStringList selected;
    } cases[] = {
        {"empty selection", backupPlan(), {}},
        {"analysis only", backupPlan(), {QString(64, 'a'), QString(64, 'c')}},
        {"not listed", backupPlan(), {QString(64, 'e')}},
        {"other source", untrusted, {QString(64, 'a')}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(failureOf([&] { return service.executeCleanup(each.plan, each.selected); }),
                  "backup_cleanup_selection_changed: Выбранные объекты изменились. Выполните анализ заново.")
            << each.name;
    }
    // Revealing checks the id against the plan too, with the same code as a move but its own
    // message.
    BackupCandidate unlisted;
    unlisted.id = QString(64, 'e');
    EXPECT_EQ(failureOf([&] { return service.revealLocation(backupPlan(), unlisted); }),
              "backup_cleanup_selection_changed: Список резервных копий изменился. Выполните анализ заново.");
    // The same service handled the four moves and the reveal, so this covers all five refusals.
    EXPECT_EQ(bridge_->calls(), QList<QStringList>());
}

TEST_F(BackupServiceTest, TheMoveSendsTheIdsInSelectionOrderAndJournalsItsStatus) {
    const BackupService service = serviceAnswering([](const QStringList&) {
        return InMemoryReply::answer({{"protocol_version", 1},
                                      {"status", "partial"},
                                      {"moved", 1},
                                      {"skipped", 1},
                                      {"failed", 0},
                                      {"moved_bytes", 100},
                                      {"moved_size", "100 Б"}});
    });
    const QString a(64, 'a');
    const QString b(64, 'b');

    // The plan lists a before b, so passing b first shows that the ids follow the selection and
    // not the plan. A "partial" status is no error: the result is returned and journaled with it.
    const BackupCleanupResult result = blockingWait(service.executeCleanup(backupPlan(), {b, a}));

    EXPECT_EQ(bridge_->calls(), QList<QStringList>({{"execute-backup-cleanup", "--digest", QString(64, 'd'),
                                                     "--limit", "200", "--item-id", b, "--item-id", a}}));
    EXPECT_EQ(result.status, "partial");
    EXPECT_EQ(result.moved, 1);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.movedSize, "100 Б");
    EXPECT_EQ(journal(), QStringList({"backups:cleanup|partial|1 объектов · 100 Б"}));
}

TEST_F(BackupServiceTest, AMoveAnswerMustBeOfThisProtocolAndConfirmTheMove) {
    const struct {
        const char* name;
        json answer;
    } cases[] = {
        {"protocol 2", {{"protocol_version", 2}, {"status", "completed"}, {"moved", 1}}},
        {"no protocol", {{"status", "completed"}, {"moved", 1}}},
        {"no status", {{"protocol_version", 1}, {"moved", 1}}},
    };
    for (const auto& each : cases) {
        const BackupService service =
            serviceAnswering([&](const QStringList&) { return InMemoryReply::answer(each.answer); });
        EXPECT_EQ(failureOf([&] { return service.executeCleanup(backupPlan(), {QString(64, 'a')}); }),
                  "invalid_response: Системный модуль не подтвердил перенос в корзину.")
            << each.name;
    }
    // The size fields are optional, unlike protocol and status: without them the move still
    // succeeds and the size text falls back to "0 Б", even with one item moved.
    const BackupService withoutSize = serviceAnswering([](const QStringList&) {
        return InMemoryReply::answer({{"protocol_version", 1}, {"status", "completed"}, {"moved", 1}});
    });
    EXPECT_EQ(blockingWait(withoutSize.executeCleanup(backupPlan(), {QString(64, 'a')})).movedSize, "0 Б");
}

// Codes with a known text get it. An unknown code such as x_y is kept and repeated inside a
// general message, an error answer without a code becomes core_error, and a time-out becomes
// timeout.
TEST_F(BackupServiceTest, BridgeErrorsGetTheMessagesOfTheirCodes) {
    const struct {
        InMemoryReply reply;
        const char* failure;
    } cases[] = {
        {InMemoryReply::error("backup_location_changed"),
         "backup_location_changed: Резервная копия изменилась. Выполните анализ заново."},
        {InMemoryReply::error("backup_location_open_failed"),
         "backup_location_open_failed: Не удалось открыть расположение резервной копии."},
        {InMemoryReply::error("backup_cleanup_plan_changed"),
         "backup_cleanup_plan_changed: Список резервных копий изменился. Выполните анализ заново."},
        {InMemoryReply::error("x_y"), "x_y: Не удалось перенести резервные копии в корзину (x_y)."},
        {{2, {R"({"protocol_version":1,"status":"error"})"}},
         "core_error: Не удалось перенести резервные копии в корзину (core_error)."},
        {InMemoryReply{-1, {}, true}, "timeout: Системная операция не завершилась вовремя."},
    };
    // c is not recoverable in the plan, yet it may be revealed, since just moving needs that. Its
    // path differs from the plan's as well: the match is by id.
    BackupCandidate listed;
    listed.id = QString(64, 'c');
    listed.path = "/Users/a/VirtualBox VMs/win";
    for (const auto& each : cases) {
        const BackupService service = serviceAnswering([&](const QStringList&) { return each.reply; });
        EXPECT_EQ(failureOf([&] { return service.revealLocation(backupPlan(), listed); }), each.failure);
    }
    const BackupService service = serviceAnswering([](const QStringList&) {
        return InMemoryReply::answer({{"protocol_version", 1}, {"status", "completed"}});
    });
    blockingWait(service.revealLocation(backupPlan(), listed));
    // value(0) gives an empty list when no call was made, so the check fails instead of reading
    // out of range. The command carries the id but not the path.
    EXPECT_EQ(bridge_->calls().value(0), QStringList({"open-backup-location", "--digest", QString(64, 'd'),
                                                      "--id", listed.id, "--limit", "200"}));
    // The journal takes the path from the candidate passed in, not from the plan. The six failed
    // reveals before it wrote nothing.
    EXPECT_EQ(journal(), QStringList({"backups:reveal|completed|/Users/a/VirtualBox VMs/win"}));
}

TEST_F(BackupServiceTest, ASilentFirstBridgeGivesWayToTheSecond) {
    // Exit code 0 with empty output counts as no answer, so the next program is tried.
    const auto silent = [](const QStringList&) { return InMemoryReply{0, {""}}; };
    const auto plans = [](const QStringList&) {
        return InMemoryReply::answer(backupAnswer("validated", {backupItem('a')}));
    };
    const auto both = std::make_shared<TwoBackupBridges>(silent, plans);
    EXPECT_EQ(blockingWait(BackupService(journal_, both).buildCleanupPlan()).candidates.size(), 1);
    EXPECT_EQ(both->second_->calls().size(), 1);

    const auto none = std::make_shared<TwoBackupBridges>(silent, silent);
    try {
        blockingWait(BackupService(journal_, none).buildCleanupPlan());
        // Without this line the test would pass when nothing is thrown, because the checks sit in
        // the handler.
        ADD_FAILURE() << "no bridge answered";
    } catch (const CodedError& failure) {
        EXPECT_EQ(failure.code(), "bridge_missing");
        EXPECT_EQ(failure.message(), "Системный модуль Kalvor Ravirov не найден.");
    }
}

// The four limits are all different, so the recorded value tells which one a request used: 1 for
// the scan, 2 for the plan, 3 for the move, 4 for the reveal.
TEST_F(BackupServiceTest, ReadOnlyRunsAreStoppedAtTheirLimitAndChangingOnesLeftToFinish) {
    QList<ProcessRequest> requests;
    const BackupService service(journal_, std::make_shared<RecordingBridge>(requests),
                                {std::chrono::milliseconds(1), std::chrono::milliseconds(2),
                                 std::chrono::milliseconds(3), std::chrono::milliseconds(4)});
    BackupCandidate listed;
    // Must be a recoverable candidate of backupPlan(); otherwise the move would be refused before
    // a request could be recorded.
    listed.id = QString(64, 'a');
    // The returned text is ignored: each call times out, and failureOf() merely keeps that error
    // from ending the test.
    failureOf([&] { return service.scan(); });
    failureOf([&] { return service.buildCleanupPlan(); });
    failureOf([&] { return service.executeCleanup(backupPlan(), {listed.id}); });
    failureOf([&] { return service.revealLocation(backupPlan(), listed); });
    ASSERT_EQ(requests.size(), 4);
    QList<std::pair<qint64, bool>> limits;
    for (const ProcessRequest& request : requests)
        limits.append({request.timeout.count(), request.outliveTimeout});
    // The flag is true for the move and the reveal: running past the limit must not cut them off
    // halfway, whereas a scan or plan can simply be stopped.
    EXPECT_EQ(limits, (QList<std::pair<qint64, bool>>{{1, false}, {2, false}, {3, true}, {4, true}}));
}

}  // namespace
