/*
 * Reads a property list into a LaunchJob, checking types before values are taken. A root that is
 * no dictionary, an unusable label or an unreadable calendar refuses the whole job. Program
 * arguments and RunAtLoad are treated more mildly: when missing or of another type they become an
 * empty list and false, and the caller decides what to do with such a job. Nodes belong to the
 * parsed tree, so values are copied out while it is alive.
 */
#include "launchctl/launch_job.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>

#include "applications/property_list_bounds.h"
#include "kalvor_posix/file_io.h"

namespace substitutes {
namespace {

// The text belongs to the node, so it is copied, and by its given length, not up to a first zero
// byte.
std::optional<std::string> string_value(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return std::string(text, static_cast<std::size_t>(length));
}

// False when the key is present but not an integer from 0 to `max`: a
// schedule the stand-in cannot read must not become some other schedule.
bool read_calendar_field(plist_t dict, const char* key, std::uint64_t max, std::optional<unsigned>& field) {
    const plist_t node = plist_dict_get_item(dict, key);
    // An absent key is fine and leaves the field empty, which later matches every value.
    if (node == nullptr) return true;
    if (plist_get_node_type(node) != PLIST_UINT) return false;
    std::uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // The limit is inclusive: with a maximum of 23, hour 23 is stored and 24 is refused.
    if (value > max) return false;
    field = static_cast<unsigned>(value);
    return true;
}

// The permitted characters exclude the slash, so a label cannot lead into another folder, and line
// breaks, which would add lines to the entries. The names . and .. consist of permitted characters
// and need their own test.
bool usable_as_file_name(const std::string& label) {
    return !label.empty() && label != "." && label != ".." &&
           std::all_of(label.begin(), label.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
           });
}

// A missing node or another type gives an empty list, and elements that are not strings are left
// out.
std::vector<std::string> string_array(plist_t node) {
    std::vector<std::string> values;
    if (node == nullptr || plist_get_node_type(node) != PLIST_ARRAY) return values;
    for (std::uint32_t index = 0; index < plist_array_get_size(node); ++index) {
        if (auto value = string_value(plist_array_get_item(node, index))) values.push_back(std::move(*value));
    }
    return values;
}

// Stops at the first bad field, so after a false the interval may be partly filled and must be
// dropped. A list of calendar dictionaries is refused too.
bool read_calendar(plist_t node, CalendarInterval& interval) {
    return plist_get_node_type(node) == PLIST_DICT &&
           read_calendar_field(node, "Weekday", 7, interval.weekday) &&
           read_calendar_field(node, "Hour", 23, interval.hour) &&
           read_calendar_field(node, "Minute", 59, interval.minute);
}

}  // namespace

std::optional<LaunchJob> read_launch_job(const std::filesystem::path& path) {
    const auto content = posix::read_whole_file(path.c_str());
    if (!content) return std::nullopt;
    const auto root = bridge::parse_property_list(*content);
    const auto parsed = static_cast<plist_t>(root.get());
    if (parsed == nullptr || plist_get_node_type(parsed) != PLIST_DICT) return std::nullopt;
    LaunchJob job;
    // A missing label becomes an empty one, which the next check refuses.
    job.label = string_value(plist_dict_get_item(parsed, "Label")).value_or("");
    if (!usable_as_file_name(job.label)) return std::nullopt;
    job.program_arguments = string_array(plist_dict_get_item(parsed, "ProgramArguments"));
    const plist_t run_at_load = plist_dict_get_item(parsed, "RunAtLoad");
    job.run_at_load = run_at_load != nullptr && plist_get_node_type(run_at_load) == PLIST_BOOLEAN &&
                      plist_bool_val_is_true(run_at_load);
    if (const plist_t calendar = plist_dict_get_item(parsed, "StartCalendarInterval")) {
        CalendarInterval interval;
        // Going on without the calendar would make the job look like one that has no schedule, so
        // the whole job is refused.
        if (!read_calendar(calendar, interval)) return std::nullopt;
        job.calendar = interval;
    }
    return job;
}

}  // namespace substitutes
