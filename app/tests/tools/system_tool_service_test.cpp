#include "domain/tools/system_tool_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "bridge/coded_error.h"
#include "bridge_client_test.h"
#include "domain/tools/system_tool_output.h"
#include "fake_bridge.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

// The answer echoes the requested command, so one script serves whichever tool a test asks for.
const char* const kPlanAnswer =
    R"(emit({"protocol_version": 1, "status": "validated", "source": "allowlisted_core", "code": "dry_run_only",
 "command": option("--command"), "requires_elevation": False,
 "plan": {"title": "Чтение SMART", "steps": ["Шаг 1"], "changes_system": False, "recovery": "Не нужно"}}))";

// A stand-in for the elevated helper: keeps its standard input and token,
// then runs BODY (python) that answers.
class HelperStandIn {
  public:
    // The script reads standard input to its end, so it answers only after the service has closed
    // that side. The folder is written as a JSON string, which quotes the path for Python as well.
    // arg() applies to the prologue only, so a percent sign in BODY stays as it is. Latin-1
    // decoding accepts every byte, so logging cannot fail on odd input.
    explicit HelperStandIn(const QString& body) {
        const QString script =
            QStringLiteral(
                "#!/usr/bin/python3\nimport json, os, signal, sys, time\nFOLDER = %1\n"
                "data = sys.stdin.buffer.read()\n"
                "with open(os.path.join(FOLDER, 'requests.jsonl'), 'ab') as log:\n"
                "    log.write(json.dumps({'input': data.decode('latin-1'), "
                "'token': os.environ.get('KALVOR_HELPER_SESSION_TOKEN')}).encode() + b'\\n')\n")
                .arg(QString::fromStdString(nlohmann::json(folder_.path().toStdString()).dump())) +
            body + '\n';
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(script.toUtf8());
        // Closed before the test runs it, so that the whole script is on disk; the owner's execute
        // bit then lets it be started as a program.
        file.close();
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return folder_.path() + QStringLiteral("/kalvor_ravirov_elevated_helper"); }
    QString marker(const QString& name) const { return folder_.path() + '/' + name; }

    // Each request: its raw standard input and the token of its environment.
    QList<std::pair<QByteArray, QString>> requests() const {
        QList<std::pair<QByteArray, QString>> found;
        QFile file(folder_.path() + QStringLiteral("/requests.jsonl"));
        // The log appears with the first request, so a missing file means that the helper was
        // never run.
        if (!file.open(QIODevice::ReadOnly)) return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Every record ends with a line break, so the split leaves an empty last piece that is
            // not JSON.
            if (line.isEmpty()) continue;
            const nlohmann::json entry = nlohmann::json::parse(line.toStdString());
            found.append({QByteArray::fromStdString(entry.at("input").get<std::string>()),
                          QString::fromStdString(entry.at("token").get<std::string>())});
        }
        return found;
    }

  private:
    QTemporaryDir folder_;
};

const char* const kHelperAnswer =
    R"(print(json.dumps({"protocol_version": 1, "status": "validated", "request_id": "x", "code": "ok",
 "requires_elevation": True,
 "plan": {"title": "План помощника", "steps": ["a", "b"], "changes_system": False, "recovery": "r"}}))
)";

class SystemToolServiceTest : public BridgeClientTest {
  protected:
    // Builds a service that writes to the fixture's journal. The path lists are captured by value
    // because the service asks for them through functions, after this call has returned.
    SystemToolService service(QStringList bridges, QStringList helpers, SystemToolLimits limits = {}) {
        return SystemToolService(
            journal_, SystemToolLocations{[bridges] { return bridges; }, [helpers] { return helpers; }},
            limits);
    }

    // The message the call failed with; "" when it succeeded.
    template <typename Call>
    QString failureOf(Call call) {
        // CALL is invoked inside the try block, so an error thrown before a task even exists is
        // caught too. Exceptions of other types pass through and fail the test.
        try {
            blockingWait(call());
        } catch (const CodedError& error) {
            return error.message();
        }
        return {};
    }
};

TEST_F(SystemToolServiceTest, WithoutABridgeTheRealHelperGivesTheSmartPlan) {
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/kalvor_ravirov_elevated_helper");
    // The real helper program has to lie beside the test program; without it this test stops here.
    ASSERT_TRUE(QFile::exists(helper));
    const SystemToolService tools = service({"/nonexistent/kalvor_ravirov_core_bridge"}, {helper, helper});
    const SystemToolPlan plan = blockingWait(tools.requestPlan("read_smart"));
    EXPECT_EQ(plan.command, "read_smart");
    EXPECT_EQ(plan.source, "helper");
    EXPECT_FALSE(plan.requiresElevation);
    EXPECT_FALSE(plan.title.isEmpty());
    EXPECT_FALSE(plan.steps.isEmpty());
    // The helper is listed twice and the bridge path does not exist, yet the journal holds one
    // line, for the plan that was obtained.
    EXPECT_EQ(journal(), QStringList{"system_tool:read_smart|validated|dry-run helper plan"});
}

TEST_F(SystemToolServiceTest, TheHelperGetsAFreshTokenOnStandardInputAndInItsEnvironment) {
    HelperStandIn helper(kHelperAnswer);
    const SystemToolService tools = service({}, {helper.path()});
    const SystemToolPlan first = blockingWait(tools.requestPlan("time_machine_status"));
    blockingWait(tools.requestPlan("time_machine_status"));
    EXPECT_EQ(first.source, "helper");
    EXPECT_TRUE(first.requiresElevation);
    EXPECT_EQ(first.steps, (QStringList{"a", "b"}));

    const auto requests = helper.requests();
    ASSERT_EQ(requests.size(), 2);
    // Anchored at both ends, so the request must have exactly these keys in this order, with no
    // spaces and nothing after them. The id is 32 hexadecimal digits, or 16 bytes, and the token
    // 64, or 32 bytes.
    const QRegularExpression exact(QStringLiteral(
        R"re(^\{"protocol_version":1,"request_id":"([0-9a-f]{32})","issued_at_unix":\d+,)re"
        R"re("session_token":"([0-9a-f]{64})","command":"time_machine_status","dry_run":true\}$)re"));
    QStringList tokens;
    QStringList ids;
    for (const auto& [input, environmentToken] : requests) {
        const QRegularExpressionMatch match = exact.match(QString::fromUtf8(input));
        ASSERT_TRUE(match.hasMatch()) << input.toStdString();
        // The token in the request must equal the one in the environment of the same process.
        EXPECT_EQ(match.captured(2), environmentToken);
        ids.append(match.captured(1));
        tokens.append(match.captured(2));
    }
    // Two requests for the same tool must share neither token nor id, so neither may be cached
    // between calls.
    EXPECT_NE(tokens.at(0), tokens.at(1));
    EXPECT_NE(ids.at(0), ids.at(1));
    // Neither the token nor the request reaches the journal.
    for (const QString& line : journal())
        EXPECT_FALSE(line.contains(tokens.at(0)) || line.contains(ids.at(0)));
}

// A program at PATH made of the shell script TEXT; a shell starts at once even
// on a loaded machine, which keeps the time limit of the test short.
void writeShellProgram(const QString& path, const QByteArray& text) {
    QFile file(path);
    // ASSERT_TRUE leaves only this function; the calling test goes on after a failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + text);
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SystemToolServiceTest, ASleepingHelperIsStoppedAtItsLimitAndTheNextOneAnswers) {
    QTemporaryDir folder;
    const QString sleeper = folder.path() + "/sleeping/kalvor_ravirov_elevated_helper";
    const QString answering = folder.path() + "/answering/kalvor_ravirov_elevated_helper";
    const QString marker = folder.path() + "/terminated";
    QDir(folder.path()).mkpath("sleeping");
    QDir(folder.path()).mkpath("answering");
    // The sleep runs in the background because a shell handles a trap only after its foreground
    // command ends, while wait is interrupted at once. The marker file is thus written on TERM; a
    // helper ended by KILL could not write it.
    writeShellProgram(
        sleeper, "trap 'touch " + marker.toUtf8() + "; exit 0' TERM\ncat >/dev/null\nsleep 30 &\nwait\n");
    writeShellProgram(answering,
                      "cat >/dev/null\nprintf '%s\\n' "
                      "'{\"protocol_version\":1,\"status\":\"validated\",\"request_id\":\"x\","
                      "\"code\":\"ok\",\"requires_elevation\":false,\"plan\":{\"title\":\"P\",\"steps\":[],"
                      "\"changes_system\":false,\"recovery\":\"r\"}}'\n");
    SystemToolLimits limits;
    // The first helper sleeps for 30 seconds, far beyond this limit of one second. The grace of
    // two seconds leaves its trap time to write the marker before it is stopped by force.
    limits.helperPlan = 1s;
    limits.stopGrace = 2s;
    const SystemToolService tools = service({}, {sleeper, answering}, limits);
    const SystemToolPlan plan = blockingWait(tools.requestPlan("read_smart"));
    EXPECT_EQ(plan.title, "P");
    EXPECT_TRUE(QFile::exists(marker));
}

// The helper would give a valid plan if asked, so its empty request list shows that the refusal is
// final. Both refusal codes must lead to the same message, for a plan and for a run alike.
TEST_F(SystemToolServiceTest, ACoreRefusalOfAnUnknownToolStopsBeforeTheHelper) {
    HelperStandIn helper(kHelperAnswer);
    for (const char* code : {"system_tool_not_allowlisted", "command_not_allowlisted"}) {
        FakeBridge bridge(QStringLiteral("fail(\"%1\")").arg(code));
        const SystemToolService tools = service({bridge.path()}, {helper.path()});
        EXPECT_EQ(failureOf([&] { return tools.requestPlan("format_disk"); }),
                  "Этот системный инструмент не поддерживается текущей версией.")
            << code;
        EXPECT_EQ(failureOf([&] {
                      return tools.executePlan({"format_disk", "t", {}, false, false, "core"});
                  }),
                  "Этот системный инструмент не поддерживается текущей версией.")
            << code;
    }
    EXPECT_TRUE(helper.requests().isEmpty());
}

TEST_F(SystemToolServiceTest, TheCorePlanComesFirstAndIsJournaled) {
    HelperStandIn helper(kHelperAnswer);
    FakeBridge bridge(kPlanAnswer);
    const SystemToolService tools = service({bridge.path(), bridge.path()}, {helper.path()});
    const SystemToolPlan plan = blockingWait(tools.requestPlan("read_smart"));
    EXPECT_EQ(plan,
              (SystemToolPlan{"read_smart", "Чтение SMART", {"Шаг 1"}, false, false, "allowlisted_core"}));
    // The same path twice is asked once.
    EXPECT_EQ(bridge.calls().size(), 1);
    EXPECT_TRUE(helper.requests().isEmpty());
    // The journal gets a readable sentence here, not the code dry_run_only from the answer.
    EXPECT_EQ(journal(), QStringList{"system_tool:read_smart|validated|Локальный план без запуска команды"});
}

TEST_F(SystemToolServiceTest, NoPlanFromEitherSourceIsJournaledAsUnavailable) {
    // This helper records its request and then exits with code 2 without printing a plan.
    HelperStandIn rejecting(QStringLiteral("sys.exit(2)"));
    const SystemToolService tools = service({}, {rejecting.path()});
    EXPECT_EQ(failureOf([&] { return tools.requestPlan("read_smart"); }),
              "Не удалось получить подтверждённый план от системного модуля.");
    EXPECT_EQ(journal(),
              QStringList{"system_tool:read_smart|unavailable|Рабочий системный модуль недоступен"});
}

// The exit code defaults to 3010, with which the run counts as completed but needs a restart, and
// the journal line says both. The output "[]" has to come through unchanged as summary and as
// details.
TEST_F(SystemToolServiceTest, ARunIsReadAndJournaledWithItsState) {
    FakeBridge bridge(QStringLiteral(
        R"(emit({"protocol_version": 1, "status": "completed", "source": "core", "command": option("--command"),
 "title": "SMART", "success": True, "exit_code": int(os.environ.get("EXIT", "3010")), "output": "[]"}))"));
    const SystemToolService tools = service({bridge.path()}, {});
    const SystemToolExecutionResult result =
        blockingWait(tools.executePlan({"read_smart", "SMART", {}, false, false, "core"}));
    EXPECT_EQ(result.summary, "[]");
    EXPECT_EQ(result.technicalDetails, "[]");
    EXPECT_TRUE(result.requiresRestart());
    EXPECT_EQ(journal(),
              QStringList{"system_tool:read_smart|completed|SMART · завершено, нужна перезагрузка · код "
                          "завершения: 3010"});
}

TEST_F(SystemToolServiceTest, ABridgeOutlivingItsLimitIsGoneAfterTheCall) {
    FakeBridge bridge(QStringLiteral("time.sleep(30)"));
    SystemToolLimits limits;
    // The bridge sleeps for 30 seconds, so the limit of 500 ms is what ends the run; a further 300
    // ms is allowed for stopping it.
    limits.run = 500ms;
    limits.stopGrace = 300ms;
    const SystemToolService tools = service({bridge.path()}, {}, limits);
    EXPECT_EQ(failureOf([&] {
                  return tools.executePlan({"read_smart", "SMART", {}, false, false, "core"});
              }),
              "Проверка не завершилась за отведённое время.");
    // The call returns only once the bridge has been stopped and reaped.
    EXPECT_EQ(HeldChildProcess::count(), 0);
    for (const qint64 pid : bridge.pids()) EXPECT_TRUE(processGone(pid));
    // A run that timed out leaves no journal line, unlike the completed run above.
    EXPECT_TRUE(journal().isEmpty());
}

// A plan that nobody could give is journaled as unavailable, whereas a run that never found a
// bridge must leave the journal empty.
TEST_F(SystemToolServiceTest, WithoutAnyBridgeTheRunFailsUnjournaled) {
    const SystemToolService tools = service({"/nonexistent/a", "/nonexistent/b"}, {});
    EXPECT_EQ(failureOf([&] {
                  return tools.executePlan({"read_smart", "SMART", {}, false, false, "core"});
              }),
              "Рабочее ядро Kalvor Ravirov не найдено. Переустановите приложение.");
    EXPECT_TRUE(journal().isEmpty());
}

TEST(SystemToolOutput, TechnicalDetailsDropProgressAndRefuseBrokenEncodings) {
    using system_tool_output::safeWindowsTechnicalDetails;
    // One control character is enough to replace the whole text, including its readable parts,
    // with the notice.
    EXPECT_EQ(
        safeWindowsTechnicalDetails(QStringLiteral("abc\u0007def")),
        "Подробный вывод Windows получен в неподдерживаемой кодировке. Используйте код завершения и понятный "
        "результат проверки выше.");
    // Progress lines are recognised in English and in Russian, with or without a space before the
    // percent sign. Nothing else is left here, so the text says so.
    EXPECT_EQ(safeWindowsTechnicalDetails("Verification 10% complete.\nПроверка 100 % завершена"),
              "Подробный журнал содержит только уже показанные значения прогресса.");
    // Runs of spaces shrink to one, the ends are trimmed, and four line breaks become two, which
    // keeps a single blank line between paragraphs.
    EXPECT_EQ(safeWindowsTechnicalDetails("  a   b \n\n\n\n c  "), "a b\n\nc");
    // Blank input stays empty and does not get the notice about progress values.
    EXPECT_EQ(safeWindowsTechnicalDetails("   "), "");
}

TEST(SystemToolOutput, TheStateWordFollowsTheResult) {
    SystemToolExecutionResult result{"read_smart", "T", true,   false, WindowsImageHealth::Unknown, 0,
                                     "",           "",  "core", false};
    EXPECT_EQ(result.auditSummary(), "T · завершено · код завершения: 0");
    // With success set, 1641 is reported as completed with a restart needed, as 3010 is above.
    result.exitCode = 1641;
    EXPECT_EQ(result.auditSummary(), "T · завершено, нужна перезагрузка · код завершения: 1641");
    // Failure takes precedence: the same exit code no longer mentions a restart.
    result.success = false;
    EXPECT_EQ(result.auditSummary(), "T · не завершено · код завершения: 1641");
    // The cancellation is found in the message whatever its letter case, since the code "x" says
    // nothing about it. With neither a known code nor such a message, the fallback is returned.
    EXPECT_EQ(SystemToolService::coreErrorMessage("x", "User CANCELLED it", "fallback"),
              "Операция отменена в окне контроля учётных записей Windows.");
    EXPECT_EQ(SystemToolService::coreErrorMessage("other", "", "fallback"), "fallback");
}

}  // namespace
