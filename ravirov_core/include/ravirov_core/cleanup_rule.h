#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravirov {

// A named cleanup rule: what to walk, what to pick and how to present it.
// A rule is built fresh for every request from the environment and the disk.
struct CleanupRule {
    std::string id;
    std::string label;
    std::vector<std::filesystem::path> roots;
    std::vector<std::string> patterns;
    bool requires_elevation = false;
    bool aggregate = false;
    std::uint8_t risk = 0;
};

// The ids of the built-in rules, in table order.
const std::vector<std::string_view>& builtin_rule_ids();

// The built-in rule with exactly this id (byte for byte), or nothing.
std::optional<CleanupRule> named_rule(std::string_view id);

}  // namespace ravirov
