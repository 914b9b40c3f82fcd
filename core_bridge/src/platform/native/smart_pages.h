#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/native/smart_reading.h"

namespace bridge {

inline constexpr std::size_t kSmartPageSize = 512;

// Reads temperature, power-on hours and bytes written from the 512-byte ATA
// SMART READ DATA page into a zeroed reading. False when the page's checksum
// fails or it gives no value.
bool decode_ata_smart_page(std::span<const std::uint8_t, kSmartPageSize> page, MacosSmartReading& reading);

// The same from the 512-byte NVMe SMART / Health Information log page.
bool decode_nvme_health_page(std::span<const std::uint8_t, kSmartPageSize> page, MacosSmartReading& reading);

}  // namespace bridge
