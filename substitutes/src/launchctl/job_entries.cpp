/*
 * Builds the text of the desktop autostart entry and of the systemd timer and service for a
 * LaunchJob; nothing is written to disk here. Program arguments go through the quoting routine of
 * their format, since the two formats escape differently. Labels go in unquoted, which relies on
 * read_launch_job having limited them to letters, digits, dots, dashes and underscores.
 */
#include "launchctl/job_entries.h"

#include <array>
#include <cstdio>

namespace substitutes {
namespace {

// The remainder keeps the number to two digits, so three bytes hold it with its end mark: 7 gives
// 07.
std::string two_digits(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

std::string field_or_every(const std::optional<unsigned>& field) { return field ? two_digits(*field) : "*"; }

// The Desktop Entry string-value escapes, applied after the Exec quoting.
std::string desktop_string_value(const std::string& text) {
    std::string value;
    for (char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value.push_back(c);
        }
    }
    return value;
}

}  // namespace

std::string desktop_exec(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        // An empty argument still adds a pair of quotes, so it keeps its place in the command.
        if (!line.empty()) line.push_back(' ');
        line.push_back('"');
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') line.push_back('\\');
            // A single % would start a field code in an Exec value.
            if (c == '%') line.push_back('%');
            line.push_back(c);
        }
        line.push_back('"');
    }
    // The second layer doubles the backslashes of the first: a$b is quoted as "a\$b" and comes out
    // as "a\\$b".
    return desktop_string_value(line);
}

std::string unit_command_line(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        if (!line.empty()) line.push_back(' ');
        line.push_back('"');
        for (char c : argument) {
            if (c == '"' || c == '\\') line.push_back('\\');
            // Here a dollar sign is doubled, not given a backslash as in desktop_exec: $5% becomes
            // "$$5%%".
            if (c == '%' || c == '$') line.push_back(c);
            line.push_back(c);
        }
        line.push_back('"');
    }
    return line;
}

std::string autostart_entry(const LaunchJob& job) {
    return "[Desktop Entry]\nType=Application\nName=" + job.label +
           "\nExec=" + desktop_exec(job.program_arguments) + "\n";
}

std::string timer_service_unit(const LaunchJob& job) {
    return "[Unit]\nDescription=" + job.label +
           "\n\n[Service]\nType=oneshot\nExecStart=" + unit_command_line(job.program_arguments) + "\n";
}

// The job must have a calendar, as it is dereferenced unchecked. No service is named, so systemd
// starts the one with the timer's own base name, and both files must share it.
std::string timer_unit(const LaunchJob& job) {
    return "[Unit]\nDescription=" + job.label + "\n\n[Timer]\nOnCalendar=" + on_calendar(*job.calendar) +
           "\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
}

std::string on_calendar(const CalendarInterval& interval) {
    // Eight entries because 0 and 7 both mean Sunday; read_launch_job refuses a weekday above 7,
    // which keeps the index in range.
    static constexpr std::array<const char*, 8> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat", "Sun"};
    std::string value;
    if (interval.weekday) value = std::string(kDays[*interval.weekday]) + " ";
    // Absent fields become *, and the seconds are fixed, so a matching minute fires once. Weekday
    // 1 and hour 12 without a minute give "Mon *-*-* 12:*:00".
    return value + "*-*-* " + field_or_every(interval.hour) + ":" + field_or_every(interval.minute) + ":00";
}

}  // namespace substitutes
