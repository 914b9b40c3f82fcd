#pragma once

#include <string>
#include <vector>

#include "launchctl/launch_job.h"

namespace substitutes {

// The freedesktop autostart entry that starts the job's program at login.
std::string autostart_entry(const LaunchJob& job);

// The systemd user service that runs the job's program once.
std::string timer_service_unit(const LaunchJob& job);

// The systemd user timer of the job's calendar interval, catching up a missed run.
std::string timer_unit(const LaunchJob& job);

// The interval as systemd's OnCalendar= value, e.g. "Mon *-*-* 12:00:00".
std::string on_calendar(const CalendarInterval& interval);

// The arguments as a Desktop Entry Exec value: each in double quotes with
// " ` $ \ escaped, % doubled, then escaped as a string value.
std::string desktop_exec(const std::vector<std::string>& arguments);

// The arguments as a systemd command line: each in double quotes with " and the backslash
// escaped, % and $ doubled so that nothing is expanded.
std::string unit_command_line(const std::vector<std::string>& arguments);

}  // namespace substitutes
