#pragma once

#include <filesystem>

namespace bridge {

enum class ExchangeResult { exchanged, unsupported, failed };

// Swaps two existing entries of one file system in a single atomic step, so
// that at every moment each path names one of them. `unsupported` when the
// file system or kernel cannot swap (the caller falls back to renames).
ExchangeResult exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace bridge
