/*
 * Chooses the measure for the binary or the XML form and hands libplist only bytes that pass it;
 * the returned pointer owns the whole list.
 */
#include "applications/property_list_bounds.h"

#include <plist/plist.h>

#include <cstdint>
#include <limits>

namespace bridge {

bool within_property_list_bounds(std::string_view bytes, const PropertyListBounds& bounds) {
    if (bytes.starts_with("bplist00")) return binary_property_list_within(bytes, bounds);
    return xml_property_list_within(bytes, bounds);
}

void PlistFree::operator()(void* root) const { plist_free(static_cast<plist_t>(root)); }

PlistRoot parse_property_list(std::string_view bytes) {
    // The size is tested first because libplist takes a 32-bit length, which the cast below would
    // otherwise truncate.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() || !within_property_list_bounds(bytes))
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    return PlistRoot(root);
}

}  // namespace bridge
