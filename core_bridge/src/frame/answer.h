#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace bridge {

// An error answer: the request ends with this code and message, and the
// process with exit status 2.
struct ErrorAnswer {
    std::string code;
    std::string message;
};

// What a command answers: a record, or an error. The record is kept as the
// compact JSON line it is written as, so the answer a test reads in process
// is the very line the program prints.
class Answer {
  public:
    // Records keep their field order; free-form answers (plain json) come
    // out with their keys in byte order.
    Answer(const nlohmann::ordered_json& record);
    Answer(const nlohmann::json& record);
    Answer(ErrorAnswer error);

    // The line as written, without its line break.
    const std::string& line() const { return line_; }
    bool is_error() const { return error_.has_value(); }
    // The code and message of an error answer; nothing for a record.
    const std::optional<ErrorAnswer>& error() const { return error_; }

  private:
    std::string line_;
    std::optional<ErrorAnswer> error_;
};

// A value a step of a command produced, or the error answer that ends the
// request. Arms check it and return the error as their answer:
//     auto digest = required_option(...);
//     if (!digest) return digest.error();
template <typename T>
class Checked {
  public:
    Checked(T value) : value_(std::move(value)) {}
    Checked(ErrorAnswer error) : value_(std::move(error)) {}

    explicit operator bool() const { return std::holds_alternative<T>(value_); }
    T& operator*() { return std::get<T>(value_); }
    const T& operator*() const { return std::get<T>(value_); }
    T* operator->() { return &std::get<T>(value_); }
    const T* operator->() const { return &std::get<T>(value_); }
    const ErrorAnswer& error() const { return std::get<ErrorAnswer>(value_); }

  private:
    std::variant<T, ErrorAnswer> value_;
};

// The envelope of a record answer: protocol_version, status, source, in order.
// Callers append their record's own fields after it.
nlohmann::ordered_json envelope(std::string_view status, std::string_view source = "core");

// The answer of a recognised command whose operation this build does not have yet.
ErrorAnswer not_implemented(std::string_view command);

}  // namespace bridge
