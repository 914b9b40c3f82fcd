/*
 * Checks what the bridge answers on its command line: the JSON line on standard output, the exit
 * status and an empty standard error. A shared fixture owns a temporary home and sends argument
 * lists either to the real program or to the command logic in this process, and both ways end in
 * the same comparison. The tests go from unknown words through missing options to a sweep over the
 * recognised words. A derived fixture adds payload files for the catalog signature command.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "frame/command_table.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::run_bridge;
using bridge_test::TempHome;

// Joins the text without any JSON escaping, so code and message must not contain quotes,
// backslashes or control characters. The result is compared as text, which also fixes the order of
// the keys.
std::string error_line(const std::string& code, const std::string& message) {
    return R"({"protocol_version":1,"status":"error","code":")" + code + R"(","message":")" + message + "\"}";
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own TempHome,
// while the cases looped over inside one test share it.
class BridgeDispatch : public ::testing::Test {
  protected:
    TempHome home;

    // The program's own answer: the frame writes the line, ends with status 2
    // and leaves standard error empty.
    void expect_program_error(const std::vector<std::string>& args, const std::string& code,
                              const std::string& message) {
        expect_run_error(run_bridge(home, args), args, code, message);
    }

    // The same check of a command's logic, answered in this process.
    void expect_error(const std::vector<std::string>& args, const std::string& code,
                      const std::string& message) {
        expect_run_error(answer_in_process(home, args), args, code, message);
    }

    static void expect_run_error(const bridge_test::BridgeRun& run, const std::vector<std::string>& args,
                                 const std::string& code, const std::string& message) {
        // The arguments are joined only for the failure text. Without them a failing row in one of
        // the looped tables could not be told from its neighbours.
        std::string shown;
        for (const auto& arg : args) shown += arg + " ";
        // The whole output is compared, final newline included, so a second line or a missing
        // newline fails too. EXPECT rather than ASSERT lets the other two checks and the remaining
        // cases still run.
        EXPECT_EQ(run.out, error_line(code, message) + "\n") << shown;
        EXPECT_EQ(run.err, "") << shown;
        EXPECT_EQ(run.exit_status, 2) << shown;
    }
};

TEST_F(BridgeDispatch, UnrecognisedWordsAnswerTheUsageText) {
    // The command word must be first and must match exactly. "PREVIEW" and "Preview" differ in
    // case, "disk" is only the start of "disks", and "--rule" puts an option where the word
    // belongs. No arguments at all and an empty word get the same answer as a word that is simply
    // unknown.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"PREVIEW"},
        {"Preview", "--rule", "user_temp"},
        {"disk"},
        {"execute-registry-audit-repair"},
        {std::string(35, 'a')},
        {"--rule", "user_temp"},
        {""},
    };
    for (const auto& args : cases) expect_program_error(args, "unsupported_command", bridge::usage_text());
}

// The platform refusal comes before the options are judged: "--limit x" is not a number, yet the
// answer is still windows_only.
TEST_F(BridgeDispatch, ElevatedWordsAreWindowsOnly) {
    for (const char* word : {"elevated-plan", "elevated-execute", "elevated-execute-stream"}) {
        expect_program_error({word, "--rule", "user_temp", "--limit", "x"}, "windows_only",
                             "UAC elevated plans are available only on Windows");
    }
}

// One row of the table below: the arguments, then the code and message of the single error they
// must produce.
struct RequiredCase {
    std::vector<std::string> args;
    std::string code;
    std::string message;
};

// Each command reports only the first check that fails, so both the checks and their order are
// part of what callers see. Rows for one command usually supply one more valid option than the row
// before, which moves the error on to the next check. Reordering two checks in a command changes
// the answer whenever both would fail.
TEST_F(BridgeDispatch, RequiredOptionsAreCheckedInOrder) {
    const std::string app = "An application identifier is required";
    const std::string digest = "A confirmation digest is required";
    const std::string startup_id = "A startup identifier is required";
    const std::string enabled = "Use --enabled true or false";
    const std::string update_id = "An application update identifier is required";
    // For execute-cleanup, no rule gives missing_rule, "no_such_rule" gives unknown_rule, and
    // "user_temp" gets as far as missing_digest. An empty --rule counts as given, so it is unknown
    // rather than missing. The order differs between commands: open-backup-location asks for the
    // digest before the id, while execute-application-uninstall with only a digest asks for the
    // id. A profile index out of range and one given twice share a code and differ only in the
    // message.
    const std::vector<RequiredCase> cases = {
        // named-rule path
        {{"preview"}, "missing_rule", "A named rule is required"},
        {{"preview", "--rule", "USER_TEMP"}, "unknown_rule", "The rule is not allowlisted"},
        {{"cleanup-plan", "--rule", ""}, "unknown_rule", "The rule is not allowlisted"},
        {{"execute-cleanup"}, "missing_rule", "A named rule is required"},
        {{"execute-cleanup", "--rule", "no_such_rule"}, "unknown_rule", "The rule is not allowlisted"},
        {{"execute-cleanup", "--rule", "user_temp"}, "missing_digest", digest},
        {{"relocate-large-files"}, "missing_rule", "A named rule is required"},
        {{"duplicates", "--rule", "user_temp"},
         "invalid_rule_for_command",
         "Duplicates requires a duplicate rule"},
        {{"execute-duplicates", "--rule", "temp_duplicates"},
         "invalid_rule_for_command",
         "Duplicate execution requires user_duplicates"},
        {{"execute-duplicates", "--rule", "user_duplicates"}, "missing_digest", digest},
        // own arms of the cleanup subsystem
        {{"execute-backup-cleanup"}, "missing_digest", digest},
        {{"open-backup-location", "--id", "x"}, "missing_digest", digest},
        {{"open-backup-location", "--digest", "d"}, "missing_backup_id", "A backup candidate id is required"},
        {{"execute-onec-server-cache"}, "missing_digest", digest},
        {{"execute-terminal-profile-cleanup", "--profile-index", "1"}, "missing_digest", digest},
        {{"execute-terminal-profile-cleanup", "--digest", "d", "--profile-index", "500"},
         "invalid_profile_selection",
         "Некорректный индекс профиля"},
        {{"execute-terminal-profile-cleanup", "--digest", "d", "--profile-index", "2", "--profile-index",
          "2"},
         "invalid_profile_selection",
         "Один профиль выбран несколько раз"},
        // system, disks, NTFS
        {{"ntfs-inspect"}, "missing_ntfs_id", "An NTFS identifier is required"},
        {{"ntfs-lifecycle", "--action", "mount"}, "missing_ntfs_id", "An NTFS identifier is required"},
        {{"ntfs-lifecycle", "--id", "n"}, "missing_ntfs_action", "An NTFS lifecycle action is required"},
        {{"system-tool-plan"}, "missing_command", "An allowlisted command is required"},
        {{"system-tool"}, "missing_command", "An allowlisted command is required"},
        // startup and automation
        {{"add-startup"}, "missing_startup_path", "A startup path is required"},
        {{"remove-startup"}, "missing_startup_id", startup_id},
        {{"open-startup-location"}, "missing_startup_id", startup_id},
        {{"set-startup"}, "missing_startup_id", startup_id},
        {{"set-startup", "--enabled", "true"}, "missing_startup_id", startup_id},
        {{"set-startup", "--id", "s"}, "invalid_enabled", enabled},
        {{"set-startup", "--id", "s", "--enabled", "TRUE"}, "invalid_enabled", enabled},
        {{"set-automation", "--enabled", "true"}, "missing_kind", "An automation kind is required"},
        {{"set-automation", "--kind", "weekly"}, "invalid_enabled", enabled},
        // applications
        {{"application-uninstall-plan"}, "missing_application_id", app},
        {{"application-cleanup-plan"}, "missing_application_id", app},
        {{"application-impact-analysis"}, "missing_application_id", app},
        {{"application-busy"}, "missing_application_id", app},
        {{"close-application-busy", "--item-id", "x"}, "missing_application_id", app},
        {{"application-signature"}, "missing_application_id", app},
        {{"execute-application-uninstall", "--digest", "d"}, "missing_application_id", app},
        {{"execute-application-uninstall", "--id", "a"}, "missing_digest", digest},
        {{"execute-application-cleanup", "--digest", "d"}, "missing_application_id", app},
        {{"execute-application-cleanup", "--id", "a"}, "missing_digest", digest},
        // browsers
        {{"browser-domain-cleanup-plan"}, "missing_browser", "Браузер не указан"},
        {{"browser-domain-cleanup-plan", "--browser", "chrome"},
         "missing_profile",
         "Профиль браузера не указан"},
        {{"browser-domain-cleanup-plan", "--browser", "chrome", "--profile", "Default"},
         "missing_domain",
         "Домен не указан"},
        {{"browser-domain-cleanup-plan", "--browser", "chrome", "--profile", "Default", "--domain", "a.b"},
         "missing_data_type",
         "Тип данных не указан"},
        {{"execute-browser-domain-cleanup", "--browser", "chrome"},
         "missing_profile",
         "Профиль браузера не указан"},
        {{"execute-browser-domain-cleanup", "--browser", "c", "--profile", "p", "--domain", "d",
          "--data-type", "cookies"},
         "missing_digest",
         "Digest подтверждённого плана не указан"},
        // updates
        {{"execute-application-update"}, "missing_application_update_id", update_id},
        {{"execute-verified-app-update", "--confirm-close"}, "missing_application_update_id", update_id},
        {{"windows-app-update-inventory", "--id", "x"},
         "update_engine_platform_not_implemented",
         "Windows update inventory is not available on this platform"},
    };
    // Rows are independent, and a failing one does not stop the loop, so one run shows all the
    // rows that no longer hold.
    for (const auto& item : cases) expect_error(item.args, item.code, item.message);
}

TEST_F(BridgeDispatch, ForegroundApplicationIsAlwaysUnsupported) {
    // Being unsupported is a regular answer here and not an error: the status is 0, the window
    // fields are empty, and the extra --id has no effect.
    auto run = run_bridge(home, {"foreground-application", "--id", "x"});
    EXPECT_EQ(run.out, R"({"protocol_version":1,"source":"core","status":"unsupported","window_title":"",)"
                       R"("process_path":"","process_id":0,"application":null})"
                       "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
}

// Looks only at the shape of the answers, not at their content: the version, a code other than
// unsupported_command, and an exit status that agrees with the reported status. Because each word
// is really carried out with these arguments, a word added to the list must be harmless when given
// nothing but an unknown rule.
TEST_F(BridgeDispatch, EveryRecognisedWordAnswersOneLineAndNothingOnStandardError) {
    const std::vector<std::string> words = {"preview",
                                            "duplicates",
                                            "execute-duplicates",
                                            "startup",
                                            "pick-startup-file",
                                            "add-startup",
                                            "remove-startup",
                                            "installed-applications",
                                            "foreground-application",
                                            "application-uninstall-plan",
                                            "application-impact-analysis",
                                            "application-cleanup-plan",
                                            "application-busy",
                                            "close-application-busy",
                                            "browser-busy",
                                            "close-browsers",
                                            "force-close-browsers",
                                            "browser-domain-inventory",
                                            "browser-domain-cleanup-plan",
                                            "execute-browser-domain-cleanup",
                                            "application-signature",
                                            "backup-scan",
                                            "onec-server-cache-inventory",
                                            "onec-server-cache-plan",
                                            "backup-cleanup-plan",
                                            "execute-backup-cleanup",
                                            "open-backup-location",
                                            "execute-application-uninstall",
                                            "execute-application-cleanup",
                                            "application-updates",
                                            "app-update-inspect",
                                            "windows-app-update-inventory",
                                            "app-update-check",
                                            "execute-verified-app-update",
                                            "open-app-store-updates",
                                            "linux-capabilities",
                                            "linux-environment",
                                            "refresh-application-update-sources",
                                            "execute-application-update",
                                            "storage-map",
                                            "connected-storages",
                                            "set-startup",
                                            "set-automation",
                                            "verify-rule-catalog-signature",
                                            "disks",
                                            "physical-disks",
                                            "ntfs-volumes",
                                            "ntfs-inspect",
                                            "ntfs-lifecycle",
                                            "system-monitor",
                                            "empty-trash",
                                            "system-tool-plan",
                                            "system-tool",
                                            "cleanup-plan",
                                            "cleanup-plan-progress",
                                            "terminal-profile-inventory",
                                            "execute-terminal-profile-cleanup",
                                            "execute-cleanup",
                                            "elevated-plan",
                                            "elevated-execute",
                                            "elevated-execute-stream",
                                            "open-startup-location",
                                            "restart-browsers",
                                            "execute-onec-server-cache",
                                            "relocation-records",
                                            "relocation-destinations",
                                            "relocate-large-files",
                                            "restore-relocated-file"};
    // The count is written by hand and has to change together with the list. A word dropped by
    // accident stops the test here, before any command has run.
    ASSERT_EQ(words.size(), 68u);
    // An empty system root: empty-trash then reaches only the temporary home's Trash.
    const auto system_root = home.root() / "system";
    // The directory is made before the loop because the same root is handed to each word, along
    // with the same home.
    fs::create_directories(system_root);
    for (const auto& word : words) {
        // Read-only probes only: words that change the machine are refused for a missing option.
        auto run = answer_in_process(home, {word, "--rule", "no_such_rule"},
                                     {{"KALVOR_TEST_SYSTEM_ROOT", system_root.string()}});
        EXPECT_EQ(run.err, "") << word;
        auto lines = run.lines();
        // This has to be an ASSERT, since calling back() on an empty list below would be undefined
        // behaviour.
        ASSERT_FALSE(lines.empty()) << word;
        // Only the last line is parsed, so a command that writes more than one line is judged by
        // its final answer. Text that is not JSON makes parse throw, which fails the test and
        // leaves the remaining words untried.
        auto answer = nlohmann::json::parse(lines.back());
        // On a non-const object, operator[] adds a null for a missing key, so an answer without a
        // version fails the comparison instead of ending in an exception.
        EXPECT_EQ(answer["protocol_version"], 1) << word;
        // An answer without a code yields the empty default and passes, which is what successful
        // commands rely on.
        EXPECT_NE(answer.value("code", ""), "unsupported_command") << word;
        // Status 2 goes with "error" alone. Any other status, "unsupported" included, must end
        // with 0.
        EXPECT_EQ(run.exit_status, answer["status"] == "error" ? 2 : 0) << word;
    }
}

// Adds helpers for payload files of an exact size and for the one answer that is not an error, and
// takes the temporary home and the error checks from its base.
class RuleCatalogSignature : public BridgeDispatch {
  protected:
    std::string payload(const std::string& name, std::size_t size) {
        return home.write_file(name, size).string();
    }
    // A payload that passes the checks still gets configured and valid as false, but the command
    // counts as completed and ends with 0. This goes through the real program, unlike the refusals
    // in PayloadChecks.
    void expect_not_configured(const std::vector<std::string>& args) {
        auto run = run_bridge(home, args);
        EXPECT_EQ(
            run.out,
            R"({"protocol_version":1,"status":"completed","source":"core","configured":false,"valid":false})"
            "\n");
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.err, "");
    }
};

TEST_F(RuleCatalogSignature, PayloadChecks) {
    const std::string invalid = "The rule catalog payload file is invalid";
    const std::string unavailable = "The rule catalog payload is unavailable";
    const std::string word = "verify-rule-catalog-signature";
    // These sizes sit on the limits: 524288 bytes (512 * 1024) is the largest accepted, one byte
    // more is refused, and so is an empty file.
    auto largest = payload("largest", 524288);
    auto oversized = payload("oversized", 524289);
    auto empty = payload("empty", 0);
    fs::create_directories(home.root() / "folder");
    // The link points to the payload that is accepted under its own path, so its refusal can only
    // come from being a link.
    fs::create_symlink(largest, home.root() / "link");

    // The signature text is no reason for an error here: any word gets as far as the answer that
    // nothing is configured.
    expect_not_configured({word, "--payload-file", largest, "--signature", "anything"});
    // This row and the next leave out one option each, so each option has its own code. The
    // payload refusals after them share invalid_payload_file.
    expect_error({word, "--signature", "s"}, "missing_payload_file",
                 "A rule catalog payload file is required");
    expect_error({word, "--payload-file", largest}, "missing_signature",
                 "A rule catalog signature is required");
    expect_error({word, "--payload-file", oversized, "--signature", "s"}, "invalid_payload_file", invalid);
    expect_error({word, "--payload-file", empty, "--signature", "s"}, "invalid_payload_file", invalid);
    expect_error({word, "--payload-file", (home.root() / "folder").string(), "--signature", "s"},
                 "invalid_payload_file", invalid);
    expect_error({word, "--payload-file", (home.root() / "link").string(), "--signature", "s"},
                 "invalid_payload_file", invalid);
    // A path that does not exist keeps the code of the other refusals but has its own message, so
    // callers that need the difference must read the message.
    expect_error({word, "--payload-file", (home.root() / "missing").string(), "--signature", "s"},
                 "invalid_payload_file", unavailable);
}

// The file has an acceptable size and mode 0, so it is the reading that fails, with a third
// message under the same code. Switching to another user and group needs privileges, so the test
// depends on being started as root and on setpriv being installed.
TEST_F(RuleCatalogSignature, UnreadablePayloadIsRefused) {
    auto unreadable = payload("unreadable", 10);
    ::chmod(unreadable.c_str(), 0);
    // Root reads any file, so run as an unprivileged user that cannot.
    fs::permissions(home.root(), fs::perms::all);
    // The identity is changed for a separate program, so the test process keeps its own rights.
    // Opening up the home's root lets user 65534 reach the file, which leaves the file's own mode
    // as the obstacle.
    auto run = bridge_test::run_program(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", bridge_test::bridge_path(),
         "verify-rule-catalog-signature", "--payload-file", unreadable, "--signature", "s"},
        {{"HOME", home.home().string()}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_EQ(run.out, error_line("invalid_payload_file", "The rule catalog payload cannot be read") + "\n");
    EXPECT_EQ(run.exit_status, 2);
}

}  // namespace
