/*
 * Turns the files scanned for one cleanup rule into a plan. Files that fail the safety check
 * against the rule's resolved roots are left out; the rest are sorted by path, cut to the limit,
 * totalled and covered by a digest. cleanup_item_id gives a single item its own id, from which a
 * selection can find it again.
 */
#include "ravirov_core/cleanup_plan.h"

#include <algorithm>
#include <type_traits>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/sha256.h"

namespace ravirov {
namespace {

constexpr std::string_view kItemIdTag = "kalvor-cleanup-item-v1";

std::string little_endian(std::uint64_t value) {
    std::string bytes(8, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

// The kind byte, then the size of a file; a folder's size is left out so that
// its id and the digest survive changes inside it.
void hash_kind_and_size(Sha256& hash, bool is_directory, std::uint64_t size) {
    // A file of 258 bytes adds 00, then 02 01 and six zero bytes; a directory adds 01 alone. The
    // explicit length of 1 is needed because a view made from "\x00" alone would be empty.
    hash.update(is_directory ? std::string_view("\x01", 1) : std::string_view("\x00", 1));
    if (!is_directory) hash.update(little_endian(size));
}

// A root that cannot be resolved is kept as written: its items then fail the
// safety check only if they really lie outside it.
std::vector<std::filesystem::path> allowed_roots(const CleanupRule& rule) {
    std::vector<std::filesystem::path> roots;
    roots.reserve(rule.roots.size());
    for (const auto& root : rule.roots) roots.push_back(canonical_path(root).value_or(root));
    return roots;
}

// One body serves both overloads: Files is const for a list that must stay intact, whose paths are
// copied, and not const for one whose paths may be moved out.
template <typename Files>
CleanupPlan build_plan(const CleanupRule& rule, Files& files, std::uint64_t limit) {
    const auto roots = allowed_roots(rule);
    CleanupPlan plan;
    plan.rule_id = rule.id;
    plan.requires_elevation = rule.requires_elevation;
    for (auto& file : files) {
        if (!is_safe_candidate_for_rule(rule, file.path, roots)) continue;
        CleanupPlanItem item;
        if constexpr (std::is_const_v<Files>) {
            item.path = file.path;
        } else {
            item.path = std::move(file.path);
        }
        item.size = file.size;
        item.is_directory = file.kind == ScannedKind::directory;
        plan.items.push_back(std::move(item));
    }
    std::stable_sort(plan.items.begin(), plan.items.end(), [](const auto& a, const auto& b) {
        return path_less(a.path.native(), b.path.native());
    });
    // The cut follows the sort, so path order and not scan order decides what stays. It precedes
    // the total and the digest, which therefore describe only the items kept.
    if (plan.items.size() > limit) plan.items.resize(limit);
    for (const auto& item : plan.items) plan.total_bytes = saturating_add(plan.total_bytes, item.size);
    plan.digest = cleanup_plan_digest(plan.rule_id, plan.items);
    return plan;
}

}  // namespace

// Takes the paths out of the files that enter the plan, so the caller should not read the list
// afterwards.
CleanupPlan build_cleanup_plan(const CleanupRule& rule, std::vector<ScannedFile>&& files,
                               std::uint64_t limit) {
    return build_plan(rule, files, limit);
}

CleanupPlan build_cleanup_plan(const CleanupRule& rule, const std::vector<ScannedFile>& files,
                               std::uint64_t limit) {
    return build_plan(rule, files, limit);
}

// Depends on the order of the items and on each action, so a caller that recomputes it must pass
// the items as the plan holds them.
std::string cleanup_plan_digest(std::string_view rule_id, const std::vector<CleanupPlanItem>& items) {
    Sha256 hash;
    hash.update(rule_id);
    for (const auto& item : items) {
        hash.update(item.path.native());
        hash_kind_and_size(hash, item.is_directory, item.size);
        hash.update(item.action);
    }
    return hash.hex_digest();
}

std::string cleanup_item_id(std::string_view rule_id, const std::filesystem::path& path, std::uint64_t size,
                            bool is_directory) {
    static constexpr std::string_view kSeparator("\x00", 1);
    Sha256 hash;
    // The tag keeps these ids apart from other hashes over similar data.
    hash.update(kItemIdTag);
    hash.update(kSeparator);
    hash.update(rule_id);
    hash.update(kSeparator);
    hash.update(path.native());
    hash_kind_and_size(hash, is_directory, size);
    return hash.hex_digest();
}

}  // namespace ravirov
