/*
 * Reads the text output of system tools into small values for disk, memory, processor, battery,
 * network and application use. The parsers share a few helpers: text is cut into lines and
 * white-space fields, which are views into the caller's output, and then turned into numbers. Byte
 * sums and products stop at the 64-bit maximum instead of wrapping. No state is kept between
 * calls; the one result passed on is the processor count, which the caller gives to the load
 * parser as its divisor.
 */
#include "parsers/monitor_parsers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "parsers/decimal_text.h"

namespace bridge {
namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The result is a view into the given text, so it lives only as long as that text. Text of white
// space alone gives an empty view.
std::string_view trim(std::string_view text) {
    const auto begin = text.find_first_not_of(kWhiteSpace);
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(kWhiteSpace) - begin + 1);
}

// The output split at line feeds, each line without a trailing carriage return.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    // A final line feed adds no empty line: "a\n" gives one line, while "a\n\nb" gives three, the
    // middle one empty.
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A run of white space counts as one separator, so padded columns give no empty fields and a
// field's index is its column number.
std::vector<std::string_view> fields_of(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t at = text.find_first_not_of(kWhiteSpace);
    while (at != std::string_view::npos) {
        const auto end = text.find_first_of(kWhiteSpace, at);
        fields.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(kWhiteSpace, end);
    }
    return fields;
}

std::uint64_t saturating_multiply(std::uint64_t a, std::uint64_t b) {
    // Dividing first finds the overflow before it happens; the test for zero keeps the division
    // valid.
    if (a != 0 && b > kMaxU64 / a) return kMaxU64;
    return a * b;
}

// The subtraction cannot wrap, whereas testing a + b against the maximum could.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return b > kMaxU64 - a ? kMaxU64 : a + b; }

// Some locales print "12,5", but std::from_chars reads only a point as the decimal sign, so
// parse_real needs "12.5".
std::string with_points_for_commas(std::string_view text) {
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), ',', '.');
    return copy;
}

// Key and value of a "key: value" line, each trimmed; nothing without a colon.
std::optional<std::pair<std::string_view, std::string_view>> key_and_value(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair{trim(line.substr(0, colon)), trim(line.substr(colon + 1))};
}

}  // namespace

std::optional<double> parse_real(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    // std::from_chars does not accept a leading plus, so it is removed here. A minus after it is
    // not taken as a sign below, which makes "+-1" fail.
    if (plus) text.remove_prefix(1);
    const auto digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
    // Requiring a digit or a point first keeps out "inf" and "nan", which std::from_chars would
    // otherwise read as numbers.
    if (digits.empty() || (digits.front() != '.' && (digits.front() < '0' || digits.front() > '9'))) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used, so "12x" gives nothing, and so does a number outside the range
    // of a double.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

DiskSpace parse_df_root(std::string_view output) {
    const auto lines = lines_of(output);
    // The search runs from the end, skipping blank lines and the header, so the first line that
    // remains is the last data line. Only that line is tried: if it is unusable, earlier lines are
    // not looked at.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (trim(*line).empty()) continue;
        if (line->size() >= 10 && line->substr(0, 10) == "Filesystem") continue;
        const auto fields = fields_of(*line);
        // At least six fields are required, although only the second and the fourth are read, so a
        // cut-off line gives zeros.
        if (fields.size() <= 5) return {};
        const auto blocks_bytes = [](std::string_view field) {
            // An unreadable number becomes 0 on its own and leaves the other one intact. 100
            // blocks become 102400 bytes.
            return saturating_multiply(parse_unsigned_decimal(field).value_or(0), 1024);
        };
        return {blocks_bytes(fields[1]), blocks_bytes(fields[3])};
    }
    return {};
}

std::uint64_t parse_memory_total(std::string_view output) {
    return parse_unsigned_decimal(trim(output)).value_or(0);
}

MemoryBytes parse_vm_stat(std::string_view output) {
    const auto lines = lines_of(output);
    if (lines.empty()) return {};
    constexpr std::string_view kPageSizeText = "page size of ";
    // This size stands when the first line names none or the number there does not parse.
    std::uint64_t page_size = 4096;
    if (const auto at = lines[0].find(kPageSizeText); at != std::string_view::npos) {
        auto rest = lines[0].substr(at + kPageSizeText.size());
        rest = rest.substr(0, rest.find(kPageSizeText));
        // Only the first word after the phrase is the number: "16384 bytes)" gives "16384".
        const auto fields = fields_of(rest);
        if (!fields.empty()) page_size = parse_unsigned_decimal(fields[0]).value_or(4096);
    }
    std::uint64_t free_pages = 0;
    std::uint64_t available_pages = 0;
    // The first line is the heading with the page size, so counting starts at the second.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto entry = key_and_value(lines[i]);
        if (!entry) continue;
        // The counts are printed with a closing point, as in "123.", which must go before the
        // number is parsed.
        auto [key, value_text] = *entry;
        while (!value_text.empty() && value_text.back() == '.') value_text.remove_suffix(1);
        const auto value = parse_unsigned_decimal(value_text).value_or(0);
        if (key == "Pages free") free_pages = value;
        // Free pages count in both results. With 10 free, 20 inactive, 5 purgeable and 5
        // speculative pages of 4096 bytes, free is 40960 and available is 40 * 4096 = 163840.
        if (key == "Pages free" || key == "Pages inactive" || key == "Pages purgeable" ||
            key == "Pages speculative") {
            available_pages = saturating_add(available_pages, value);
        }
    }
    return {saturating_multiply(free_pages, page_size), saturating_multiply(available_pages, page_size)};
}

double parse_processor_count(std::string_view output) {
    const auto count = parse_real(trim(output));
    // The result is above zero in either case, so the load can be divided by it.
    return count && *count > 0.0 ? *count : 1.0;
}

// The shares are relative to one processor, so their sum can pass 100: a sum of 400 over 8
// processors gives 50. The count must be above zero, as parse_processor_count returns it.
double parse_processor_load(std::string_view output, double processor_count) {
    double sum = 0.0;
    for (const auto line : lines_of(output)) {
        const auto fields = fields_of(line);
        if (fields.size() < 2) continue;
        if (const auto share = parse_real(with_points_for_commas(fields[1]))) sum += *share;
    }
    return std::clamp(sum / processor_count, 0.0, 100.0);
}

std::optional<BatteryReading> parse_battery(std::string_view output) {
    std::optional<std::uint8_t> percent;
    for (auto field : fields_of(output)) {
        // Cutting everything but digits and "%" from both ends turns "95%;" into "95%". Fields
        // that do not end in "%" after that are passed over, and the first usable percentage wins.
        const auto is_kept = [](char c) { return (c >= '0' && c <= '9') || c == '%'; };
        while (!field.empty() && !is_kept(field.front())) field.remove_prefix(1);
        while (!field.empty() && !is_kept(field.back())) field.remove_suffix(1);
        if (field.empty() || field.back() != '%') continue;
        const auto value = parse_unsigned_decimal(field.substr(0, field.size() - 1));
        // The bound keeps the cast to eight bits from changing the value.
        if (value && *value <= 255) {
            percent = static_cast<std::uint8_t>(*value);
            break;
        }
    }
    if (!percent) return std::nullopt;
    std::string lower(output);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const auto has = [&lower](std::string_view word) { return lower.find(word) != std::string::npos; };
    bool charging = false;
    // The order of these tests matters: a report that names AC power and also says "discharging"
    // counts as not charging. AC power without such words is enough for charging, and the charged
    // state is asked last.
    if (has("discharging") || has("battery power")) {
        charging = false;
    } else if (has("ac power") || has("; charging;")) {
        charging = true;
    } else {
        charging = has("; charged;");
    }
    return BatteryReading{*percent, charging};
}

std::string parse_route_interface(std::string_view output) {
    for (const auto line : lines_of(output)) {
        // Only the first colon splits the line, so a value may itself contain colons. The line is
        // trimmed and the key must match in full.
        const auto entry = key_and_value(trim(line));
        if (entry && entry->first == "interface") return std::string(entry->second);
    }
    return "";
}

InterfaceCounters parse_netstat_counters(std::string_view output, std::string_view interface_name) {
    std::optional<std::size_t> received_column;
    std::optional<std::size_t> sent_column;
    for (const auto line : lines_of(output)) {
        const auto fields = fields_of(line);
        if (fields.empty()) continue;
        // The columns are found by their titles, not by fixed positions. Data lines before a
        // header are skipped because both columns are still unknown.
        if (fields[0] == "Name") {
            const auto column = [&fields](std::string_view name) -> std::optional<std::size_t> {
                const auto at = std::find(fields.begin(), fields.end(), name);
                if (at == fields.end()) return std::nullopt;
                return static_cast<std::size_t>(at - fields.begin());
            };
            received_column = column("Ibytes");
            sent_column = column("Obytes");
            continue;
        }
        if (fields[0] != interface_name || !received_column || !sent_column) continue;
        // The first matching line decides: when it is too short or a counter does not parse, both
        // counters are zero and later lines are not tried.
        if (*received_column >= fields.size() || *sent_column >= fields.size()) return {};
        const auto received = parse_unsigned_decimal(fields[*received_column]);
        const auto sent = parse_unsigned_decimal(fields[*sent_column]);
        if (!received || !sent) return {};
        return {*received, *sent};
    }
    return {};
}

namespace {

// The outermost bundle's name of an application process path; "" for
// anything that is not inside an application bundle.
std::string_view application_name(std::string_view path) {
    // The first ".app/" ends the outermost bundle, so
    // "/Applications/A.app/Contents/B.app/Contents/MacOS/B" gives "A", and helpers inside a bundle
    // count towards it.
    const auto bundle_end = path.find(".app/");
    if (bundle_end == std::string_view::npos) return {};
    const auto before = path.substr(0, bundle_end);
    const auto slash = before.rfind('/');
    return trim(slash == std::string_view::npos ? before : before.substr(slash + 1));
}

std::vector<ProcessConsumer> top_three(std::vector<ProcessConsumer> consumers,
                                       bool (*comes_first)(const ProcessConsumer&, const ProcessConsumer&)) {
    // A stable sort keeps applications with equal values in the order they first appeared. The
    // list is taken by value, so sorting and cutting leave the caller's own list whole.
    std::stable_sort(consumers.begin(), consumers.end(), comes_first);
    if (consumers.size() > 3) consumers.resize(3);
    return consumers;
}

}  // namespace

ProcessConsumers parse_process_consumers(std::string_view output) {
    std::vector<ProcessConsumer> applications;
    // Maps a name to its position in the list above. Positions stay valid when the vector grows,
    // which pointers to its elements would not. The transparent comparison lets a string view be
    // looked up directly.
    std::map<std::string, std::size_t, std::less<>> index_of;
    for (const auto line : lines_of(output)) {
        const auto fields = fields_of(line);
        if (fields.size() < 2) continue;
        const auto resident_kib = parse_unsigned_decimal(fields[0]);
        const auto share = parse_real(with_points_for_commas(fields[1]));
        if (!resident_kib || !share) continue;
        std::string path;
        // A path may contain spaces and so spans several fields; it is joined again with single
        // spaces before the bundle is looked for.
        for (std::size_t i = 2; i < fields.size(); ++i) {
            if (i > 2) path.push_back(' ');
            path.append(fields[i]);
        }
        if (path.empty() || path.find("Kalvor Ravirov.app/") != std::string::npos) continue;
        const auto name = application_name(path);
        if (name.empty()) continue;
        auto found = index_of.find(name);
        if (found == index_of.end()) {
            found = index_of.emplace(std::string(name), applications.size()).first;
            applications.push_back({std::string(name), 0, 0.0});
        }
        // The reference is taken only after a possible push_back, which could move the elements.
        auto& application = applications[found->second];
        application.memory_bytes =
            saturating_add(application.memory_bytes, saturating_multiply(*resident_kib, 1024));
        // Negative shares count as zero, so one cannot lower the total of its application.
        application.activity_percent += std::max(*share, 0.0);
    }
    ProcessConsumers consumers;
    consumers.by_memory = top_three(applications, [](const ProcessConsumer& a, const ProcessConsumer& b) {
        return a.memory_bytes > b.memory_bytes;
    });
    std::vector<ProcessConsumer> active;
    // The threshold applies to the grouped total, not to single processes: two processes at 0.06
    // make 0.12 and stay in.
    std::copy_if(applications.begin(), applications.end(), std::back_inserter(active),
                 [](const ProcessConsumer& application) { return application.activity_percent >= 0.1; });
    consumers.by_activity =
        top_three(std::move(active), [](const ProcessConsumer& a, const ProcessConsumer& b) {
            return a.activity_percent > b.activity_percent;
        });
    return consumers;
}

}  // namespace bridge
