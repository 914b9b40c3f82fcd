/*
 * Decodes raw 512-byte SMART pages into one shared reading format, each value paired with a flag
 * that says it was found. The ATA decoder checks the page's checksum and then walks a table of
 * attributes; the NVMe decoder reads fixed offsets. Both leave missing or implausible values unset
 * and cap byte counts that would overflow. They only ever set flags, so the caller must pass a
 * zeroed reading for the result to be about this page.
 */
#include "platform/native/smart_pages.h"

#include <limits>
#include <numeric>

namespace bridge {
namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

// Goes from the last byte to the first, so the first ends up lowest: 0x10 0x27 gives 0x2710, which
// is 10000. At most 8 bytes fit the result.
std::uint64_t little_endian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) value = (value << 8) | *it;
    return value;
}

// The last byte makes the page's bytes sum to 0 modulo 256.
bool ata_checksum_holds(std::span<const std::uint8_t, kSmartPageSize> page) {
    return static_cast<std::uint8_t>(std::accumulate(page.begin(), page.end(), 0u)) == 0;
}

// Byte 0 of the 12-byte entry is the attribute's number and bytes 5 to 10 its raw value. A raw
// value of zero counts as not given.
void apply_ata_attribute(std::span<const std::uint8_t> entry, MacosSmartReading& reading) {
    const std::uint8_t id = entry[0];
    const auto raw_bytes = entry.subspan(5, 6);
    const std::uint64_t raw = little_endian(raw_bytes);
    if (raw == 0) return;
    // Only the lowest raw byte is taken as the temperature. The range ends at 149, the same top
    // value the NVMe decoder allows (422 - 273).
    if ((id == 190 || id == 194) && raw_bytes[0] >= 1 && raw_bytes[0] <= 149) {
        reading.temperature_celsius = raw_bytes[0];
        reading.has_temperature = 1;
    } else if (id == 9) {
        reading.power_on_hours = raw;
        reading.has_power_on_hours = 1;
    } else if (id == 241) {
        reading.bytes_written = raw * 512;  // 48 bits times 2^9 always fits
        // Attribute 241 wins over 175 in either table order: it overwrites, while 175 fills in
        // only when nothing is set.
        reading.has_bytes_written = 1;
    } else if (id == 175 && reading.has_bytes_written == 0) {
        // Mebibytes; from 2^44 on the product no longer fits 64 bits.
        reading.bytes_written = raw_bytes[5] >= 16 ? kMaxU64 : raw * 1048576;
        reading.has_bytes_written = 1;
    }
}

}  // namespace

bool decode_ata_smart_page(std::span<const std::uint8_t, kSmartPageSize> page, MacosSmartReading& reading) {
    if (!ata_checksum_holds(page)) return false;
    constexpr std::size_t kFirstEntry = 2;
    constexpr std::size_t kEntrySize = 12;
    constexpr std::size_t kEntries = 30;
    for (std::size_t index = 0; index < kEntries; ++index) {
        // The last entry, index 29, starts at byte 2 + 29 * 12 = 350 and ends at 361, well inside
        // the page.
        apply_ata_attribute(page.subspan(kFirstEntry + index * kEntrySize, kEntrySize), reading);
    }
    return reading.has_temperature != 0 || reading.has_power_on_hours != 0 || reading.has_bytes_written != 0;
}

bool decode_nvme_health_page(std::span<const std::uint8_t, kSmartPageSize> page, MacosSmartReading& reading) {
    constexpr std::uint64_t kZeroCelsiusKelvin = 273;
    constexpr std::uint64_t kHottestKelvin = 422;
    const std::uint64_t kelvin = little_endian(page.subspan(1, 2));
    // Example: bytes 0x36 0x01 are 310 kelvin, stored as 37 degrees. A value below 273 would come
    // out negative and is treated as missing.
    if (kelvin >= kZeroCelsiusKelvin && kelvin <= kHottestKelvin) {
        reading.temperature_celsius = static_cast<std::int32_t>(kelvin - kZeroCelsiusKelvin);
        reading.has_temperature = 1;
    }
    // The counters are 128-bit; only their low 64 bits are read.
    const std::uint64_t hours = little_endian(page.subspan(128, 8));
    if (hours != 0) {
        reading.power_on_hours = hours;
        reading.has_power_on_hours = 1;
    }
    constexpr std::uint64_t kDataUnitBytes = 512000;
    const std::uint64_t units_written = little_endian(page.subspan(48, 8));
    if (units_written != 0) {
        // The division tests for overflow before multiplying; a count that is too large becomes
        // the highest value instead of wrapping round to a small one.
        reading.bytes_written =
            units_written > kMaxU64 / kDataUnitBytes ? kMaxU64 : units_written * kDataUnitBytes;
        reading.has_bytes_written = 1;
    }
    return reading.has_temperature != 0 || reading.has_bytes_written != 0 || hours != 0;
}

}  // namespace bridge
