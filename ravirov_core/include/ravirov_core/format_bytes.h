#pragma once

#include <cstdint>
#include <string>

namespace ravirov {

// The size text of every answer: "512 Б" below 1024, otherwise one decimal in
// КБ, МБ, ГБ or ТБ (binary steps of 1024, ТБ at most).
std::string format_bytes(std::uint64_t bytes);

}  // namespace ravirov
