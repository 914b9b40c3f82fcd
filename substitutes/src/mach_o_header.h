#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace substitutes {

// How many leading bytes of a file the decoder looks at.
inline constexpr std::size_t kMachOHeaderBytes = 4096;

// A single-architecture Mach-O file.
struct ThinMachO {
    std::string architecture;
};

// A universal file: one architecture per slice, in table order.
struct FatMachO {
    std::vector<std::string> architectures;
};

// A universal header whose slice table is cut short or points past the file's end.
struct MalformedFat {};

// Anything that is no Mach-O file.
struct NotMachO {};

using MachOKind = std::variant<ThinMachO, FatMachO, MalformedFat, NotMachO>;

// Decodes the leading bytes of a file of `file_size` bytes.
MachOKind mach_o_kind(std::string_view leading_bytes, std::uint64_t file_size);

// lipo's name of a processor type and subtype; unknown pairs are shown by number.
std::string architecture_name(std::uint32_t cpu_type, std::uint32_t cpu_subtype);

}  // namespace substitutes
