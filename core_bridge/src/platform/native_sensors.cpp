/*
 * Looks up a temperature by walking a sysfs class folder in numeric order, matching each entry's
 * driver name or zone type, and converting the first match whose value parses and lies in range.
 * The processor lookup tries hwmon and then falls back to thermal zones, while the drive lookup
 * uses hwmon alone. No failure is reported as such: an absent folder, unreadable file or bad
 * number moves the search on, and an exhausted search gives nullopt.
 */
#include "platform/native_sensors.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kalvor_posix/file_io.h"
#include "platform/system_path.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

// The result is a view into the caller's text, which must outlive it. Sysfs values end in a
// newline that would otherwise defeat the name comparisons and the full-length number check.
std::string_view trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// hwmon0, hwmon1, …, hwmon10 in numeric order.
std::vector<fs::path> sorted_entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    // An error on opening or advancing ends the walk without throwing, so an absent folder gives
    // an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        const auto left = a.filename().string();
        const auto right = b.filename().string();
        // Shorter names come first: hwmon2 (6 characters) precedes hwmon10 (7), which plain string
        // order would reverse.
        return left.size() != right.size() ? left.size() < right.size() : left < right;
    });
    return entries;
}

// A sysfs temperature (millidegrees) as whole degrees, halves away from zero,
// when it lies in 1..125.
std::optional<std::int32_t> sensor_degrees(const fs::path& input) {
    const auto text = posix::read_whole_file(input.c_str());
    if (!text) return std::nullopt;
    const auto value_text = trimmed(*text);
    long long millidegrees = 0;
    const auto [end, error] =
        std::from_chars(value_text.data(), value_text.data() + value_text.size(), millidegrees);
    // The number must fill the whole text, so an empty file or trailing characters count as no
    // reading.
    if (error != std::errc() || end != value_text.data() + value_text.size()) return std::nullopt;
    // Integer division drops the fraction, so half a degree is added away from zero first: 45500
    // gives 46, 45499 gives 45.
    const long long degrees = millidegrees >= 0 ? (millidegrees + 500) / 1000 : (millidegrees - 500) / 1000;
    if (degrees < 1 || degrees > 125) return std::nullopt;
    return static_cast<std::int32_t>(degrees);
}

// The first hwmon sensor of one of the drivers that gives a usable first
// input; for these drivers that input is the whole device (coretemp "Package
// id 0", k10temp "Tctl", zenpower "Tdie", nvme "Composite").
std::optional<std::int32_t> hwmon_temperature(std::initializer_list<std::string_view> drivers) {
    for (const auto& sensor : sorted_entries(system_path("/sys/class/hwmon"))) {
        const auto name = posix::read_whole_file((sensor / "name").c_str());
        if (!name || std::find(drivers.begin(), drivers.end(), trimmed(*name)) == drivers.end()) continue;
        // A matching sensor without a usable value does not end the search; a later one may still
        // answer.
        if (auto degrees = sensor_degrees(sensor / "temp1_input")) return degrees;
    }
    return std::nullopt;
}

bool is_processor_thermal_zone(std::string_view type) {
    return type == "x86_pkg_temp" || type.find("cpu") != std::string_view::npos;
}

std::optional<std::int32_t> thermal_zone_cpu_temperature() {
    for (const auto& zone : sorted_entries(system_path("/sys/class/thermal"))) {
        // The folder also holds cooling devices, which have a type file too.
        if (zone.filename().string().rfind("thermal_zone", 0) != 0) continue;
        const auto type = posix::read_whole_file((zone / "type").c_str());
        if (!type || !is_processor_thermal_zone(trimmed(*type))) continue;
        if (auto degrees = sensor_degrees(zone / "temp")) return degrees;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> read_cpu_temperature() {
    if (auto degrees = hwmon_temperature({"coretemp", "k10temp", "zenpower"})) return degrees;
    return thermal_zone_cpu_temperature();
}

std::optional<std::int32_t> read_drive_temperature() { return hwmon_temperature({"nvme", "drivetemp"}); }

std::optional<std::int32_t> cpu_thermal_state() { return std::nullopt; }

}  // namespace bridge
