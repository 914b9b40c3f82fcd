/*
 * Turns an option that was not given into an error answer, so that command arms can return early
 * with one check.
 */
#include "commands/request.h"

namespace bridge {

Checked<std::string> required_option(const std::optional<std::string>& value, std::string_view code,
                                     std::string_view message) {
    // Only absence is an error; an option given as empty text passes.
    if (!value) return ErrorAnswer{std::string(code), std::string(message)};
    return *value;
}

Checked<bool> required_enabled(const Arguments& args) {
    auto enabled = requested_enabled(args);
    if (!enabled) return ErrorAnswer{"invalid_enabled", "Use --enabled true or false"};
    return *enabled;
}

}  // namespace bridge
