#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "ravirov_core/sha256.h"
#include "startup_fixture.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::error_code;
using bridge_test::error_message;
using bridge_test::read_text;
using bridge_test::write_bytes;
using bridge_test::write_fixture_tool;
using nlohmann::ordered_json;

// The fixed start of an agent file. It is a string_view, so the tests wrap it in std::string
// before they join it with `+`.
constexpr std::string_view kFrameHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The folders are made by the StartupFixture constructor, so this class needs no SetUp and a
// derived class can add one without calling a base version.
class AddStartup : public ::testing::Test, protected bridge_test::StartupFixture {};

// The agent is named after the first 16 hex digits of the SHA-256 of the resolved target, not of
// the link, so a link and its target share one agent file.
TEST_F(AddStartup, ALinkedProgramBecomesAnEscapedAgentOfItsTarget) {
    // The apostrophe, both angle brackets and the ampersand must each come out as an XML entity in
    // the agent.
    const auto target = temp.root() / "bin/it's <a>&b";
    write_bytes(target, "#!/bin/sh\n");
    fs::create_symlink(target, temp.root() / "link");

    const auto answer = this->answer({"add-startup", "--path", (temp.root() / "link").string()});
    // fs::canonical throws when the path is missing, so the target has to be written first. The
    // temporary folder may itself lie behind a link, so the expected paths are resolved too.
    const auto resolved = fs::canonical(target).string();
    const auto label = "com.kalvor.ravirov.user." + ravirov::sha256_hex(resolved).substr(0, 16);
    const auto agent = fs::canonical(user_agents) / (label + ".plist");
    EXPECT_EQ(
        read_text(agent),
        std::string(kFrameHead) + "<plist version=\"1.0\"><dict><key>Label</key><string>" + label +
            "</string><key>ProgramArguments</key><array><string>/usr/bin/open</string><string>--</string>"
            "<string>" +
            fs::canonical(temp.root()).string() +
            "/bin/it&apos;s &lt;a&gt;&amp;b</string></array><key>RunAtLoad</key><true/></dict></plist>\n");
    // After a successful write, the temporary name beside the agent must be gone.
    EXPECT_FALSE(fs::exists(agent.string() + ".kalvor-tmp"));
    // Indexing a const JSON array past its end is undefined, so the size check has to stop the
    // test before the lines that read item 0.
    ASSERT_EQ(answer["items"].size(), 1u);
    EXPECT_EQ(answer["items"][0]["path"], agent.string());
    EXPECT_EQ(answer["items"][0]["enabled"], true);
    EXPECT_EQ(answer["items"][0]["mutable"], true);

    // The same program again rewrites the same agent.
    EXPECT_EQ(this->answer({"add-startup", "--path", target.string()})["items"].size(), 1u);
}

// A folder is accepted when it is an application bundle, and the capital A in Tool.App shows that
// the extension is matched without regard to case. A plain folder is refused.
TEST_F(AddStartup, TargetsAreCheckedBeforeAnythingIsWritten) {
    fs::create_directories(temp.root() / "Tool.App");
    fs::create_directories(temp.root() / "Plain");
    EXPECT_EQ(answer({"add-startup", "--path", (temp.root() / "Tool.App").string()})["items"].size(), 1u);

    // The slash and 16383 letters make 16384 bytes, the longest path that is still looked up. One
    // more letter gives 16385 and is refused for its length instead of being reported as missing.
    const std::string at_limit = "/" + std::string(16383, 'a');
    struct Case {
        std::string path;
        std::string code;
    };
    const std::vector<Case> cases = {
        {(temp.root() / "Plain").string(), "startup_target_not_supported"},
        {"relative/tool", "startup_target_invalid"},
        {(temp.root() / "missing").string(), "startup_target_missing"},
        {at_limit, "startup_target_missing"},
        {at_limit + "a", "invalid_startup_path"},
    };
    for (const auto& test : cases) {
        const auto run = bridge({"add-startup", "--path", test.path});
        // Two of the paths are over 16000 bytes long, so a failure prints the first 80.
        EXPECT_EQ(error_code(run), test.code) << test.path.substr(0, 80);
        // In this table the length refusal has a message of its own, and the other codes share the
        // general one.
        EXPECT_EQ(error_message(run), test.code == "invalid_startup_path"
                                          ? "The startup path is too long"
                                          : "Unable to add the startup entry");
    }
    EXPECT_EQ(error_code(bridge({"add-startup"})), "missing_startup_path");
}

// A target whose path no XML text can hold is refused before anything is
// written; every agent written parses back as a property list (Python's
// strict XML reader) naming its target.
TEST_F(AddStartup, EveryAgentWrittenParsesBackWithItsTarget) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // XML 1.0 allows tab but no other control character below the space except line feed and
    // carriage return, and it excludes U+FFFE and U+FFFF. U+FFFD, one below them, and the delete
    // character are allowed. In the literals, `\f` and `\v` end after one letter, so "form\ffeed"
    // is a form feed followed by "feed".
    const std::vector<Case> cases = {
        {"start\x01", false},
        {"vertical\vtab", false},
        {"form\ffeed", false},
        {"unit\x1fseparator", false},
        {"escape\x1b", false},
        {"noncharacter\xEF\xBF\xBE", false},
        {"noncharacter\xEF\xBF\xBF", false},
        {"tab\there", true},
        {"delete\x7f", true},
        {"it's <a>&\"b\"", true},
        {"Программа", true},
        {"last\xEF\xBF\xBD", true},
    };
    std::map<std::string, std::string> targets;  // agent file name -> target path
    for (const auto& [name, accepted] : cases) {
        const auto target = temp.root() / "bin" / name;
        // The file exists under the refused names too, so the refusal comes from the name and not
        // from a missing target.
        write_bytes(target, "#!/bin/sh\n");
        const auto run = bridge({"add-startup", "--path", target.string()});
        if (!accepted) {
            EXPECT_EQ(error_code(run), "startup_target_invalid") << name;
            continue;
        }
        EXPECT_EQ(run.exit_status, 0) << name << run.out;
        const auto resolved = fs::canonical(target).string();
        targets["com.kalvor.ravirov.user." + ravirov::sha256_hex(resolved).substr(0, 16) + ".plist"] =
            resolved;
    }
    // Directory order is unspecified. A map sorts by file name, so the two sides can be compared
    // directly.
    std::map<std::string, std::string> written;
    for (const auto& entry : fs::directory_iterator(user_agents)) {
        // Index 2 is the target, after /usr/bin/open and `--`. Writing encoded bytes to the buffer
        // keeps the output free of a line end and of the locale's encoding.
        const auto read = bridge_test::run_program(
            "/usr/bin/python3",
            {"-c",
             "import plistlib, sys\n"
             "with open(sys.argv[1], 'rb') as agent: arguments = plistlib.load(agent)['ProgramArguments']\n"
             "sys.stdout.buffer.write(arguments[2].encode())",
             entry.path().string()},
            {});
        EXPECT_EQ(read.exit_status, 0) << entry.path() << read.err;
        written[entry.path().filename().string()] = read.out;
    }
    // Equal maps mean that the accepted names gave one agent each and that the refused ones left
    // no file behind.
    EXPECT_EQ(written, targets);
}

class PickStartupFile : public AddStartup {};

// A failed picker counts as cancelled when its error text reports the user's cancel, and so does a
// blank answer. A failure with other text is an error, so a broken picker is not mistaken for a
// choice.
TEST_F(PickStartupFile, OnlyTheUsersCancelIsACancel) {
    struct Case {
        std::string script;
        std::string answer;
    };
    // Blanks around the path are trimmed and its trailing slash is kept. The answers are compared
    // as dumped text, which pins the order of the keys as well.
    const std::vector<Case> cases = {
        {"echo '  /Applications/Tool.app/ '",
         R"({"protocol_version":1,"status":"selected","source":"core","path":"/Applications/Tool.app/"})"},
        {"echo 'execution error: User canceled. (-128)' >&2; exit 1",
         R"({"protocol_version":1,"status":"cancelled","source":"core","path":""})"},
        {"echo ' '", R"({"protocol_version":1,"status":"cancelled","source":"core","path":""})"},
    };
    for (const auto& test : cases) {
        write_fixture_tool(root, "/usr/bin/osascript", test.script);
        EXPECT_EQ(answer({"pick-startup-file"}).dump(), test.answer);
    }
    write_fixture_tool(root, "/usr/bin/osascript", "echo 'no window server' >&2; exit 1");
    const auto run = bridge({"pick-startup-file"});
    EXPECT_EQ(error_code(run), "startup_picker_unavailable");
    EXPECT_EQ(error_message(run), "Unable to open the file picker");
}

TEST_F(PickStartupFile, TheStandInAsksZenityWhenItIsInstalled) {
    // create_symlink makes no parent folders, so they have to exist first.
    fs::create_directories(root / "usr/bin");
    fs::create_symlink(fs::path(KALVOR_STAND_IN_DIR) / "osascript", root / "usr/bin/osascript");
    EXPECT_EQ(error_code(bridge({"pick-startup-file"})), "startup_picker_unavailable");

    const auto log = temp.root() / "zenity.log";
    logging_tool("/usr/bin/zenity", log, "echo /home/user/tool");
    EXPECT_EQ(answer({"pick-startup-file"})["path"], "/home/user/tool");
    EXPECT_EQ(read_text(log), "--file-selection --title=Выберите программу или файл для автозагрузки\n");

    write_fixture_tool(root, "/usr/bin/zenity", "exit 1");
    EXPECT_EQ(answer({"pick-startup-file"})["status"], "cancelled");
}

// The application's own agents, loaded through the launchctl stand-in.
class Automation : public AddStartup {
  protected:
    // The space and the ampersand in the folder name test the XML escaping in agents and the
    // quoting in desktop entries and units.
    fs::path executable = temp.root() / "App & Co/kalvor";
    fs::path config = temp.home() / ".config";
    fs::path systemctl_log = temp.root() / "systemctl.log";

    void SetUp() override {
        write_bytes(executable, "#!/bin/sh\n");
        environment["KALVOR_APP_EXECUTABLE"] = executable.string();
        environment["XDG_CONFIG_HOME"] = config.string();
        // The tool prints the real user id of the test process, which gives launchctl a domain to
        // load into.
        write_fixture_tool(root, "/usr/bin/id", "echo " + std::to_string(::getuid()));
        fs::create_directories(root / "bin");
        fs::create_symlink(fs::path(KALVOR_STAND_IN_DIR) / "launchctl", root / "bin/launchctl");
    }

    fs::path agent(const std::string& label) { return user_agents / (label + ".plist"); }
};

// When the user id can't be found the agent is still written and the request still completes.
TEST_F(Automation, WeeklyCleanupAgentIsWrittenExactly) {
    write_fixture_tool(root, "/usr/bin/id", "exit 1");  // no domain: written, loaded at the next login
    const auto answer = this->answer({"set-automation", "--kind", "weekly_cleanup", "--enabled", "true"});
    EXPECT_EQ(
        answer.dump(),
        R"({"protocol_version":1,"status":"completed","source":"core","kind":"weekly_cleanup","enabled":true})");
    // In launchd, weekday 1 is Monday, so the job runs on Mondays at 13:00. There is no RunAtLoad
    // key, so loading the agent does not start a cleanup.
    EXPECT_EQ(
        read_text(agent("com.kalvor.ravirov.weekly-cleanup")),
        std::string(kFrameHead) +
            "<plist version=\"1.0\"><dict><key>Label</key><string>com.kalvor.ravirov.weekly-cleanup</string>"
            "<key>ProgramArguments</key><array><string>" +
            fs::canonical(temp.root()).string() +
            "/App &amp; Co/kalvor</string><string>--scheduled-cleanup</string></array>"
            "<key>StartCalendarInterval</key><dict><key>Weekday</key><integer>1</integer><key>Hour</key>"
            "<integer>13</integer><key>Minute</key><integer>0</integer></dict></dict></plist>\n");
}

TEST_F(Automation, AutostartBecomesALoginEntryAndDisablingNeedsNoExecutable) {
    answer({"set-automation", "--kind", "autostart", "--enabled", "true"});
    EXPECT_TRUE(fs::exists(agent("com.kalvor.ravirov")));
    const auto entry = config / "autostart/com.kalvor.ravirov.desktop";
    EXPECT_EQ(read_text(entry), "[Desktop Entry]\nType=Application\nName=com.kalvor.ravirov\nExec=\"" +
                                    fs::canonical(executable).string() + "\" \"--background-monitor\"\n");

    // A moved application can still switch its jobs off.
    environment.erase("KALVOR_APP_EXECUTABLE");
    answer({"set-automation", "--kind", "autostart", "--enabled", "false"});
    EXPECT_FALSE(fs::exists(agent("com.kalvor.ravirov")));
    EXPECT_FALSE(fs::exists(entry));
    // Disabling what is absent succeeds; enabling needs the executable.
    answer({"set-automation", "--kind", "autostart", "--enabled", "false"});
    EXPECT_EQ(error_code(bridge({"set-automation", "--kind", "autostart", "--enabled", "true"})),
              "app_executable_missing");
}

TEST_F(Automation, WeeklyBecomesAUserTimerWhenAUserManagerAnswers) {
    logging_tool("/usr/bin/systemctl", systemctl_log);
    answer({"set-automation", "--kind", "weekly", "--enabled", "true"});
    const auto units = config / "systemd/user";
    // The timer fires on Mondays at 12:00, and Persistent makes systemd catch up on a run missed
    // while the machine was off.
    EXPECT_EQ(read_text(units / "com.kalvor.ravirov.weekly.timer"),
              "[Unit]\nDescription=com.kalvor.ravirov.weekly\n\n[Timer]\nOnCalendar=Mon *-*-* 12:00:00\n"
              "Persistent=true\n\n[Install]\nWantedBy=timers.target\n");
    EXPECT_EQ(read_text(units / "com.kalvor.ravirov.weekly.service"),
              "[Unit]\nDescription=com.kalvor.ravirov.weekly\n\n[Service]\nType=oneshot\nExecStart=\"" +
                  fs::canonical(executable).string() + "\" \"--scheduled-scan\"\n");
    // The first call asks whether a user manager answers. The reload comes before the enable
    // because systemd has to read the new unit files first.
    EXPECT_EQ(read_text(systemctl_log),
              "--user show-environment\n--user daemon-reload\n--user enable --now "
              "com.kalvor.ravirov.weekly.timer\n");

    answer({"set-automation", "--kind", "weekly", "--enabled", "false"});
    EXPECT_FALSE(fs::exists(units / "com.kalvor.ravirov.weekly.timer"));
    EXPECT_FALSE(fs::exists(agent("com.kalvor.ravirov.weekly")));
}

// The agent stays on disk although loading it failed, so an error answer here does not mean that
// nothing was written. No timer unit is left.
TEST_F(Automation, WithoutAUserManagerTheScheduleIsRefusedAndTheFileKept) {
    write_fixture_tool(root, "/usr/bin/systemctl", "exit 1");
    const auto run = bridge({"set-automation", "--kind", "weekly", "--enabled", "true"});
    EXPECT_EQ(error_code(run), "launchctl_rejected");
    EXPECT_EQ(error_message(run), "Unable to change automation");
    EXPECT_TRUE(fs::exists(agent("com.kalvor.ravirov.weekly")));
    EXPECT_FALSE(fs::exists(config / "systemd/user/com.kalvor.ravirov.weekly.timer"));
}

// Kinds and truth values are matched by exact case, so "Weekly" and "True" are refused.
TEST_F(Automation, OptionsAndKindsAreCheckedExactly) {
    EXPECT_EQ(error_code(bridge({"set-automation", "--kind", "Weekly", "--enabled", "true"})),
              "automation_not_allowlisted");
    EXPECT_EQ(error_code(bridge({"set-automation", "--enabled", "true"})), "missing_kind");
    EXPECT_EQ(error_code(bridge({"set-automation", "--kind", "weekly", "--enabled", "True"})),
              "invalid_enabled");
}

}  // namespace
