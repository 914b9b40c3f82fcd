#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace substitutes {

// launchd's calendar fields; an absent field matches every value.
struct CalendarInterval {
    std::optional<unsigned> weekday;  // 0 and 7 are Sunday, 1 is Monday
    std::optional<unsigned> hour;
    std::optional<unsigned> minute;
};

// What the stand-in needs of a launchd job file.
struct LaunchJob {
    std::string label;
    std::vector<std::string> program_arguments;
    bool run_at_load = false;
    std::optional<CalendarInterval> calendar;
};

// The job of a property list file (XML or binary); nothing when the file cannot
// be read, is no dictionary, or its label cannot name a file (it becomes the
// name of the entries written for it).
std::optional<LaunchJob> read_launch_job(const std::filesystem::path& path);

}  // namespace substitutes
