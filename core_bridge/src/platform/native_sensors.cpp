#include "platform/native_sensors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_text.h"
#include "platform/system_path.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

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
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        const auto left = a.filename().string();
        const auto right = b.filename().string();
        return left.size() != right.size() ? left.size() < right.size() : left < right;
    });
    return entries;
}

// A sysfs temperature (millidegrees) as whole degrees, halves away from zero,
// when it lies in 1..125.
std::optional<std::int32_t> sensor_degrees(const fs::path& input) {
    const auto text = read_file_text(input);
    if (!text) return std::nullopt;
    const auto value_text = trimmed(*text);
    long long millidegrees = 0;
    const auto [end, error] =
        std::from_chars(value_text.data(), value_text.data() + value_text.size(), millidegrees);
    if (error != std::errc() || end != value_text.data() + value_text.size()) return std::nullopt;
    const long long degrees = millidegrees >= 0 ? (millidegrees + 500) / 1000 : (millidegrees - 500) / 1000;
    if (degrees < 1 || degrees > 125) return std::nullopt;
    return static_cast<std::int32_t>(degrees);
}

bool is_processor_sensor_driver(std::string_view name) {
    static constexpr std::array<std::string_view, 3> kDrivers = {"coretemp", "k10temp", "zenpower"};
    return std::find(kDrivers.begin(), kDrivers.end(), name) != kDrivers.end();
}

// The first input of these drivers is the whole package (coretemp "Package id
// 0", k10temp "Tctl", zenpower "Tdie").
std::optional<std::int32_t> hwmon_cpu_temperature() {
    for (const auto& sensor : sorted_entries(system_path("/sys/class/hwmon"))) {
        const auto name = read_file_text(sensor / "name");
        if (!name || !is_processor_sensor_driver(trimmed(*name))) continue;
        if (auto degrees = sensor_degrees(sensor / "temp1_input")) return degrees;
    }
    return std::nullopt;
}

bool is_processor_thermal_zone(std::string_view type) {
    return type == "x86_pkg_temp" || type.find("cpu") != std::string_view::npos;
}

std::optional<std::int32_t> thermal_zone_cpu_temperature() {
    for (const auto& zone : sorted_entries(system_path("/sys/class/thermal"))) {
        if (zone.filename().string().rfind("thermal_zone", 0) != 0) continue;
        const auto type = read_file_text(zone / "type");
        if (!type || !is_processor_thermal_zone(trimmed(*type))) continue;
        if (auto degrees = sensor_degrees(zone / "temp")) return degrees;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> read_cpu_temperature() {
    if (auto degrees = hwmon_cpu_temperature()) return degrees;
    return thermal_zone_cpu_temperature();
}

std::optional<std::int32_t> cpu_thermal_state() { return std::nullopt; }

}  // namespace bridge
