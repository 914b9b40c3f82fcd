/*
 * Checks how command line arguments become the program's start mode, its installer file paths and
 * its background and schedule flags. Each row of one table pairs an argument list with the
 * complete result expected, built by one of two helpers, and a single parameterised test compares
 * the two field by field. The rows also fix the precedence: installer progress wins over installer
 * choice, and both win over scheduled runs.
 */
#include "domain/shell/start_switches.h"

#include <gtest/gtest.h>

#include <ostream>

#include "qt_printers.h"

namespace {

using Mode = StartSwitches::Mode;

// One row of the table. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores and must be unique.
struct SwitchCase {
    const char* name;
    QStringList arguments;
    StartSwitches expected;
};

// GoogleTest finds this by the argument's type and prints the row's name instead of its raw bytes.
void PrintTo(const SwitchCase& switchCase, std::ostream* out) { *out << switchCase.name; }

// Mode and paths keep their defaults, so a row built here also demands that no installer mode was
// chosen.
StartSwitches shell(bool scan, bool cleanup, bool background) {
    StartSwitches switches;
    switches.scheduledScan = scan;
    switches.scheduledCleanup = cleanup;
    switches.backgroundLaunch = background;
    return switches;
}

// The flags keep their defaults. For the paths, nullopt means that none is passed on, while an
// empty string means that the switch came with nothing after its equals sign.
StartSwitches installer(Mode mode, std::optional<QString> choices, std::optional<QString> progress) {
    StartSwitches switches;
    switches.mode = mode;
    switches.choicesFilePath = std::move(choices);
    switches.progressFilePath = std::move(progress);
    return switches;
}

class StartSwitchReading : public testing::TestWithParam<SwitchCase> {};

TEST_P(StartSwitchReading, DecidesTheModeAndTheFlags) {
    const StartSwitches actual = readStartSwitches(GetParam().arguments);
    const StartSwitches& expected = GetParam().expected;
    // Compared one by one, so a failure shows which field is wrong.
    EXPECT_EQ(actual.mode, expected.mode);
    EXPECT_EQ(actual.choicesFilePath, expected.choicesFilePath);
    EXPECT_EQ(actual.progressFilePath, expected.progressFilePath);
    EXPECT_EQ(actual.scheduledScan, expected.scheduledScan);
    EXPECT_EQ(actual.scheduledCleanup, expected.scheduledCleanup);
    EXPECT_EQ(actual.backgroundLaunch, expected.backgroundLaunch);
}

// Switches must match exactly, including case: "--installer-ui=1" and "--MINIMIZED" count as
// nothing. A path is all that follows the prefix, so "--installer-status=/tmp/a b=c" gives "/tmp/a
// b=c". Scheduled cleanup also sets the background flag, which a scheduled scan does not.
INSTANTIATE_TEST_SUITE_P(
    Table, StartSwitchReading,
    testing::Values(
        SwitchCase{"no_arguments", {}, shell(false, false, false)},
        SwitchCase{"program_name_only", {"/opt/kalvor/kalvor_ravirov_app"}, shell(false, false, false)},
        SwitchCase{"progress_wins_over_choice",
                   {"--installer-ui", "--installer-result=/tmp/c", "--installer-progress",
                    "--installer-status=/tmp/p"},
                   installer(Mode::InstallerProgress, std::nullopt, "/tmp/p")},
        SwitchCase{"progress_without_status_has_no_path",
                   {"--installer-progress"},
                   installer(Mode::InstallerProgress, std::nullopt, std::nullopt)},
        SwitchCase{
            "last_status_wins",
            {"--installer-status=/tmp/first", "--installer-progress", "--installer-status=/tmp/second"},
            installer(Mode::InstallerProgress, std::nullopt, "/tmp/second")},
        SwitchCase{"bare_status_prefix_is_an_empty_path",
                   {"--installer-progress", "--installer-status="},
                   installer(Mode::InstallerProgress, std::nullopt, "")},
        SwitchCase{"status_keeps_equals_signs_and_spaces",
                   {"--installer-progress", "--installer-status=/tmp/a b=c"},
                   installer(Mode::InstallerProgress, std::nullopt, "/tmp/a b=c")},
        SwitchCase{"choice_passes_only_the_choices_file",
                   {"--installer-status=/tmp/p", "--installer-ui", "--installer-result=/tmp/c"},
                   installer(Mode::InstallerChoice, "/tmp/c", std::nullopt)},
        SwitchCase{"installer_wins_over_scheduled_runs",
                   {"--scheduled-scan", "--installer-ui"},
                   installer(Mode::InstallerChoice, std::nullopt, std::nullopt)},
        SwitchCase{
            "extended_installer_switch_is_no_switch", {"--installer-ui=1"}, shell(false, false, false)},
        SwitchCase{"scheduled_scan", {"--scheduled-scan"}, shell(true, false, false)},
        SwitchCase{
            "scheduled_scan_with_a_value_is_no_switch", {"--scheduled-scan=1"}, shell(false, false, false)},
        SwitchCase{
            "switches_are_case_sensitive", {"--Scheduled-Scan", "--MINIMIZED"}, shell(false, false, false)},
        SwitchCase{
            "scheduled_cleanup_is_a_background_start", {"--scheduled-cleanup"}, shell(false, true, true)},
        SwitchCase{"background_monitor", {"--background-monitor"}, shell(false, false, true)},
        SwitchCase{"minimized", {"--minimized"}, shell(false, false, true)},
        SwitchCase{"monitor_belongs_to_the_host", {"--monitor"}, shell(false, false, false)},
        SwitchCase{"scan_and_cleanup_together",
                   {"--scheduled-cleanup", "--scheduled-scan"},
                   shell(true, true, true)}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

}  // namespace
