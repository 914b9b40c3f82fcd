/*
 * Turns a byte count into text with one decimal and a binary unit: 1536 becomes "1.5 КБ".
 */
#include "ravirov_core/format_bytes.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace ravirov {

std::string format_bytes(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " Б";
    static constexpr std::array<std::string_view, 4> kUnits = {"КБ", "МБ", "ГБ", "ТБ"};
    double value = static_cast<double>(bytes);
    std::size_t divisions = 0;
    // The largest unit has no successor, so 2^50 bytes stay in it as "1024.0 ТБ".
    do {
        value /= 1024.0;
        ++divisions;
    } while (value >= 1024.0 && divisions < kUnits.size());
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", value);
    return std::string(number) + " " + std::string(kUnits[divisions - 1]);
}

}  // namespace ravirov
