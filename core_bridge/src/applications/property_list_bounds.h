#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// libplist recurses once per level of nesting when it reads the binary form and
// when it frees any list, and copies a value the binary form shares once per
// reference: a file nested deep enough overflows the stack, one sharing enough
// values exhausts the memory. Every property list the bridge and the stand-ins
// read is measured against these bounds before the library sees its bytes.
namespace bridge {

struct PropertyListBounds {
    // Levels of nested elements (XML) or objects (binary), the root being the
    // first: far above any real Info.plist or job file.
    std::size_t deepest = 256;
    // Values the list unfolds into, each dictionary key counting as one.
    std::size_t most_values = std::size_t{1} << 20;
};

// Whether the bytes, read as libplist reads them (binary when they start with
// "bplist00", XML otherwise), stay within the bounds. Only the nesting is
// read: bytes that pass may still be no property list.
bool within_property_list_bounds(std::string_view bytes, const PropertyListBounds& bounds = {});

// The two forms' own measures.
bool xml_property_list_within(std::string_view text, const PropertyListBounds& bounds);
bool binary_property_list_within(std::string_view bytes, const PropertyListBounds& bounds);

// The binary form's frame: the 8-byte header "bplist00", the objects and
// their offsets, then a 32-byte trailer.
inline constexpr std::size_t kBinaryPlistHeaderBytes = 8;
inline constexpr std::size_t kBinaryPlistTrailerBytes = 32;

// WIDTH bytes (at most eight) from AT on, as the binary form's big-endian number.
std::uint64_t big_endian_number(std::string_view bytes, std::size_t at, std::size_t width);

struct PlistFree {
    void operator()(void* root) const;
};
using PlistRoot = std::unique_ptr<void, PlistFree>;

// The list libplist reads from the bytes; nothing for bytes outside the bounds
// or that it cannot read.
PlistRoot parse_property_list(std::string_view bytes);

}  // namespace bridge
