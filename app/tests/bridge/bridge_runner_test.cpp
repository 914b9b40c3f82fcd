/*
 * Runs BridgeRunner against fake bridges, written as short Python scripts, and checks how its
 * three kinds of request choose a candidate and treat failure. A read-only request moves on after
 * a failure and ends without an answer when no candidate is left. A changing request ends with a
 * CodedError on an error answer or a time-out, and moves on only when a candidate gave nothing
 * usable. A streamed request hands progress lines to a callback, returns the last result and can
 * be cancelled by a token. The fakes record their arguments and process ids, which show who ran
 * and who is gone.
 */
#include "bridge/bridge_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "bridge/cleanup_failures.h"
#include "domain/journal/journal_recorder.h"
#include "domain/storage/large_file_scan.h"
#include "fake_bridge.h"
#include "platform/cancellation_token.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

const QStringList someRequest{"execute-cleanup", "--rule", "user_temp"};

// Short limits, so no test waits for the real ones, yet long enough for a
// fake bridge to start on a busy machine. Tests of a time-out shorten one.
BridgeTimeLimits quickLimits() {
    BridgeTimeLimits limits;
    limits.readOnly = 5s;
    limits.changing = 5s;
    limits.streamTotal = 20s;
    limits.streamSilence = 5s;
    // The grace is the time between the polite stop and the kill. It is kept far below the other
    // limits, so a fake that ignores the stop adds only about 0.3 s to its test.
    limits.stopGrace = 300ms;
    return limits;
}

class BridgeRunnerTest : public BridgeClientTest {
  protected:
    // The runner records into the fixture's journal, so journal() shows afterwards what its
    // requests left there.
    BridgeRunner runner(BridgeCandidates candidates, BridgeTimeLimits limits = quickLimits()) const {
        return BridgeRunner(journalRecorder(journal_), processBridgeTransport(std::move(candidates)), limits);
    }

    // The code and message of the changing runner's failure.
    std::pair<QString, QString> changingFailure(const BridgeRunner& bridge,
                                                ChangingBridgeRequest request = {}) {
        try {
            blockingWait(bridge.runChanging(someRequest, request));
        } catch (const CodedError& error) {
            return {error.code(), error.message()};
        }
        // A request that does not throw is reported here, and the empty pair then fails the
        // caller's comparison as well.
        ADD_FAILURE() << "no CodedError";
        return {};
    }
};

TEST(BridgeCandidates, LookBesideTheExecutableAndInADeveloperBuildOnlyWithTestHooks) {
    const QString name = QStringLiteral("/kalvor_ravirov_core_bridge");
    // This is a test build: the developer location comes first.
    EXPECT_EQ(bridgeCandidates(), (QStringList{QDir::currentPath() + "/target/debug" + name,
                                               QCoreApplication::applicationDirPath() + name}));
}

TEST_F(BridgeRunnerTest, TheDeveloperBuildIsPreferredAndNoFileMeansNoAnswer) {
    QTemporaryDir workingDirectory;
    const QString previous = QDir::currentPath();
    // The developer location is built from the current directory, so the test moves into an empty
    // folder where it alone decides whether target/debug holds a bridge.
    ASSERT_TRUE(QDir::setCurrent(workingDirectory.path()));
    const FakeBridge developerBuild(R"(emit({"protocol_version": 1, "status": "ok", "from": "target"}))");
    QDir().mkpath("target/debug");
    QFile::copy(developerBuild.path(), "target/debug/kalvor_ravirov_core_bridge");

    // The real lookup is passed here instead of a fixed list of paths, so it has to find the
    // copied file by itself.
    const std::optional<nlohmann::json> answer =
        blockingWait(runner(bridgeCandidates).runReadOnly(someRequest));
    QFile::remove("target/debug/kalvor_ravirov_core_bridge");
    // With the copy removed the same lookup must come up empty. This holds only while no bridge
    // lies beside the test executable, which is the other location.
    const std::optional<nlohmann::json> none =
        blockingWait(runner(bridgeCandidates).runReadOnly(someRequest));
    // The directory is restored before the first ASSERT, since a failing ASSERT returns at once
    // and would leave later tests in a temporary folder that is then deleted.
    QDir::setCurrent(previous);

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->at("from"), "target");
    // The copy writes to the log of the fake it was copied from, so one recorded call proves that
    // the first request ran it and the second did not.
    EXPECT_EQ(developerBuild.calls(), QList<QStringList>{someRequest});
    EXPECT_EQ(none, std::nullopt);
}

// A read-only request changes nothing, so asking another candidate is harmless whatever went wrong
// with the one before. Each round puts a path that cannot be started first, then the failing fake,
// then the one that answers.
TEST_F(BridgeRunnerTest, ReadOnlyRequestsMoveOnToTheNextCandidateAfterAnyFailure) {
    const FakeBridge answering(R"(emit({"protocol_version": 1, "status": "ok", "home": HOME}))");
    const struct {
        const char* name;
        QString body;
    } failures[] = {
        {"error answer", "fail('plan_changed')"},
        {"not JSON", "print('plan: none')"},
        {"not an object", "emit([1, 2])"},
        {"exit status 1 with an object", "emit({'protocol_version': 1, 'status': 'ok'}); sys.exit(1)"},
        {"undecodable standard output",
         "sys.stdout.buffer.write(b'{\"protocol_version\": 1, \"status\": \"ok\", \"x\": \"\\xff\"}')"},
        {"undecodable standard error", "sys.stderr.buffer.write(b'\\xff'); emit({'protocol_version': 1})"},
        {"too slow", "time.sleep(30)"},
    };
    BridgeTimeLimits limits = quickLimits();
    // Only the "too slow" script, which sleeps for 30 s, runs into this limit. The other scripts
    // must start and answer within the same 3 s, so a much smaller value would make them time out
    // on a busy machine.
    limits.readOnly = 3s;
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const FakeBridge failing(failure.body);
        const std::optional<nlohmann::json> answer = blockingWait(
            runner(candidatesOf({"/nonexistent/bridge", failing.path(), answering.path()}), limits)
                .runReadOnly(someRequest));
        ASSERT_TRUE(answer);
        // The environment reaches the bridge unchanged.
        EXPECT_EQ(answer->at("home"), home_.path().toStdString());
        // Exactly one call means that the failing candidate was tried and not asked a second time.
        EXPECT_EQ(failing.calls(), QList<QStringList>{someRequest});
    }
    // One call for each of the seven failures: the last candidate was reached in every round and
    // never asked twice.
    EXPECT_EQ(answering.calls().size(), std::size(failures));
}

// An error answer to a changing request is final. The code is passed on as the bridge wrote it and
// the message is looked up from it, while a second candidate stands ready only to prove that it is
// not asked. Codes are compared by case: plan_changed has its own message, but Plan_Changed gets
// the general one with the code in brackets. Without a code, or when a "completed" answer comes
// with exit status 3, the code becomes core_error.
TEST_F(BridgeRunnerTest, ChangingRequestsTurnErrorAnswersIntoMessages) {
    const FakeBridge second(R"(emit({"protocol_version": 1, "status": "completed"}))");
    const struct {
        QString body;
        QString code;
        QString message;
    } cases[] = {
        {"fail('plan_changed')", "plan_changed",
         "Состав файлов изменился после сканирования. Выполните сканирование ещё раз."},
        {"fail('Plan_Changed')", "Plan_Changed", "Ядро не смогло выполнить очистку (Plan_Changed)."},
        {"fail('disk_on_fire')", "disk_on_fire", "Ядро не смогло выполнить очистку (disk_on_fire)."},
        {"fail()", "core_error", "Ядро не смогло выполнить очистку (core_error)."},
        // An error status is an error even with exit status 0.
        {"emit({'protocol_version': 1, 'status': 'error', 'code': 'browser_busy'})", "browser_busy",
         "Браузер ещё работает. Закройте его и повторите очистку."},
        {"emit({'protocol_version': 1, 'status': 'completed'}); sys.exit(3)", "core_error",
         "Ядро не смогло выполнить очистку (core_error)."},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.body.toStdString());
        const FakeBridge first(failure.body);
        EXPECT_EQ(changingFailure(runner(candidatesOf({first.path(), second.path()}))),
                  std::make_pair(failure.code, failure.message));
    }
    // Checked once after the loop, so a single call in any of the cases would show up here.
    EXPECT_TRUE(second.calls().isEmpty());
    // A failed changing request leaves no journal line.
    EXPECT_TRUE(journal().isEmpty());
}

// Only a candidate that said nothing understandable is passed over: blank or missing output,
// broken JSON, an error whose code is a number instead of text, or death by a signal. The
// difference from an error answer matters, because that one must end the request.
TEST_F(BridgeRunnerTest, ChangingRequestsSkipCandidatesWithoutAUsableAnswer) {
    const FakeBridge second(R"(emit({"protocol_version": 1, "status": "partial", "moved": 2}))");
    const QString unusable[] = {
        "print('   ')",
        "pass",
        "print('{broken')",
        "emit({'protocol_version': 1, 'status': 'error', 'code': 7}); sys.exit(2)",
        "os.kill(os.getpid(), signal.SIGKILL)",
    };
    for (const QString& body : unusable) {
        SCOPED_TRACE(body.toStdString());
        const FakeBridge first(body);
        const nlohmann::json answer =
            blockingWait(runner(candidatesOf({first.path(), second.path()})).runChanging(someRequest, {}));
        // The "partial" status comes back as an ordinary answer; it is not turned into a
        // CodedError.
        EXPECT_EQ(answer.at("status"), "partial");
        EXPECT_EQ(first.calls().size(), 1);
    }
    // When the list runs out without any usable answer, a changing request throws bridge_missing,
    // whereas a read-only one returns nothing.
    EXPECT_EQ(changingFailure(runner(candidatesOf({"/nonexistent/bridge"}))),
              std::make_pair(QString("bridge_missing"),
                             QString("Рабочее ядро Kalvor Ravirov не найдено. Переустановите приложение.")));
}

// A time-out also ends a changing request for good, as the bridge may already have moved or
// deleted files. Unlike an error answer it leaves a journal line, made of the request's source,
// the word timeout and the message shown to the person.
TEST_F(BridgeRunnerTest, AChangingRequestThatTimesOutIsStoppedAndRecorded) {
    // The bridge finishes its current step when asked to stop, as the real one does.
    const FakeBridge slow(R"(
def stop(number, frame):
    open(os.path.join(os.path.dirname(LOG), "stopped"), "w").close()
    sys.exit(1)
signal.signal(signal.SIGTERM, stop)
time.sleep(30))");
    const FakeBridge second(R"(emit({"protocol_version": 1, "status": "completed"}))");
    BridgeTimeLimits limits = quickLimits();
    // Two requests run one after the other, each ending about 3 s after its start. Had both waited
    // out the grace as well, they would need 2 × (3 + 5) = 16 s, which is over the bound of 14 s
    // checked below.
    limits.changing = 3s;
    limits.stopGrace = 5s;
    const BridgeRunner bridge = runner(candidatesOf({slow.path(), second.path()}), limits);

    QElapsedTimer clock;
    clock.start();
    // The flag after the source chooses the wording: with true the message says that moved files
    // can be restored from the Trash, with false that some files may already be deleted.
    EXPECT_EQ(changingFailure(bridge, {"cleanup:user_temp", true}),
              std::make_pair(QString("timeout"), QString("Очистка не завершилась вовремя. Уже перемещённые "
                                                         "файлы можно восстановить из Корзины.")));
    EXPECT_EQ(
        changingFailure(bridge, {"cleanup:user_temp", false}),
        std::make_pair(QString("timeout"),
                       QString("Очистка не завершилась вовремя. Часть файлов могла быть уже удалена.")));
    // Both ended when asked, long before the grace ran out.
    EXPECT_LT(clock.elapsed(), 14000);
    EXPECT_TRUE(QFile::exists(slow.folder() + "/stopped"));
    // Both requests started a process of their own, so all recorded ids are checked.
    for (qint64 pid : slow.pids()) EXPECT_TRUE(processGone(pid));
    EXPECT_TRUE(second.calls().isEmpty());
    EXPECT_EQ(journal(),
              (QStringList{"cleanup:user_temp|timeout|Очистка не завершилась вовремя. Уже перемещённые "
                           "файлы можно восстановить из Корзины.",
                           "cleanup:user_temp|timeout|Очистка не завершилась вовремя. Часть файлов могла "
                           "быть уже удалена."}));
}

// SIGTERM is ignored here, so only the kill after the 300 ms grace from quickLimits() can end the
// script before its sleep of 30 s is over.
TEST_F(BridgeRunnerTest, AChangingRequestThatIgnoresTheStopIsKilled) {
    const FakeBridge stubborn("signal.signal(signal.SIGTERM, signal.SIG_IGN)\ntime.sleep(30)");
    BridgeTimeLimits limits = quickLimits();
    limits.changing = 3s;
    EXPECT_EQ(changingFailure(runner(candidatesOf({stubborn.path()}), limits)).first, QString("timeout"));
    // An ASSERT is used because first() on an empty list would be invalid.
    ASSERT_EQ(stubborn.pids().size(), 1);
    EXPECT_TRUE(processGone(stubborn.pids().first()));
}

// Several codes may share one message: selection_changed reads the same as plan_changed, and both
// digest codes read the same. The messages for plan_changed and browser_busy are checked through
// the runner in the changing-request test.
TEST(CleanupExecutionMessages, CoverEveryKnownBridgeCode) {
    const std::pair<const char*, const char*> table[] = {
        {"selection_changed", "Состав файлов изменился после сканирования. Выполните сканирование ещё раз."},
        {"terminal_profiles_selection_empty",
         "Выберите хотя бы одного пользователя или профиль терминального сервера."},
        {"invalid_digest", "Не удалось подтвердить целостность плана очистки."},
        {"missing_digest", "Не удалось подтвердить целостность плана очистки."},
        {"unknown_rule", "Правило очистки не прошло проверку безопасности."},
        {"rule_mismatch", "Правило очистки не прошло проверку безопасности."},
        {"trash_cleanup_failed", "Не удалось очистить Корзину. Проверьте права доступа и повторите попытку."},
        {"browser_changed", "Список работающих браузеров изменился. Проверьте его ещё раз."},
        {"browser_close_failed", "Не удалось закрыть браузер. Сохраните работу и закройте его вручную."},
        {"browser_force_close_failed",
         "Не удалось принудительно завершить браузер. Закройте его через Мониторинг "
         "системы и повторите очистку."},
        {"", "Ядро не смогло выполнить очистку ()."},
    };
    for (const auto& [code, message] : table)
        EXPECT_EQ(executionErrorMessage(code), QString(message)) << code;
}

// --- the streamed runner ---

const QStringList scanRequest{"cleanup-plan-progress", "--rule", "downloads_large_files"};

// A stream with cases that are easy to break. The entry counts 0, 10.9 and 21.8 must arrive as 0,
// 10 and 21, because fractions are cut off and not rounded. The array line is neither progress nor
// a result and is passed over. Of the two results the later one counts, and a progress line after
// them is still reported.
const char* const progressThenResult = R"(
for index in range(3):
    emit({"protocol_version": 1, "status": "progress", "source": "core", "current_root": "/r%d" % index,
          "root_index": index, "roots_total": 3, "entries_scanned": 10.9 * index})
print("")
print("[1, 2]")
emit({"protocol_version": 1, "status": "ok", "items": [], "which": "first"})
emit({"protocol_version": 1, "status": "ok", "items": [], "which": "last"})
emit({"protocol_version": 1, "status": "progress", "current_root": "/after"}))";

// Adds a cancellation token and a list of received progress to the runner fixture. Both last for
// the whole test, so progress adds up over several scans and a cancelled token stays cancelled for
// the next one.
class StreamedRunnerTest : public BridgeRunnerTest {
  protected:
    // The callback stores the parsed progress in the fixture. That is safe only because
    // blockingWait() returns after the stream has ended, while the fixture still exists.
    std::optional<nlohmann::json> scan(const BridgeRunner& bridge) {
        return blockingWait(bridge.runStreamed(
            scanRequest,
            [this](const nlohmann::json& line) { progress_.append(LargeFileScanProgress::fromJson(line)); },
            token_));
    }

    std::shared_ptr<CancellationToken> token_ = std::make_shared<CancellationToken>();
    QList<LargeFileScanProgress> progress_;
};

TEST_F(StreamedRunnerTest, ReportsEveryProgressLineAndReturnsTheLastResult) {
    const FakeBridge bridge(progressThenResult);
    const std::optional<nlohmann::json> result = scan(runner(candidatesOf({bridge.path()})));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->at("which"), "last");
    // The last entry has zeros because that line carries only a root; missing numbers are read as
    // 0.
    EXPECT_EQ(progress_, (QList<LargeFileScanProgress>{
                             {"/r0", 0, 3, 0}, {"/r1", 1, 3, 10}, {"/r2", 2, 3, 21}, {"/after", 0, 0, 0}}));
    EXPECT_EQ(bridge.calls(), QList<QStringList>{scanRequest});
}

// A streamed request also falls back to the next candidate. The silent script pauses for 0.5 s
// between two lines and then for 30 s, so it fails only if silence is measured from the latest
// line. A result followed by an error exit does not count, and neither does a stream that ends
// without a result.
TEST_F(StreamedRunnerTest, ACandidateThatFailsGivesWayToTheNext) {
    const FakeBridge answering(progressThenResult);
    const struct {
        const char* name;
        QString body;
    } failures[] = {
        {"silent past the line limit",
         "emit({'protocol_version': 1, 'status': 'progress'})\ntime.sleep(0.5)\n"
         "emit({'protocol_version': 1, 'status': 'progress'})\ntime.sleep(30)"},
        {"a line that is not JSON", "print('progress 10%')\ntime.sleep(30)"},
        {"an error exit after a result",
         "emit({'protocol_version': 1, 'status': 'ok'})\nfail('plan_changed')"},
        {"no result at all", "emit({'protocol_version': 1, 'status': 'progress'})"},
    };
    // Longer than the one pause of the silent bridge, far below its sleep.
    BridgeTimeLimits limits = quickLimits();
    limits.streamSilence = 3s;
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const FakeBridge failing(failure.body);
        const std::optional<nlohmann::json> result =
            scan(runner(candidatesOf({failing.path(), answering.path()}), limits));
        ASSERT_TRUE(result);
        // Only the second candidate sends a "which" field, so this value also proves that no
        // partial result of the failing one was returned.
        EXPECT_EQ(result->at("which"), "last");
        ASSERT_EQ(failing.pids().size(), 1);
        // Three of the cases could have left a live process behind if the runner had gone on
        // without stopping it, since two scripts sleep for 30 s; here the process must be gone.
        EXPECT_TRUE(processGone(failing.pids().first()));
    }
}

TEST_F(StreamedRunnerTest, AScanThatKeepsTalkingPastTheTotalLimitIsStopped) {
    const FakeBridge endless(R"(
while True:
    emit({"protocol_version": 1, "status": "progress"})
    time.sleep(0.05))");
    BridgeTimeLimits limits = quickLimits();
    limits.streamTotal = 2s;
    // Lines come about every 50 ms, so silence can't end this scan. The 10 s also lie above the 9
    // s allowed below, which leaves the total of 2 s as the only limit that passes the test.
    limits.streamSilence = 10s;
    QElapsedTimer clock;
    clock.start();
    // Reaching the limit is treated as a failed candidate, so with no other one left the scan ends
    // without a result and does not throw.
    EXPECT_EQ(scan(runner(candidatesOf({endless.path()}), limits)), std::nullopt);
    // Stopped by the total limit: the silence limit was never reached.
    EXPECT_LT(clock.elapsed(), 9000);
    for (qint64 pid : endless.pids()) EXPECT_TRUE(processGone(pid));
}

TEST_F(StreamedRunnerTest, CancellingStopsTheBridgeAndFailsTheScan) {
    // Ignores the polite request, so only the kill after the grace ends it.
    const FakeBridge stubborn(R"(
signal.signal(signal.SIGTERM, signal.SIG_IGN)
emit({"protocol_version": 1, "status": "progress", "entries_scanned": 5})
time.sleep(30))");
    const FakeBridge second(progressThenResult);
    const BridgeRunner bridge = runner(candidatesOf({stubborn.path(), second.path()}));

    QElapsedTimer clock;
    clock.start();
    // The cancellation comes from inside the progress callback, while the runner is still reading
    // the stream.
    const auto cancelOnFirstProgress = [this](const nlohmann::json&) { token_->cancel(); };
    EXPECT_THROW(blockingWait(bridge.runStreamed(scanRequest, cancelOnFirstProgress, token_)),
                 OperationCancelled);
    // Well before the five seconds of silence the runner would otherwise wait.
    EXPECT_LT(clock.elapsed(), 4000);
    ASSERT_EQ(stubborn.pids().size(), 1);
    EXPECT_TRUE(processGone(stubborn.pids().first()));
    // Cancelling is not a candidate failure: the scan ends with OperationCancelled and the next
    // bridge is not tried.
    EXPECT_TRUE(second.calls().isEmpty());

    // A token cancelled beforehand starts nothing.
    EXPECT_THROW(scan(bridge), OperationCancelled);
    // scan() used the token cancelled above, so the count stays at the one call from the first
    // request.
    EXPECT_EQ(stubborn.calls().size(), 1);
}

}  // namespace
