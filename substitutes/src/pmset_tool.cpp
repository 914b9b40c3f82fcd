// pmset -g batt: the power source and the batteries from
// /sys/class/power_supply. A machine with no power-supply information has
// nothing to report and fails like a missing tool.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace fs = std::filesystem;
namespace {

struct Battery {
    std::uint64_t percent = 0;
    std::string status;
};

struct PowerSupplies {
    bool external_power_online = false;
    // Separates a machine whose adapter is offline from one that reports no adapter at all;
    // pmset_main fails only in the second case, and only without batteries.
    bool any_external_power = false;
    std::vector<Battery> batteries;
};

// Batteries of attached devices (mice, keyboards) report the scope "Device".
bool is_system_battery(const fs::path& supply) {
    // Both files are optional: without a scope the battery counts as the system's own, and without
    // a present file it counts as fitted.
    if (read_source_value(supply / "scope").value_or("") == "Device") return false;
    return read_source_value(supply / "present").value_or("1") != "0";
}

PowerSupplies read_power_supplies() {
    PowerSupplies supplies;
    std::vector<fs::path> entries;
    std::error_code error;
    // The error_code overloads keep a missing folder from throwing: the loop then ends at once and
    // the result stays empty. An error midway keeps the entries read so far.
    for (fs::directory_iterator it(source_path("/sys/class/power_supply"), error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(it->path());
    }
    // Directory order is unspecified, and the position in this list becomes the battery number in
    // the output.
    std::sort(entries.begin(), entries.end());
    for (const auto& supply : entries) {
        const auto type = read_source_value(supply / "type");
        if (!type) continue;
        if (*type == "Battery") {
            const auto capacity = read_source_value(supply / "capacity");
            const auto percent = capacity ? parse_decimal(*capacity) : std::nullopt;
            // A skipped battery leaves no gap in the numbering: if BAT0 has no readable capacity,
            // BAT1 is printed as InternalBattery-0.
            if (!percent || !is_system_battery(supply)) continue;
            // A reported capacity above 100, such as 103, is shown as 100.
            supplies.batteries.push_back({std::min<std::uint64_t>(*percent, 100),
                                          read_source_value(supply / "status").value_or("Unknown")});
        } else if (const auto online = read_source_value(supply / "online")) {
            // Any supply that is not a battery and has an online value counts as external power,
            // whatever its type.
            supplies.any_external_power = true;
            if (*online == "1") supplies.external_power_online = true;
        }
    }
    return supplies;
}

// The state and remaining-time part of a battery line; no estimate of the
// remaining time is made.
const char* battery_state(const Battery& battery, bool external_power) {
    if (battery.status == "Charging") return "charging; (no estimate)";
    if (battery.status == "Discharging") return "discharging; (no estimate)";
    if (battery.status == "Full") return "charged; (no estimate)";
    // Reached for other states, such as "Not charging" or the "Unknown" fallback, where only the
    // external power can tell the two answers apart.
    return external_power ? "AC attached; not charging" : "discharging; (no estimate)";
}

}  // namespace

int pmset_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const bool battery_query = argc == 3 && std::string_view(argv[1]) == "-g" &&
                               (std::string_view(argv[2]) == "batt" || std::string_view(argv[2]) == "ps");
    if (!battery_query) {
        std::fputs("usage: pmset -g batt\n", err);
        return 1;
    }
    const auto supplies = read_power_supplies();
    // An adapter without batteries is enough to go on: the output is then just the "Now drawing
    // from" line.
    if (supplies.batteries.empty() && !supplies.any_external_power) {
        std::fputs("pmset: no power source information\n", err);
        return 1;
    }
    std::fprintf(out, "Now drawing from '%s'\n",
                 supplies.external_power_online ? "AC Power" : "Battery Power");
    for (std::size_t i = 0; i < supplies.batteries.size(); ++i) {
        const auto& battery = supplies.batteries[i];
        // Prints for example "-InternalBattery-0", a tab and "87%; charging; (no estimate)
        // present: true". The last part can be fixed text because absent batteries were dropped
        // while reading.
        std::fprintf(out, " -InternalBattery-%zu\t%llu%%; %s present: true\n", i,
                     static_cast<unsigned long long>(battery.percent),
                     battery_state(battery, supplies.external_power_online));
    }
    return 0;
}

}  // namespace substitutes
