/*
 * Assembles unsigned integers from bytes stored least significant first, whatever the host's own
 * byte order or alignment. The fixed-width readers differ only in the type they hand to one shared
 * template.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ravirov::ntfs {

// Little-endian field reads. Callers check that the field lies inside `bytes`
// before reading it.
template <typename Unsigned>
Unsigned read_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        // Byte i lands at bit 8 * i, so the bytes 34 12 read as 0x1234.
        value |= static_cast<Unsigned>(static_cast<Unsigned>(bytes[offset + i]) << (8 * i));
    }
    return value;
}

inline std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return read_le<std::uint16_t>(bytes, offset);
}

inline std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return read_le<std::uint32_t>(bytes, offset);
}

inline std::uint64_t read_u64(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return read_le<std::uint64_t>(bytes, offset);
}

}  // namespace ravirov::ntfs
