/*
 * Reads options out of the flat argument list by position, with no parsing pass beforehand. Single
 * options take the first occurrence through requested_value, and repeatable ones gather all
 * occurrences through requested_values. Numeric and boolean readers work on that text and mostly
 * fall back to a default on bad input, while the profile indices report an error instead.
 */
#include "frame/arguments.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace bridge {

std::optional<std::string> requested_value(const Arguments& args, std::string_view name) {
    // Stopping one short means a name standing last has no value and is not found. Writing i + 1
    // on the left also keeps an empty list from underflowing, as size() - 1 would.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        // The next element is taken whatever it looks like: "--id --kind" gives "--kind" as the
        // id.
        if (args[i] == name) return args[i + 1];
    }
    return std::nullopt;
}

std::optional<std::string> requested_id(const Arguments& args) { return requested_value(args, "--id"); }
std::optional<std::string> requested_kind(const Arguments& args) { return requested_value(args, "--kind"); }
std::optional<std::string> requested_path(const Arguments& args) { return requested_value(args, "--path"); }
std::optional<std::string> requested_rule(const Arguments& args) { return requested_value(args, "--rule"); }
std::optional<std::string> requested_scope(const Arguments& args) { return requested_value(args, "--scope"); }
std::optional<std::string> requested_action(const Arguments& args) {
    return requested_value(args, "--action");
}
std::optional<std::string> requested_digest(const Arguments& args) {
    return requested_value(args, "--digest");
}
std::optional<std::string> requested_command(const Arguments& args) {
    return requested_value(args, "--command");
}
std::optional<std::string> requested_destination(const Arguments& args) {
    return requested_value(args, "--destination");
}

std::uint64_t requested_offset(const Arguments& args) {
    auto text = requested_value(args, "--offset");
    if (!text) return 0;
    return parse_unsigned_decimal(*text).value_or(0);
}

bool requested_bool(const Arguments& args, std::string_view name, bool fallback) {
    auto text = requested_value(args, name);
    // An absent option compares unequal to both words, so it reaches the fallback together with
    // any other spelling, such as "True".
    if (text == "true") return true;
    if (text == "false") return false;
    return fallback;
}

std::optional<bool> requested_enabled(const Arguments& args) {
    auto text = requested_value(args, "--enabled");
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::vector<std::string> requested_values(const Arguments& args, std::string_view name) {
    std::vector<std::string> values;
    // The index moves by one and not by pairs, so a value equal to the name is also read as a
    // name: "--item-id --item-id x" yields "--item-id" and "x".
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name) values.push_back(args[i + 1]);
    }
    return values;
}

std::vector<std::string> requested_item_ids(const Arguments& args) {
    return requested_values(args, "--item-id");
}
std::vector<std::string> requested_storage_ids(const Arguments& args) {
    return requested_values(args, "--storage-id");
}
std::vector<std::string> requested_original_ids(const Arguments& args) {
    return requested_values(args, "--original-id");
}

ProfileIndices requested_profile_indices(const Arguments& args) {
    constexpr std::size_t kMaxProfiles = 500;
    constexpr std::uint64_t kMaxIndex = 499;
    auto values = requested_values(args, "--profile-index");
    if (values.empty()) return std::monostate{};
    // The count is checked before any text is parsed, which bounds the work below to 500 values.
    if (values.size() > kMaxProfiles) return ProfileIndexError{"Слишком много выбранных профилей"};
    std::vector<std::uint64_t> indices;
    std::set<std::uint64_t> seen;
    for (const auto& text : values) {
        auto index = parse_unsigned_decimal(text);
        if (!index || *index > kMaxIndex) return ProfileIndexError{"Некорректный индекс профиля"};
        // Repeats are detected on the parsed number through the set, while the vector keeps the
        // order in which the indices were given.
        if (!seen.insert(*index).second) return ProfileIndexError{"Один профиль выбран несколько раз"};
        indices.push_back(*index);
    }
    return indices;
}

bool has_switch(const Arguments& args, std::string_view name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

std::uint64_t request_limit(const Arguments& args, std::uint64_t cap) {
    constexpr std::uint64_t kDefaultLimit = 100;
    auto text = requested_value(args, "--limit");
    if (!text) return kDefaultLimit;
    auto value = parse_unsigned_decimal(*text);
    if (!value) return kDefaultLimit;
    // Zero is raised to 1, but unreadable text gives 100. With a cap of 500, 700 becomes 500; the
    // default itself is returned without being compared to the cap.
    if (*value == 0) return 1;
    return std::min(*value, cap);
}

}  // namespace bridge
