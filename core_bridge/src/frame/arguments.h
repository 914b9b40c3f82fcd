#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "parsers/decimal_text.h"

namespace bridge {

// The process arguments after the program path: element 0 is the command word,
// the rest are options and their values.
using Arguments = std::vector<std::string>;

// The value after the first element equal to `name`, or nothing.
std::optional<std::string> requested_value(const Arguments& args, std::string_view name);

std::optional<std::string> requested_id(const Arguments& args);
std::optional<std::string> requested_kind(const Arguments& args);
std::optional<std::string> requested_path(const Arguments& args);
std::optional<std::string> requested_rule(const Arguments& args);
std::optional<std::string> requested_scope(const Arguments& args);
std::optional<std::string> requested_action(const Arguments& args);
std::optional<std::string> requested_digest(const Arguments& args);
std::optional<std::string> requested_command(const Arguments& args);
std::optional<std::string> requested_destination(const Arguments& args);

// The first --offset as a number; 0 when absent or invalid.
std::uint64_t requested_offset(const Arguments& args);

// "true" or "false" on the first occurrence; the default otherwise.
bool requested_bool(const Arguments& args, std::string_view name, bool fallback);

// "true" or "false" on the first --enabled; nothing otherwise.
std::optional<bool> requested_enabled(const Arguments& args);

// All values of a repeatable option, in order, duplicates kept.
std::vector<std::string> requested_values(const Arguments& args, std::string_view name);
std::vector<std::string> requested_item_ids(const Arguments& args);
std::vector<std::string> requested_storage_ids(const Arguments& args);
std::vector<std::string> requested_original_ids(const Arguments& args);

// Terminal-profile selection: nothing, the indices, or the Russian error text.
struct ProfileIndexError {
    std::string message;
};
using ProfileIndices = std::variant<std::monostate, std::vector<std::uint64_t>, ProfileIndexError>;
ProfileIndices requested_profile_indices(const Arguments& args);

// True when any element, the command word included, equals the name.
bool has_switch(const Arguments& args, std::string_view name);

// The request limit: --limit from 1 to the command's cap; 100 when absent or invalid.
std::uint64_t request_limit(const Arguments& args, std::uint64_t cap);

}  // namespace bridge
