#pragma once

#include <chrono>
#include <functional>

// The current time, replaceable where a test needs a fixed one.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

inline WallClock systemWallClock() {
    return [] { return std::chrono::system_clock::now(); };
}
