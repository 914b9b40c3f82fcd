/*
 * Classifies a file from its leading bytes as a thin Mach-O, a universal file, a broken universal
 * file or none of these, and names the architectures found. The magic number picks the path:
 * mach_o_kind reads it and hands the same bytes to fat or thin, and both turn processor numbers
 * into names through architecture_name. A universal header is read as big-endian, while a thin one
 * is read in the byte order in which its magic matched. No state is kept between calls.
 */
#include "mach_o_header.h"

#include <array>

namespace substitutes {
namespace {

constexpr std::uint32_t kThin32 = 0xfeedface;
constexpr std::uint32_t kThin64 = 0xfeedfacf;
constexpr std::uint32_t kFat32 = 0xcafebabe;
constexpr std::uint32_t kFat64 = 0xcafebabf;
constexpr std::size_t kFat32Entry = 20;
constexpr std::size_t kFat64Entry = 32;
// A real universal file holds a handful of slices; a Java class file shares the
// fat magic and would claim dozens.
constexpr std::uint32_t kMostSlices = 32;

constexpr std::uint32_t kAbi64 = 0x01000000;
constexpr std::uint32_t kAbi64On32 = 0x02000000;
constexpr std::uint32_t kCapabilityBits = 0xff000000;
constexpr std::uint32_t kX86 = 7;
constexpr std::uint32_t kArm = 12;
constexpr std::uint32_t kPowerPc = 18;

// Needs at + 4 <= bytes.size(), which callers check first because operator[] does not. The cast to
// unsigned char keeps a byte such as 0xfe from being sign-extended over the higher bits.
std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint32_t little_endian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Counts i from 3 down to 0, so the bytes cf fa ed fe give 0xfeedfacf.
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint64_t big_endian_64(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint64_t>(big_endian(bytes, at)) << 32) | big_endian(bytes, at + 4);
}

struct Named {
    std::uint32_t subtype;
    std::string_view name;
};

std::string_view arm_name(std::uint32_t subtype) {
    static constexpr std::array<Named, 10> kArmNames = {{{5, "armv4t"},
                                                         {6, "armv6"},
                                                         {7, "armv5"},
                                                         {9, "armv7"},
                                                         {11, "armv7s"},
                                                         {12, "armv7k"},
                                                         {13, "armv8"},
                                                         {14, "armv6m"},
                                                         {15, "armv7m"},
                                                         {16, "armv7em"}}};
    for (const auto& entry : kArmNames) {
        if (entry.subtype == subtype) return entry.name;
    }
    // A subtype outside the table still gets the family name.
    return "arm";
}

MachOKind thin(std::string_view bytes, bool big) {
    // The magic, processor type and subtype take 4 bytes each, and nothing after them is read.
    if (bytes.size() < 12) return NotMachO{};
    const auto read = [&](std::size_t at) { return big ? big_endian(bytes, at) : little_endian(bytes, at); };
    return ThinMachO{architecture_name(read(4), read(8))};
}

MachOKind fat(std::string_view bytes, std::uint64_t file_size, bool wide) {
    if (bytes.size() < 8) return NotMachO{};
    const std::uint32_t slices = big_endian(bytes, 4);
    if (slices == 0 || slices > kMostSlices) return NotMachO{};
    const std::size_t entry = wide ? kFat64Entry : kFat32Entry;
    // At most 32 slices pass the check above, so the largest table ends at 8 + 32 * 32 = 1032
    // bytes. That is within kMachOHeaderBytes, so given that many bytes only a file that is itself
    // too short fails here.
    if (8 + slices * entry > bytes.size()) return MalformedFat{};
    FatMachO universal;
    for (std::uint32_t slice = 0; slice < slices; ++slice) {
        const std::size_t at = 8 + slice * entry;
        const std::uint64_t offset = wide ? big_endian_64(bytes, at + 8) : big_endian(bytes, at + 8);
        const std::uint64_t size = wide ? big_endian_64(bytes, at + 16) : big_endian(bytes, at + 12);
        // Comparing with the remainder avoids offset + size, which could wrap around in 64 bits.
        // With a file of 100 bytes, offset 90 and size 20, 20 > 10 makes the table malformed.
        if (offset > file_size || size > file_size - offset) return MalformedFat{};
        universal.architectures.push_back(
            architecture_name(big_endian(bytes, at), big_endian(bytes, at + 4)));
    }
    return universal;
}

}  // namespace

std::string architecture_name(std::uint32_t cpu_type, std::uint32_t cpu_subtype) {
    // The top byte holds capability flags, not the subtype: 0x80000002 becomes 2, which is arm64e
    // for a 64-bit ARM type.
    const std::uint32_t subtype = cpu_subtype & ~kCapabilityBits;
    switch (cpu_type) {
        case kX86:
            return "i386";
        case kX86 | kAbi64:
            return subtype == 8 ? "x86_64h" : "x86_64";
        case kArm:
            return std::string(arm_name(subtype));
        case kArm | kAbi64:
            return subtype == 2 ? "arm64e" : subtype == 1 ? "arm64v8" : "arm64";
        case kArm | kAbi64On32:
            return "arm64_32";
        case kPowerPc:
            return "ppc";
        case kPowerPc | kAbi64:
            return "ppc64";
        default:
            return "(cputype (" + std::to_string(cpu_type) + ") cpusubtype (" + std::to_string(subtype) +
                   "))";
    }
}

MachOKind mach_o_kind(std::string_view leading_bytes, std::uint64_t file_size) {
    if (leading_bytes.size() < 4) return NotMachO{};
    const std::uint32_t magic = big_endian(leading_bytes, 0);
    if (magic == kFat32 || magic == kFat64) return fat(leading_bytes, file_size, magic == kFat64);
    if (magic == kThin32 || magic == kThin64) return thin(leading_bytes, true);
    // The thin magics are tried in both byte orders, and the one that matches decides how thin
    // reads the remaining fields.
    const std::uint32_t swapped = little_endian(leading_bytes, 0);
    if (swapped == kThin32 || swapped == kThin64) return thin(leading_bytes, false);
    return NotMachO{};
}

}  // namespace substitutes
