#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "ntfs_core/ntfs_error.h"

namespace ravirov::ntfs {

// A value or the one error that prevented it; never both, never neither.
template <typename T>
class [[nodiscard]] NtfsResult {
  public:
    NtfsResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    NtfsResult(NtfsError error) : state_(std::in_place_index<1>, error) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    NtfsError error() const { return std::get<1>(state_); }

  private:
    std::variant<T, NtfsError> state_;
};

// The outcome of an operation that produces nothing but may fail.
using NtfsStatus = std::optional<NtfsError>;

}  // namespace ravirov::ntfs
