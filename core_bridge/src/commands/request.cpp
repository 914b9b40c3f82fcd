#include "commands/request.h"

#include "frame/answer.h"

namespace bridge {

std::string required_option(const std::optional<std::string>& value, std::string_view code,
                            std::string_view message) {
    if (!value) emit_error(code, message);
    return *value;
}

bool required_enabled(const Arguments& args) {
    auto enabled = requested_enabled(args);
    if (!enabled) emit_error("invalid_enabled", "Use --enabled true or false");
    return *enabled;
}

}  // namespace bridge
