/*
 * Builds ATA and NVMe health pages byte by byte, decodes them and compares the reading with what
 * each case expects. The page builders place values at fixed offsets, lowest byte first, and
 * expect_reading checks the returned flag together with the has_ flags and their values. The cases
 * concentrate on range limits, on attributes that compete for the same field and on overflow.
 */
#include "platform/native/smart_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {
using bridge::kSmartPageSize;
using Page = std::array<std::uint8_t, kSmartPageSize>;

struct Attribute {
    std::uint8_t id;
    std::uint64_t raw;  // 48 bits
};

// A SMART READ DATA page holding the attributes in its first entries, with
// its checksum byte set.
Page ata_page(const std::vector<Attribute>& attributes) {
    Page page{};
    page[0] = 0x10;  // data structure revision
    for (std::size_t index = 0; index < attributes.size(); ++index) {
        // Entries are 12 bytes long and start at offset 2, so the second begins at 14. The ID is
        // its first byte, and the raw value fills bytes 5 to 10.
        const std::size_t entry = 2 + index * 12;
        page[entry] = attributes[index].id;
        page[entry + 3] = 100;
        for (int byte = 0; byte < 6; ++byte) {
            page[entry + 5 + byte] = static_cast<std::uint8_t>(attributes[index].raw >> (8 * byte));
        }
    }
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < page.size(); ++i) sum = static_cast<std::uint8_t>(sum + page[i]);
    // Makes the whole page add up to 0 modulo 256. With a sum of 0 the result 0x100 is cut to 0,
    // which is still right.
    page.back() = static_cast<std::uint8_t>(0x100 - sum);
    return page;
}

// An empty optional means the matching has_ flag must be 0, not that the field goes unchecked.
struct Expected {
    bool answered;
    std::optional<std::int32_t> temperature;
    std::optional<std::uint64_t> hours;
    std::optional<std::uint64_t> written;
};

void expect_reading(bool answered, const MacosSmartReading& reading, const Expected& expected,
                    const std::string& label) {
    EXPECT_EQ(answered, expected.answered) << label;
    EXPECT_EQ(reading.has_temperature != 0, expected.temperature.has_value()) << label;
    if (expected.temperature) {
        EXPECT_EQ(reading.temperature_celsius, *expected.temperature) << label;
    }
    EXPECT_EQ(reading.has_power_on_hours != 0, expected.hours.has_value()) << label;
    if (expected.hours) {
        EXPECT_EQ(reading.power_on_hours, *expected.hours) << label;
    }
    EXPECT_EQ(reading.has_bytes_written != 0, expected.written.has_value()) << label;
    if (expected.written) {
        EXPECT_EQ(reading.bytes_written, *expected.written) << label;
    }
}

TEST(AtaSmartPage, ReadsTemperatureHoursAndBytesWritten) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::string label;
        std::vector<Attribute> attributes;
        Expected expected;
    };
    // In the first row 0x23 is 35 degrees and the 0x14 above it does not count; 1000 units of 512
    // bytes make 512000. Attribute 175 counts mebibytes, so 16 << 40 of them are 2^64 bytes, one
    // more than fits, and the result stays at the maximum.
    const std::vector<Case> cases = {
        {"all three", {{194, 0x0000'0014'0023}, {9, 8760}, {241, 1000}}, {true, 35, 8760, 512000}},
        {"temperature from 190", {{190, 40}}, {true, 40, {}, {}}},
        {"hot sensor byte out of range", {{194, 150}}, {false, {}, {}, {}}},
        {"zero raw values count for nothing", {{9, 0}, {241, 0}, {194, 0}}, {false, {}, {}, {}}},
        {"175 alone is in mebibytes", {{175, 1}}, {true, {}, {}, 1048576}},
        {"241 wins after 175", {{175, 1}, {241, 2}}, {true, {}, {}, 1024}},
        {"241 wins before 175", {{241, 2}, {175, 1}}, {true, {}, {}, 1024}},
        {"175 past 64 bits saturates", {{175, std::uint64_t{16} << 40}}, {true, {}, {}, kMax}},
        {"the last of a repeated id wins", {{9, 5}, {9, 7}}, {true, {}, 7, {}}},
    };
    for (const auto& item : cases) {
        // A fresh zeroed reading for each case, so no flag carries over from the one before.
        MacosSmartReading reading{};
        const Page page = ata_page(item.attributes);
        // The reading is passed by reference and looked at only inside the function, after
        // decoding has filled it.
        expect_reading(bridge::decode_ata_smart_page(page, reading), reading, item.expected, item.label);
    }
}

TEST(AtaSmartPage, RefusesAPageWithABadChecksum) {
    Page page = ata_page({{9, 100}});
    // One flipped bit spoils the sum of an otherwise valid page, and the hours in it must not
    // reach the reading.
    page.back() ^= 1;
    MacosSmartReading reading{};
    EXPECT_FALSE(bridge::decode_ata_smart_page(page, reading));
    EXPECT_EQ(reading.has_power_on_hours, 0);
}

// The temperature goes into bytes 1 and 2, the units written from byte 48 and the hours from byte
// 128.
Page nvme_page(std::uint16_t kelvin, std::uint64_t units_written, std::uint64_t hours) {
    Page page{};
    page[1] = static_cast<std::uint8_t>(kelvin);
    page[2] = static_cast<std::uint8_t>(kelvin >> 8);
    for (int byte = 0; byte < 8; ++byte) {
        page[48 + byte] = static_cast<std::uint8_t>(units_written >> (8 * byte));
        page[128 + byte] = static_cast<std::uint8_t>(hours >> (8 * byte));
    }
    page[56] = 0xFF;  // high half of the 128-bit counter: never read
    return page;
}

TEST(NvmeHealthPage, ReadsTemperatureHoursAndBytesWritten) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::string label;
        Page page;
        Expected expected;
    };
    // 311 K minus 273 is 38 °C, and accepted values run from 273 to 422 K. A unit is 512000 bytes:
    // 36028797018963 of them still fit into 64 bits, one more does not and gives the maximum.
    const std::vector<Case> cases = {
        {"typical", nvme_page(311, 1, 1234), {true, 38, 1234, 512000}},
        {"273 K is 0 °C", nvme_page(273, 0, 0), {true, 0, {}, {}}},
        {"272 K is no reading", nvme_page(272, 0, 0), {false, {}, {}, {}}},
        {"423 K is no reading", nvme_page(423, 0, 0), {false, {}, {}, {}}},
        {"422 K is the hottest", nvme_page(422, 0, 0), {true, 149, {}, {}}},
        {"hours alone answer", nvme_page(0, 0, 5), {true, {}, 5, {}}},
        {"last unit that fits", nvme_page(0, 36028797018963, 0), {true, {}, {}, 36028797018963ull * 512000}},
        {"one unit more saturates", nvme_page(0, 36028797018964, 0), {true, {}, {}, kMax}},
        {"empty log", Page{}, {false, {}, {}, {}}},
    };
    for (const auto& item : cases) {
        MacosSmartReading reading{};
        expect_reading(bridge::decode_nvme_health_page(item.page, reading), reading, item.expected,
                       item.label);
    }
}

TEST(NativeSmartReader, RefusesANullReading) { EXPECT_FALSE(kalvor_read_macos_smart(nullptr)); }

}  // namespace
