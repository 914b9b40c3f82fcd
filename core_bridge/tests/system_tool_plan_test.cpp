/*
 * Sends system-tool-plan requests through bridge::answer_command and checks what comes back, as
 * one raw JSON line or as parsed fields. Both tests use one helper that puts the command name
 * before the given arguments and passes a callback that ignores its input, so they judge the
 * returned answer alone. Accepted ids are checked by their plan, refused ones by error code and
 * message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frame/dispatch.h"

namespace {
using nlohmann::json;

bridge::Answer plan(const std::vector<std::string>& args) {
    bridge::Arguments arguments{"system-tool-plan"};
    arguments.insert(arguments.end(), args.begin(), args.end());
    return bridge::answer_command(arguments, [](const bridge::Answer&) {});
}

TEST(SystemToolPlan, AnswersTheFixedPlanOfAnId) {
    // Compares the raw text, not parsed JSON, so a change in key order or an escaped Cyrillic
    // letter fails here too.
    EXPECT_EQ(
        plan({"--command", "inspect_linux_storage"}).line(),
        R"({"protocol_version":1,"status":"validated","source":"allowlisted_core","code":"dry_run_only",)"
        R"("command":"inspect_linux_storage","requires_elevation":false,"plan":{"title":)"
        R"("Сведения о хранилище Linux","steps":["Прочитать подключённые файловые системы",)"
        R"("Показать общий, занятый и свободный объём","Не монтировать, не размонтировать и не изменять )"
        R"(диски"],"changes_system":false,"recovery":"Операция только читает сведения файловых систем )"
        R"(Linux"}})");
    const auto sfc = json::parse(plan({"--command", "run_sfc"}).line());
    EXPECT_TRUE(sfc["requires_elevation"]);
    EXPECT_FALSE(sfc["plan"]["changes_system"]);
}

TEST(SystemToolPlan, RestorePointFormNamesANonZeroThirtyTwoBitNumber) {
    const auto restore = json::parse(plan({"--command", "restore_to_point:42"}).line());
    EXPECT_EQ(restore["command"], "restore_to_point:42");
    EXPECT_EQ(restore["plan"]["title"], "Откат к выбранной точке восстановления");
    EXPECT_EQ(restore["plan"]["steps"].size(), 4u);
    EXPECT_TRUE(restore["requires_elevation"]);
    EXPECT_TRUE(restore["plan"]["changes_system"]);
    // The answer echoes the caller's text, not a number printed again: "007" keeps its zeros.
    // 4294967295 is the largest 32-bit value.
    for (const auto* valid : {"restore_to_point:007", "restore_to_point:4294967295"}) {
        EXPECT_EQ(json::parse(plan({"--command", valid}).line())["command"], valid);
    }
    // Covers zero, no digits, a sign, eleven digits, one above the 32-bit maximum and a trailing
    // letter; the last two show that case and trailing spaces are not forgiven.
    for (const auto* refused :
         {"restore_to_point:00", "restore_to_point:", "restore_to_point:+7", "restore_to_point:12345678901",
          "restore_to_point:4294967296", "restore_to_point:1a", "READ_SMART", "read_smart "}) {
        const auto answer = plan({"--command", refused});
        // Stops the test on failure, because the lines below dereference error().
        ASSERT_TRUE(answer.is_error()) << refused;
        EXPECT_EQ(answer.error()->code, "system_tool_not_allowlisted") << refused;
        EXPECT_EQ(answer.error()->message, "The requested system tool is not allowlisted");
    }
    EXPECT_EQ(plan({}).error()->code, "missing_command");
}

}  // namespace
