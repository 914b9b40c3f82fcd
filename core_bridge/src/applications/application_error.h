#pragma once

#include <string_view>

namespace bridge {

// Why an application command cannot go on: the answer's code and message.
struct ApplicationError {
    std::string_view code;
    std::string_view message;
};

inline constexpr ApplicationError kMissingApplicationId{"missing_application_id",
                                                        "An application identifier is required"};
inline constexpr ApplicationError kInvalidApplicationId{"invalid_application_id",
                                                        "The application identifier is malformed"};
inline constexpr ApplicationError kApplicationChanged{
    "application_changed", "The application registration changed; refresh and try again"};

}  // namespace bridge
