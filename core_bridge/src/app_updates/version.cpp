/*
 * Reads version texts into lists of number and letter components and orders them. parse trims the
 * text, drops a "v" and the build metadata, then splits the rest, handing each finished run to
 * push_component. compare walks two such lists position by position and lets the first difference
 * decide, with the pre-release mark as the last resort. It relies on parse having removed leading
 * zeros.
 */
#include "app_updates/version.h"

#include <algorithm>

#include "app_updates/ascii.h"
#include "ravirov_core/white_space.h"

namespace bridge::app_updates::version {
namespace {

constexpr std::size_t kMaxVersionBytes = 128;

// Empty metadata passes, so "1.0+" reads like "1.0"; a second "+" is refused because it is not
// among the accepted characters.
bool is_build_metadata(std::string_view metadata) {
    for (char c : metadata) {
        if (!is_ascii_digit(c) && !is_ascii_letter(c) && c != '.' && c != '-' && c != '_') return false;
    }
    return true;
}

// The leading "v" of "v2.1"; a lone "v" or one before a letter stays and fails later.
std::string_view without_v_prefix(std::string_view text) {
    const bool v_before_digit =
        text.size() >= 2 && (text[0] == 'v' || text[0] == 'V') && is_ascii_digit(text[1]);
    return v_before_digit ? text.substr(1) : text;
}

bool is_zero(const Component& component) { return component.numeric && component.text == "0"; }

// A number beats letters at the same position, so 1.1 is newer than 1.beta. Without leading zeros
// the longer number is the greater one: "10" beats "9" by length, and text order decides only
// between equal lengths, as in "12" and "15".
std::strong_ordering compare_components(const Component& a, const Component& b) {
    if (a.numeric != b.numeric) return a.numeric ? std::strong_ordering::greater : std::strong_ordering::less;
    if (a.numeric && a.text.size() != b.text.size()) return a.text.size() <=> b.text.size();
    return a.text.compare(b.text) <=> 0;
}

// A component only one side has: a further number makes that side newer,
// further letters mark an earlier release, a zero decides nothing.
std::strong_ordering compare_extra(const Component& extra) {
    if (is_zero(extra)) return std::strong_ordering::equal;
    return extra.numeric ? std::strong_ordering::greater : std::strong_ordering::less;
}

}  // namespace

void push_component(std::vector<Component>& components, std::string& run, bool numeric) {
    if (run.empty()) return;
    if (numeric) {
        // "007" becomes "7", and "000", which has no significant digit, becomes "0".
        const auto first_significant = run.find_first_not_of('0');
        run = first_significant == std::string::npos ? "0" : run.substr(first_significant);
    }
    components.push_back(Component{numeric, std::move(run)});
    // A moved-from string has an unspecified value, so it is emptied before parse collects the
    // next run.
    run.clear();
}

std::optional<ParsedVersion> parse(std::string_view text) {
    text = ravirov::trim_white_space(text);
    // The limit covers the whole trimmed text, including a "v" and the build metadata.
    if (text.empty() || text.size() > kMaxVersionBytes) return std::nullopt;
    text = without_v_prefix(text);

    std::string_view main = text;
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        if (!is_build_metadata(text.substr(plus + 1))) return std::nullopt;
        main = text.substr(0, plus);
    }

    ParsedVersion version;
    std::string run;
    bool run_numeric = false;
    for (char c : main) {
        if (is_ascii_digit(c) || is_ascii_letter(c)) {
            // A switch between digits and letters ends a component without a separator: "10.2a"
            // gives 10, 2 and a.
            if (!run.empty() && run_numeric != is_ascii_digit(c))
                push_component(version.components, run, run_numeric);
            run_numeric = is_ascii_digit(c);
            run.push_back(ascii_lower_char(c));
        } else if (c == '.' || c == '_' || c == '-') {
            // Neighbouring separators leave an empty run, which adds nothing, so "1..2" reads as 1
            // and 2.
            push_component(version.components, run, run_numeric);
            if (c == '-') version.prerelease = true;
        } else {
            return std::nullopt;
        }
    }
    push_component(version.components, run, run_numeric);

    // Checked before the trailing zeros go: "0.0" is a valid version that ends with no components,
    // while "beta1" is refused.
    if (version.components.empty() || !version.components.front().numeric) return std::nullopt;
    while (!version.components.empty() && is_zero(version.components.back())) version.components.pop_back();
    return version;
}

std::strong_ordering compare(const ParsedVersion& a, const ParsedVersion& b) {
    const auto length = std::max(a.components.size(), b.components.size());
    for (std::size_t position = 0; position < length; ++position) {
        const bool in_a = position < a.components.size();
        const bool in_b = position < b.components.size();
        std::strong_ordering order = std::strong_ordering::equal;
        if (in_a && in_b) {
            order = compare_components(a.components[position], b.components[position]);
        } else if (in_a) {
            // For 1.0.1 against 1, the extra 0 decides nothing and the loop goes on to the extra
            // 1, which makes the first newer.
            order = compare_extra(a.components[position]);
        } else {
            // Comparing 0 with the result reverses it, since the extra component belongs to b.
            order = 0 <=> compare_extra(b.components[position]);
        }
        if (order != 0) return order;
    }
    // Reached when the components tie: "2-1" and "2.1" both give 2 and 1, and the one with the "-"
    // is older.
    if (a.prerelease != b.prerelease)
        return a.prerelease ? std::strong_ordering::less : std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

bool is_strictly_newer(std::string_view candidate, std::string_view baseline) {
    const auto parsed_candidate = parse(candidate);
    const auto parsed_baseline = parse(baseline);
    return parsed_candidate && parsed_baseline && compare(*parsed_candidate, *parsed_baseline) > 0;
}

}  // namespace bridge::app_updates::version
