// The accounting-software server cache and the terminal profiles: families
// whose inventories are always empty on this platform, with fixed digests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge_runner.h"

namespace {
using bridge_test::answer_in_process;
using bridge_test::TempHome;

// SHA-256 of "kalvor-onec-server-cache-v1" and a zero byte.
const std::string kServerCacheDigest = "cf281751f49244d2627954f2e2f9916cd228b7323c97d2d2f21575ec4688e338";
// SHA-256 of "kalvor-terminal-profile-inventory-v1" and a zero byte.
const std::string kTerminalProfileDigest = "4806d900b2b1f4c31dc74eccfc5b080d5ff382cea9aea7f403debc0ab739e5f0";

// One command line and the exact reply it must give. The line is stored without its final newline,
// and args needs at least the command word, because expect_answers reads args[0] for its failure
// label.
struct AnswerCase {
    std::vector<std::string> args;
    std::string line;
    int exit_status;
};

// Joins the parts without escaping them, so a code or message with a quote or backslash would give
// invalid JSON here. The key order matters too, since replies are compared as text.
std::string inventory_error_line(const std::string& code, const std::string& message) {
    return R"({"protocol_version":1,"status":"error","code":")" + code + R"(","message":")" + message + "\"}";
}

class FixedInventories : public ::testing::Test {
  protected:
    TempHome home;

    // Runs the cases in order over the same home. The checks are EXPECT ones, so one wrong answer
    // does not hide those after it, and anything written to the error stream fails a case even if
    // the reply is right.
    void expect_answers(const std::vector<AnswerCase>& cases) {
        for (const auto& expected : cases) {
            const auto run = answer_in_process(home, expected.args);
            EXPECT_EQ(run.out, expected.line + "\n") << expected.args[0];
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.exit_status, expected.exit_status) << expected.args[0];
        }
    }
};

TEST_F(FixedInventories, ServerCacheAnswersAndRefusal) {
    const std::string inventory = R"({"protocol_version":1,"status":"completed","source":"core","items":[]})";
    // The plan carries the same digest that an execute case below sends back, so the refusal
    // cannot be blamed on a stale digest.
    const std::string plan =
        R"({"protocol_version":1,"status":"validated","source":"core","digest_sha256":")" +
        kServerCacheDigest +
        R"(","total_bytes":0,"session_cache_files":0,"requires_elevation":true,"items":[]})";
    const auto changed =
        inventory_error_line("onec_server_cache_plan_changed", "1C server cache changed; scan and confirm a new plan");
    // The inventory and the plan ignore options: even a limit of "abc", which is no number,
    // changes nothing. For execution, a digest option that is absent has its own code, apart from
    // a digest that is refused.
    expect_answers({
        {{"onec-server-cache-inventory"}, inventory, 0},
        {{"onec-server-cache-inventory", "--limit", "abc", "--digest", "x"}, inventory, 0},
        {{"onec-server-cache-plan"}, plan, 0},
        {{"onec-server-cache-plan", "--limit", "1"}, plan, 0},
        // Even the digest of the plan just shown is refused: there is nothing to clean here.
        {{"execute-onec-server-cache", "--digest", kServerCacheDigest}, changed, 2},
        {{"execute-onec-server-cache", "--digest", ""}, changed, 2},
        {{"execute-onec-server-cache"}, inventory_error_line("missing_digest", "A confirmation digest is required"), 2},
    });
}

// The refusals depend on the order of the checks, so several cases break two rules at once to show
// which one is reported.
TEST_F(FixedInventories, TerminalProfileInventoryAndRefusals) {
    const std::string inventory =
        R"({"protocol_version":1,"status":"ok","source":"core_elevated_terminal_profiles",)"
        R"("rule_id":"other_user_temp_and_1c_cache","digest_sha256":")" +
        kTerminalProfileDigest +
        R"(","total":"0 Б","total_bytes":0,"requires_elevation":true,"skipped":0,"truncated":false,"items":[]})";
    // Shares its code with index_beyond and differs only in the message: this one answers a
    // matching digest without any index, the other a matching digest with indexes, none of which
    // can exist in an empty list.
    const auto nothing_to_clean = inventory_error_line("terminal_profiles_selection_empty",
                                             "В выбранных профилях нет безопасных данных для очистки");
    const auto index_beyond =
        inventory_error_line("terminal_profiles_selection_empty", "Выберите хотя бы один профиль из свежего списка");
    // The digest is compared as text with case, so the right digest in upper case letters still
    // counts as changed.
    const auto changed = inventory_error_line(
        "plan_changed", "The terminal profile inventory changed after preview; scan and confirm a new plan");
    const std::string word = "execute-terminal-profile-cleanup";
    // With the wrong digest "x", index 500 is reported as an invalid index but index 0 as a
    // changed plan. So the range of an index is checked before the digest, and its presence in the
    // list after it. Index 499 passes the range check.
    expect_answers({
        {{"terminal-profile-inventory"}, inventory, 0},
        {{word, "--digest", kTerminalProfileDigest}, nothing_to_clean, 2},
        // The destination is never reached: the selection is refused first.
        {{word, "--digest", kTerminalProfileDigest, "--destination", "elsewhere"}, nothing_to_clean, 2},
        {{word, "--digest", kTerminalProfileDigest, "--profile-index", "0"}, index_beyond, 2},
        {{word, "--digest", kTerminalProfileDigest, "--profile-index", "3", "--profile-index", "499"},
         index_beyond,
         2},
        {{word, "--digest", std::string(64, '0')}, changed, 2},
        {{word, "--digest", "4806D900B2B1F4C31DC74ECCFC5B080D5FF382CEA9AEA7F403DEBC0AB739E5F0"}, changed, 2},
        {{word, "--digest", "x", "--profile-index", "0"}, changed, 2},
        {{word, "--digest", "x", "--profile-index", "500"},
         inventory_error_line("invalid_profile_selection", "Некорректный индекс профиля"),
         2},
        {{word}, inventory_error_line("missing_digest", "A confirmation digest is required"), 2},
    });
}

}  // namespace
