#include "helper_request.h"

#include <array>
#include <bitset>
#include <limits>
#include <nlohmann/json.hpp>

namespace helper {
namespace {

using Json = nlohmann::json;

enum class Field { protocol_version, request_id, issued_at_unix, session_token, command, dry_run };
constexpr std::array<std::string_view, 6> kFieldNames = {
    "protocol_version", "request_id", "issued_at_unix", "session_token", "command", "dry_run",
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Follows the parser's events and stops it at the first one that a request
// cannot hold, so nothing nested, repeated or unknown is ever collected.
class RequestReader final : public nlohmann::json_sax<Json> {
  public:
    bool complete() const { return object_closed_ && seen_.all(); }
    HelperRequest take() { return std::move(request_); }

    bool null() override { return false; }

    bool boolean(bool value) override {
        if (!take_value_for(Field::dry_run)) return false;
        request_.dry_run = value;
        return true;
    }

    // The parser reports a number written with a minus sign here, "-0" included.
    bool number_integer(number_integer_t /*value*/) override { return false; }

    bool number_unsigned(number_unsigned_t value) override {
        if (take_value_for(Field::issued_at_unix)) {
            request_.issued_at_unix = value;
            return true;
        }
        if (value > std::numeric_limits<std::uint8_t>::max() || !take_value_for(Field::protocol_version)) {
            return false;
        }
        request_.protocol_version = static_cast<std::uint8_t>(value);
        return true;
    }

    // Fractions, exponents and integers past 64 bits all arrive here.
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return false; }

    bool string(string_t& value) override {
        for (Field field : {Field::request_id, Field::session_token, Field::command}) {
            if (!take_value_for(field)) continue;
            string_field(field) = std::move(value);
            return true;
        }
        return false;
    }

    bool binary(binary_t& /*value*/) override { return false; }

    bool start_object(std::size_t /*size*/) override {
        if (object_opened_) return false;
        object_opened_ = true;
        return true;
    }

    bool key(string_t& name) override {
        for (std::size_t index = 0; index < kFieldNames.size(); ++index) {
            if (name != kFieldNames[index]) continue;
            if (seen_.test(index)) return false;
            seen_.set(index);
            current_ = static_cast<Field>(index);
            return true;
        }
        return false;
    }

    bool end_object() override {
        object_closed_ = true;
        return seen_.all();
    }

    bool start_array(std::size_t /*size*/) override { return false; }
    bool end_array() override { return false; }

    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& /*error*/) override {
        return false;
    }

  private:
    // True when the value now being read belongs to `field`; the value is then consumed.
    bool take_value_for(Field field) {
        if (current_ != field) return false;
        current_.reset();
        return true;
    }

    std::string& string_field(Field field) {
        if (field == Field::request_id) return request_.request_id;
        if (field == Field::session_token) return request_.session_token;
        return request_.command;
    }

    HelperRequest request_;
    std::bitset<kFieldNames.size()> seen_;
    std::optional<Field> current_;
    bool object_opened_ = false;
    bool object_closed_ = false;
};

}  // namespace

std::optional<HelperRequest> parse_helper_request(std::string_view text) {
    // The JSON reader would skip a leading byte-order mark silently.
    if (text.starts_with(kByteOrderMark)) return std::nullopt;
    // The JSON reader takes a NUL byte for the end of the text and would leave what follows it unread.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    RequestReader reader;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &reader, Json::input_format_t::json,
                                        /*strict=*/true, /*ignore_comments=*/false);
    if (!parsed || !reader.complete()) return std::nullopt;
    return reader.take();
}

}  // namespace helper
