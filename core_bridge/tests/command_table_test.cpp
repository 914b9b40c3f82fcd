/*
 * Guards the table that links command words to handlers and the form of the answers that come back
 * from it. The first tests compare the usage text and walk through the table, and the last one
 * sends words through answer_command and checks the JSON lines.
 */
#include "frame/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "frame/answer.h"
#include "frame/dispatch.h"

namespace {

// Compared letter by letter, so a changed word, order or separator has to be repeated here,
// including the final "or". It names 61 words while the table holds 68, so a word can be
// recognised without being listed.
constexpr std::string_view kUsage =
    "Use preview, duplicates, execute-duplicates, startup, pick-startup-file, add-startup, remove-startup, "
    "installed-applications, foreground-application, application-uninstall-plan, "
    "application-impact-analysis, application-cleanup-plan, application-busy, close-application-busy, "
    "browser-busy, close-browsers, force-close-browsers, browser-domain-inventory, "
    "browser-domain-cleanup-plan, execute-browser-domain-cleanup, application-signature, backup-scan, "
    "onec-server-cache-inventory, onec-server-cache-plan, backup-cleanup-plan, execute-backup-cleanup, "
    "open-backup-location, execute-application-uninstall, execute-application-cleanup, application-updates, "
    "app-update-inspect, windows-app-update-inventory, app-update-check, execute-verified-app-update, "
    "open-app-store-updates, linux-capabilities, linux-environment, refresh-application-update-sources, "
    "execute-application-update, storage-map, connected-storages, set-startup, set-automation, "
    "verify-rule-catalog-signature, disks, physical-disks, ntfs-volumes, ntfs-inspect, ntfs-lifecycle, "
    "system-monitor, empty-trash, system-tool-plan, system-tool, cleanup-plan, cleanup-plan-progress, "
    "terminal-profile-inventory, execute-terminal-profile-cleanup, execute-cleanup, elevated-plan, "
    "elevated-execute or elevated-execute-stream";

TEST(CommandTable, UsageTextNamesTheListedWordsInTableOrder) { EXPECT_EQ(bridge::usage_text(), kUsage); }

TEST(CommandTable, EveryWordIsRecognisedOnceWithAHandler) {
    std::set<std::string_view> words;
    for (const auto& command : bridge::command_table()) {
        EXPECT_TRUE(words.insert(command.word).second) << command.word;
        EXPECT_NE(command.handler, nullptr) << command.word;
        // Comparing addresses shows that the lookup returns this very entry, which also fails if
        // an earlier entry has the same word. The loop must therefore take entries by reference.
        EXPECT_EQ(bridge::find_command(command.word), &command) << command.word;
    }
    // This number has to change whenever a word is added or removed.
    EXPECT_EQ(words.size(), 68u);
    // Words are matched with their case.
    EXPECT_EQ(bridge::find_command("PREVIEW"), nullptr);
}

TEST(CommandTable, AnswersComeBackAsValues) {
    const bridge::ProgressSink ignore = [](const bridge::Answer&) {};
    // "disk" is only the beginning of the listed word "disks", so a partial match must not be
    // accepted. The error then carries the whole usage text.
    const auto unknown = bridge::answer_command({"disk"}, ignore);
    ASSERT_TRUE(unknown.is_error());
    EXPECT_EQ(unknown.error()->code, "unsupported_command");
    EXPECT_EQ(unknown.error()->message, kUsage);

    // The answer a word gets while its operation is missing from a build.
    const bridge::Answer stub(bridge::not_implemented("startup"));
    // line() returns the JSON without a final newline, with the fields in a fixed order.
    EXPECT_EQ(stub.line(), R"({"protocol_version":1,"status":"error","code":"not_implemented",)"
                           R"("message":"The command startup is not available in this build"})");

    const auto record = bridge::answer_command({"onec-server-cache-inventory"}, ignore);
    EXPECT_FALSE(record.is_error());
    // Finding nothing counts as success, with an empty list in items.
    EXPECT_EQ(record.line(), R"({"protocol_version":1,"status":"completed","source":"core","items":[]})");
}

}  // namespace
