// libFuzzer target over the property-list bounds and the bridge's reader:
// arbitrary bytes as a property list. Under small bounds (so that the fuzzer
// reaches them), whatever the bounds let through must read, in libplist, no
// deeper and into no more values than they allow; under the usual bounds every
// value lookup must answer.
#include <plist/plist.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "applications/property_list.h"
#include "applications/property_list_bounds.h"

namespace {

constexpr bridge::PropertyListBounds kSmallBounds{.deepest = 6, .most_values = 200};

struct TreeExtent {
    std::size_t levels = 0;
    std::size_t values = 0;
};

// Walked without recursion: a tree deeper than the bounds is what this looks for.
TreeExtent extent_of(plist_t root) {
    TreeExtent extent;
    std::vector<std::pair<plist_t, std::size_t>> pending = {{root, 1}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        ++extent.values;
        extent.levels = std::max(extent.levels, level);
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i)
                pending.emplace_back(plist_array_get_item(node, i), level + 1);
        } else if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            for (;;) {
                // Keys are not taken: libplist asserts that a key holds no zero byte.
                plist_t value = nullptr;
                plist_dict_next_item(node, iterator, nullptr, &value);
                if (value == nullptr) break;
                ++extent.values;  // the key
                pending.emplace_back(value, level + 1);
            }
            std::free(iterator);
        }
    }
    return extent;
}

void check_small_bounds(std::string_view bytes) {
    if (!bridge::within_property_list_bounds(bytes, kSmallBounds)) return;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (root == nullptr) return;
    const auto extent = extent_of(root);
    if (extent.levels > kSmallBounds.deepest || extent.values > kSmallBounds.most_values) __builtin_trap();
    plist_free(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_small_bounds(bytes);
    const auto list = bridge::PropertyList::parse(bytes);
    for (const char* key : {"CFBundleIdentifier", "CFBundleShortVersionString", "CFBundleName", "Label"})
        list.value(key);
    return 0;
}
