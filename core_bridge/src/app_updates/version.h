#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Version texts as applications, feeds and the catalog write them (1.2.3,
// v2.0, 1.0-beta2, 3.1+build.7, 10.2a), read into comparable parts. Digits stay
// text, so a number of any length compares by value and nothing overflows.
namespace bridge::app_updates::version {

// A run of digits without leading zeros ("0" for zero), or a run of lower-case letters.
struct Component {
    bool numeric = false;
    std::string text;

    bool operator==(const Component&) const = default;
};

struct ParsedVersion {
    std::vector<Component> components;
    bool prerelease = false;  // the main part held a "-"

    bool operator==(const ParsedVersion&) const = default;
};

// The text read as a version, or nothing when it is not one.
std::optional<ParsedVersion> parse(std::string_view text);

// Appends the collected run as one component and empties it; an empty run adds nothing.
void push_component(std::vector<Component>& components, std::string& run, bool numeric);

// Orders two parsed versions: a letter suffix is older than none, a pre-release
// older than the same components without one.
std::strong_ordering compare(const ParsedVersion& a, const ParsedVersion& b);

// True only when both texts are versions and the candidate is greater than the
// installed baseline. A text that is not a version is never newer nor older.
bool is_strictly_newer(std::string_view candidate, std::string_view baseline);

}  // namespace bridge::app_updates::version
