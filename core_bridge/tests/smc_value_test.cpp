#include "parsers/smc_value.h"

#include <gtest/gtest.h>

namespace {

TEST(SmcValue, TemperatureBytesToWholeDegrees) {
    struct Case {
        std::uint8_t high;
        std::uint8_t low;
        std::optional<std::int32_t> degrees;
    };
    const std::vector<Case> cases = {
        {0x2F, 0x80, 48},  // 47.5 rounds away from zero
        {0x2F, 0x7F, 47},  // just below the half
        {0x32, 0x00, 50},
        {0x00, 0x40, std::nullopt},  // 0.25 rounds to 0
        {0x00, 0x80, 1},             // 0.5 rounds to 1
        {0x7D, 0x00, 125},
        {0x7D, 0x80, std::nullopt},  // 125.5 rounds to 126
        {0x7F, 0x00, std::nullopt},  // 127
        {0xFF, 0x80, std::nullopt},  // -0.5 rounds to -1
        {0x80, 0x00, std::nullopt},  // the most negative value
    };
    for (const auto& item : cases) {
        EXPECT_EQ(bridge::smc_temperature_degrees(item.high, item.low), item.degrees)
            << std::hex << int(item.high) << " " << int(item.low);
    }
}

}  // namespace
