#pragma once

#include <cstdint>
#include <optional>

namespace ravirov::ntfs {

// Arithmetic on values read from disk: an empty result instead of a wrapped one.
template <typename T>
std::optional<T> checked_add(T a, T b) {
    T sum;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

template <typename T>
std::optional<T> checked_mul(T a, T b) {
    T product;
    if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
    return product;
}

// True when [offset, offset + length) lies inside a buffer of `size` bytes,
// written so that no sum can wrap.
inline bool fits_inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

}  // namespace ravirov::ntfs
