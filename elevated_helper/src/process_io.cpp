/*
 * Supplies the request check with its outside inputs: the bytes on standard input, up to a cap,
 * and the current time.
 */
#include "process_io.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace helper {

std::optional<std::string> read_standard_input(std::size_t limit) {
    std::string input(limit, '\0');
    std::size_t filled = 0;
    // One read may return only part of the data, as pipes often do, so reading goes on until end
    // of input or the limit.
    while (filled < limit) {
        const ssize_t count = ::read(STDIN_FILENO, input.data() + filled, limit - filled);
        if (count == 0) break;
        if (count < 0) {
            // A signal cut the read short before any byte arrived; `filled` is unchanged, so
            // trying again loses nothing.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(count);
    }
    input.resize(filled);
    return input;
}

std::uint64_t unix_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // Floor rounds downwards: half a second before the epoch becomes -1, which the next line turns
    // into 0.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

}  // namespace helper
