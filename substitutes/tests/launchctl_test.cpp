#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "bridge_runner.h"
#include "home_bait.h"
#include "launchctl/job_entries.h"
#include "launchctl/launch_job.h"

namespace {
namespace fs = std::filesystem;
using substitutes::CalendarInterval;

// A desktop Exec value is unescaped twice, first as a string and then as a command line. So a
// dollar sign ends up behind two backslashes, and one literal backslash becomes four.
TEST(LaunchctlEntries, ExecValuesQuoteEveryArgumentByTheDesktopEntryRules) {
    EXPECT_EQ(substitutes::desktop_exec({"/opt/App & Co/run", "--x"}), R"("/opt/App & Co/run" "--x")");
    // Quoting escapes " ` $ \ and doubles %; the string value then doubles every backslash.
    EXPECT_EQ(substitutes::desktop_exec({"a\"b`c$d\\e%f"}), R"("a\\"b\\`c\\$d\\\\e%%f")");
    // In a systemd unit the percent sign and the dollar sign are escaped by doubling, so $HOME
    // stays literal text and is not expanded. A quote needs one backslash here, not the two of a
    // desktop entry.
    EXPECT_EQ(substitutes::unit_command_line({"/a b/\"x\"", "50%$HOME"}), R"("/a b/\"x\"" "50%%$$HOME")");
}

TEST(LaunchctlEntries, CalendarIntervalsBecomeOnCalendarValues) {
    // The fields are weekday, hour and minute. Weekday 1 is Monday and 7 is Sunday, and the
    // seconds are written as 00.
    EXPECT_EQ(substitutes::on_calendar(CalendarInterval{1, 12, 0}), "Mon *-*-* 12:00:00");
    EXPECT_EQ(substitutes::on_calendar(CalendarInterval{7, 9, 5}), "Sun *-*-* 09:05:00");
    // A missing weekday drops the day name, and a missing minute becomes a star, so this value
    // matches each minute from 03:00 to 03:59.
    EXPECT_EQ(substitutes::on_calendar(CalendarInterval{std::nullopt, 3, std::nullopt}), "*-*-* 03:*:00");
}

TEST(LaunchctlEntries, JobFilesThatCannotBeMappedHonestlyAreNotRead) {
    bridge_test::TempHome temp;
    // Wraps the keys in a complete property list, writes it under the given name and returns what
    // the reader makes of it, which tests false when the file is not accepted.
    const auto job = [&](const std::string& name, const std::string& body) {
        const auto path = temp.root() / name;
        bridge_test::write_bytes(
            path, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>");
        return substitutes::read_launch_job(path);
    };
    const auto weekly = job("w.plist",
                            "<key>Label</key><string>a.b</string><key>ProgramArguments</key><array><string>/x"
                            "</string></array><key>StartCalendarInterval</key><dict><key>Weekday</key>"
                            "<integer>1</integer><key>Hour</key><integer>12</integer></dict>");
    ASSERT_TRUE(weekly);
    EXPECT_EQ(weekly->program_arguments, std::vector<std::string>{"/x"});
    EXPECT_EQ(weekly->calendar->hour, 12u);
    // A minute that the file leaves out stays unset and does not become 0, which is what lets
    // on_calendar tell "12:*" from "12:00".
    EXPECT_FALSE(weekly->calendar->minute);
    EXPECT_FALSE(weekly->run_at_load);

    // Hours run from 0 to 23, so 24 is out of range, and that rejects the whole job and not just
    // its interval.
    EXPECT_FALSE(job("hour.plist",
                     "<key>Label</key><string>a</string><key>StartCalendarInterval</key><dict>"
                     "<key>Hour</key><integer>24</integer></dict>"));
    // Used as a file name, this label would lead out of its folder.
    EXPECT_FALSE(job("label.plist", "<key>Label</key><string>../a</string>"));
    EXPECT_FALSE(job("nolabel.plist", "<key>RunAtLoad</key><true/>"));
}

TEST(LaunchctlStandIn, AnotherDomainIsRefused) {
    bridge_test::TempHome temp;
    const auto job = temp.root() / "a.plist";
    bridge_test::write_bytes(job,
                             "<plist version=\"1.0\"><dict><key>Label</key><string>a</string>"
                             "<key>ProgramArguments</key><array><string>/x</string></array>"
                             "<key>RunAtLoad</key><true/></dict></plist>");
    const std::string program = std::string(KALVOR_STAND_IN_DIR) + "/launchctl";
    const std::map<std::string, std::string> environment{{"HOME", temp.home().string()}};
    // The same job file is accepted a few lines further down, so it is the domain "system" that
    // gets it refused here.
    EXPECT_NE(
        bridge_test::run_program(program, {"bootstrap", "system", job.string()}, environment).exit_status, 0);
    EXPECT_FALSE(fs::exists(temp.home() / ".config/autostart/a.desktop"));
    // The domain that is accepted is the login session of the user who runs the test, for example
    // "gui/1000" for user number 1000.
    const auto own = "gui/" + std::to_string(::getuid());
    EXPECT_EQ(bridge_test::run_program(program, {"bootstrap", own, job.string()}, environment).exit_status,
              0);
    EXPECT_TRUE(fs::exists(temp.home() / ".config/autostart/a.desktop"));
    EXPECT_EQ(bridge_test::run_program(program, {"bootout", own, job.string()}, environment).exit_status, 0);
    EXPECT_FALSE(fs::exists(temp.home() / ".config/autostart/a.desktop"));
}

// A job file nested far deeper than any real one cannot be read: the stand-in
// says so and writes nothing, whichever form the file has.
TEST(LaunchctlStandIn, ADeeplyNestedJobFileIsNotRead) {
    bridge_test::TempHome temp;
    std::string arrays;
    // As many arrays are closed as are opened, so the XML is well formed. A reader that calls
    // itself once per level could run out of stack at this depth.
    for (int level = 0; level < 100000; ++level) arrays += "<array>";
    for (int level = 0; level < 100000; ++level) arrays += "</array>";
    const std::vector<std::string> files = {
        "<plist version=\"1.0\"><dict><key>Label</key><string>a</string><key>RunAtLoad</key><true/>"
        "<key>Deep</key>" +
            arrays + "</dict></plist>",
        bridge_test::nested_arrays_plist(100000, bridge_test::PlistFormat::binary)};
    const std::string program = std::string(KALVOR_STAND_IN_DIR) + "/launchctl";
    const auto own = "gui/" + std::to_string(::getuid());
    for (const auto& content : files) {
        const auto job = temp.root() / "a.plist";
        // The second content replaces the first under the same name, so both forms are tried with
        // the same command.
        bridge_test::write_bytes(job, content);
        const auto run = bridge_test::run_program(program, {"bootstrap", own, job.string()},
                                                  {{"HOME", temp.home().string()}});
        // Asking for exactly 1, together with the message, tells an orderly refusal from a crash
        // of the reader.
        EXPECT_EQ(run.exit_status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot read the job file"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(temp.home() / ".config/autostart/a.desktop"));
    }
}

// Without a home folder (and no XDG_CONFIG_HOME) a login job has nowhere to
// go: it is refused, and nothing is written in the working folder or in a home
// an empty USERPROFILE hides.
TEST(LaunchctlStandIn, WithoutAHomeFolderNothingIsWritten) {
    bridge_test::TempHome temp;
    const auto job = temp.root() / "a.plist";
    bridge_test::write_bytes(job,
                             "<plist version=\"1.0\"><dict><key>Label</key><string>a</string>"
                             "<key>ProgramArguments</key><array><string>/x</string></array>"
                             "<key>RunAtLoad</key><true/></dict></plist>");
    const bridge_test::HomeBait bait(temp);
    bait.place(".config/autostart/b.desktop", "bait");
    // Taken once before the loop, so that whatever a run adds, changes or removes in the tree
    // shows up in the comparison after it.
    const auto before = bait.tree();
    const std::string program = std::string(KALVOR_STAND_IN_DIR) + "/launchctl";
    const auto own = "gui/" + std::to_string(::getuid());
    for (const auto& home : bait.environments()) {
        // Starts from a usable home, then takes away the names to unset and then adds the ones to
        // set, so a name in both lists ends up set.
        std::map<std::string, std::string> environment{{"HOME", temp.home().string()}};
        for (const auto& name : home.unset) environment.erase(name);
        for (const auto& [name, value] : home.set) environment[name] = value;
        EXPECT_NE(
            bridge_test::run_program(program, {"bootstrap", own, job.string()}, environment).exit_status, 0)
            << home.name;
        EXPECT_EQ(bait.tree(), before) << home.name;
    }
}

}  // namespace
